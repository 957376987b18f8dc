# Builds the libraries alone as shared libraries, installs them into an empty prefix and
# checks that they export only their public interface. Arguments: SOURCE_DIR, BUILD_DIR,
# PREFIX, GENERATOR, BUILD_TYPE, CXX_COMPILER, SANITIZE, WARNINGS_AS_ERRORS.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${output}")
  endif()
endfunction()

# A library-only configure: it must need neither GoogleTest nor Google Benchmark.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DBUILD_SHARED_LIBS=ON -DGRAPH3D_SANITIZE=${SANITIZE}
  -DGRAPH3D_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
  -DGRAPH3D_BUILD_TESTS=OFF -DGRAPH3D_BUILD_BENCHMARKS=OFF -DGRAPH3D_BUILD_DEMO=OFF
  -DGRAPH3D_BUILD_EXAMPLES=OFF -DGTest_DIR=/nonexistent -Dbenchmark_DIR=/nonexistent)
run(${CMAKE_COMMAND} --build ${BUILD_DIR})
file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

# What the private headers declare must not be exported.
file(GLOB private_headers ${SOURCE_DIR}/platform/src/*.h ${SOURCE_DIR}/platform/src/qt/*.h
  ${SOURCE_DIR}/graph3d/src/*.h ${SOURCE_DIR}/export/src/*.h)
set(internal_names "(anonymous namespace)")
foreach(header IN LISTS private_headers)
  file(STRINGS ${header} lines REGEX "^(class|struct) [A-Za-z_][A-Za-z0-9_]*( |{|$)|^(inline|void) [^(]*\\(")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(class|struct) ([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND internal_names ${CMAKE_MATCH_2})
    elseif(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)\\(")
      list(APPEND internal_names ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES internal_names)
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
endforeach()
