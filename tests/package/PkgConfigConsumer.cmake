# Builds the consumer with the flags pkg-config gives for graph3d-widgets and graph3d-export
# from the installed package, in the language standard graph3d.pc names (the flags must not
# choose one themselves: a consumer's newer standard stays its own), then runs it; with
# g++, and with clang too where CLANG_COMPILER names one. Arguments: PREFIX, CXX_COMPILER,
# CLANG_COMPILER (may be empty), SOURCE, OUTPUT, SANITIZE.

file(GLOB pc_dirs ${PREFIX}/lib*/pkgconfig ${PREFIX}/lib*/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pc_dirs}")
execute_process(COMMAND pkg-config --cflags --libs graph3d-widgets graph3d-export
  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result
  ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config failed: ${error}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
if(flags MATCHES "-std=")
  message(FATAL_ERROR "pkg-config's flags choose a language standard: ${flags}")
endif()
execute_process(COMMAND pkg-config --variable=cxx_standard graph3d
  OUTPUT_VARIABLE standard OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT standard STREQUAL "20")
  message(FATAL_ERROR "graph3d.pc names the C++ standard \"${standard}\", not 20")
endif()

# -fPIC is Qt's own requirement of code that includes its headers, which its pkg-config
# files leave out.
set(extra -std=c++${standard} -DGRAPH3D_EXPECT_CXX20 -Wall -Wextra -Wpedantic -Werror -fPIC)
set(compilers ${CXX_COMPILER})
# The sanitizers' runtime differs between the two compilers.
if(CLANG_COMPILER AND NOT SANITIZE AND NOT CLANG_COMPILER STREQUAL CXX_COMPILER)
  list(APPEND compilers ${CLANG_COMPILER})
endif()
if(SANITIZE)
  list(APPEND extra -fsanitize=address,undefined)
endif()
foreach(compiler IN LISTS compilers)
  execute_process(COMMAND ${compiler} ${extra} ${SOURCE} -o ${OUTPUT} ${flags}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR
      "building with ${compiler} and pkg-config's flags (${flags}) failed:\n${output}")
  endif()
  execute_process(COMMAND ${OUTPUT} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  message(STATUS "${compiler}: ${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the consumer built with ${compiler} failed: ${result}")
  endif()
endforeach()
