# Builds the libraries and graph3d-render as shared libraries and a program, installs them
# into an empty prefix and checks that the libraries export only their public interface and
# that what is installed runs from there without LD_LIBRARY_PATH. Arguments: SOURCE_DIR,
# BUILD_DIR, PREFIX, GENERATOR, BUILD_TYPE, CXX_COMPILER, SANITIZE, WARNINGS_AS_ERRORS.

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

# A default configure, on a machine without GoogleTest and Google Benchmark, must succeed and
# leave out what needs them.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}-default -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
file(STRINGS ${BUILD_DIR}-default/CMakeCache.txt extras
  REGEX "^GRAPH3D_BUILD_(TESTS|BENCHMARKS):BOOL=ON")
if(extras)
  message(FATAL_ERROR "without GoogleTest and Google Benchmark, a default configure chose: ${extras}")
endif()

# The libraries, shared, and graph3d-render.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DBUILD_SHARED_LIBS=ON -DGRAPH3D_SANITIZE=${SANITIZE}
  -DGRAPH3D_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
  -DGRAPH3D_BUILD_DEMO=OFF -DGRAPH3D_BUILD_EXAMPLES=OFF)
run(${CMAKE_COMMAND} --build ${BUILD_DIR})
file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

# The installed headers are the public ones only, in plain C++: no assembly, no builtins.
file(GLOB_RECURSE installed_headers ${PREFIX}/include/*.h)
foreach(header IN LISTS installed_headers)
  file(READ ${header} text)
  if(text MATCHES "__asm|asm\\(|__builtin")
    message(FATAL_ERROR "${header} holds inline assembly or a compiler builtin")
  endif()
endforeach()
foreach(private FastRaster.h FastRound.h Workers.h DevicePolygons.h RasterCanvas.h State.h
    CellStore.h ListSort.h Memory.h)
  if(installed_headers MATCHES "/${private}")
    message(FATAL_ERROR "the private header ${private} is installed")
  endif()
endforeach()

# What the private headers declare must not be exported, apart from the names the public
# headers declare as opaque types (class TWorkers;), which exported functions may take.
file(GLOB private_headers ${SOURCE_DIR}/platform/src/*.h ${SOURCE_DIR}/platform/src/qt/*.h
  ${SOURCE_DIR}/kernel/src/*.h ${SOURCE_DIR}/graph3d/src/*.h ${SOURCE_DIR}/export/src/*.h)
set(internal_names "(anonymous namespace)")
foreach(header IN LISTS private_headers)
  # A nested class defined in a private header (struct TGraph3D::TState) counts by its own name.
  file(STRINGS ${header} lines
    REGEX "^(class|struct) ([A-Z_]+ )?([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*( |{|$)|^(inline|void) [^(]*\\(")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(class|struct) ([A-Z_]+ )?([A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND internal_names ${CMAKE_MATCH_4})
    elseif(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)\\(")
      list(APPEND internal_names ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES internal_names)
foreach(header IN LISTS installed_headers)
  file(STRINGS ${header} opaque REGEX "^(class|struct) [A-Za-z_][A-Za-z0-9_]*;")
  foreach(line IN LISTS opaque)
    string(REGEX REPLACE "^(class|struct) ([A-Za-z_][A-Za-z0-9_]*);.*" "\\2" name "${line}")
    list(REMOVE_ITEM internal_names ${name})
  endforeach()
endforeach()
message(STATUS "internal names: ${internal_names}")

file(GLOB libraries ${PREFIX}/lib*/libgraph3d*.so.1 ${PREFIX}/lib*/*/libgraph3d*.so.1)
list(LENGTH libraries count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected four shared libraries with SOVERSION 1, found: ${libraries}")
endif()
foreach(library IN LISTS libraries)
  execute_process(COMMAND nm -D --defined-only -C ${library} OUTPUT_VARIABLE symbols
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${library}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(symbol IN LISTS symbols)
    foreach(name IN LISTS internal_names)
      string(FIND "${symbol}" "${name}" found)
      if(NOT found EQUAL -1 AND symbol MATCHES "graph3d::")
        string(REGEX MATCH "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]" whole " ${symbol} ")
        if(whole)
          message(FATAL_ERROR "${library} exports an internal symbol (${name}): ${symbol}")
        endif()
      endif()
    endforeach()
  endforeach()
  message(STATUS "${library}: no internal symbol among the exported ones")
  execute_process(COMMAND readelf -d ${library} OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "R(UN)?PATH[^\n]*\\[\\$ORIGIN\\]")
    message(FATAL_ERROR "${library} does not look for the libraries beside it:\n${dynamic}")
  endif()
endforeach()

# Each pkg-config file names what its libraries link, no more: every Qt module and oneTBB
# a library needs is on the static link line its file gives, and every one the file names
# itself is needed by one of its libraries.
file(GLOB pc_dirs ${PREFIX}/lib*/pkgconfig ${PREFIX}/lib*/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pc_dirs}")
set(pc_graph3d graph3d graph3d_platform)
set(pc_graph3d-widgets graph3d_widgets)
set(pc_graph3d-export graph3d_export)
foreach(pc IN ITEMS graph3d graph3d-widgets graph3d-export)
  set(needed)
  foreach(name IN LISTS pc_${pc})
    file(GLOB library ${PREFIX}/lib*/lib${name}.so.1 ${PREFIX}/lib*/*/lib${name}.so.1)
    execute_process(COMMAND readelf -d ${library} OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "lib(Qt6[A-Za-z]+|tbb)\\.so" entries "${dynamic}")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "^lib(.*)\\.so$" "\\1" entry "${entry}")
      list(APPEND needed ${entry})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES needed)
  execute_process(COMMAND pkg-config --libs --static ${pc} OUTPUT_VARIABLE libs
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config --libs --static ${pc} failed: ${error}")
  endif()
  foreach(module IN LISTS needed)
    if(NOT libs MATCHES "-l${module}( |\n|$)")
      message(FATAL_ERROR "${pc}.pc leaves out ${module}, which its libraries link: ${libs}")
    endif()
  endforeach()
  execute_process(COMMAND pkg-config --print-requires --print-requires-private ${pc}
    OUTPUT_VARIABLE requires)
  string(REGEX MATCHALL "(Qt6[A-Za-z]+|tbb)" named "${requires}")
  foreach(module IN LISTS named)
    list(FIND needed ${module} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${pc}.pc names ${module}, which its libraries do not link (${needed})")
    endif()
  endforeach()
  message(STATUS "${pc}.pc names what its libraries link: ${needed}")
endforeach()

# Installed, the program finds its libraries and the libraries each other, with no help from
# the environment.
set(bare ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen)
if(NOT EXISTS ${PREFIX}/bin/graph3d-render)
  message(FATAL_ERROR "graph3d-render was not installed into ${PREFIX}/bin")
endif()
run(${bare} ${PREFIX}/bin/graph3d-render --help)
message(STATUS "${PREFIX}/bin/graph3d-render --help runs without LD_LIBRARY_PATH")

# A program that links libgraph3d alone, with a run path that covers its own dependencies
# only (RUNPATH, not RPATH): libgraph3d must find libgraph3d_platform by itself.
list(GET libraries 0 first)
get_filename_component(libdir ${first} DIRECTORY)
set(direct ${BUILD_DIR}-direct)
file(MAKE_DIRECTORY ${direct})
file(WRITE ${direct}/direct.cpp [=[
#include <graph3d/Graph3D.h>
#include <vector>
int main()
{
    graph3d::TGraph3D graph(nullptr);
    const std::vector<float> samples{0, 1, 2, 3, 4, 5};
    graph.SetData(2, 3, samples);
    return graph.LineCount() == 2 ? 0 : 1;
}
]=])
set(flags -std=c++20 -Wall -Wextra -Wpedantic -Werror)
if(SANITIZE)
  list(APPEND flags -fsanitize=address,undefined)
endif()
run(${CXX_COMPILER} ${flags} ${direct}/direct.cpp -o ${direct}/direct -I${PREFIX}/include
  -L${libdir} -Wl,--as-needed -Wl,--enable-new-dtags -Wl,-rpath,${libdir} -lgraph3d
  -lgraph3d_platform)
execute_process(COMMAND readelf -d ${direct}/direct OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "libgraph3d_platform" OR NOT dynamic MATCHES "RUNPATH")
  message(FATAL_ERROR "the check needs a program whose RUNPATH serves libgraph3d alone:\n${dynamic}")
endif()
run(${bare} ${direct}/direct)
message(STATUS "a program linking libgraph3d alone runs without LD_LIBRARY_PATH")
