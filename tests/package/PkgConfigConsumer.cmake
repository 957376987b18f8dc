# Builds the consumer with the flags pkg-config gives for graph3d-widgets and graph3d-export
# from the installed package, as C++23 (the library needs C++20 or later, and the flags must
# not choose a standard for the consumer), then runs it. Arguments: PREFIX, CXX_COMPILER,
# SOURCE, OUTPUT, SANITIZE.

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
set(extra -std=c++23 -DGRAPH3D_EXPECT_AFTER_CXX20 -Wall -Wextra -Wpedantic -Werror -fPIC)
if(SANITIZE)
  list(APPEND extra -fsanitize=address,undefined)
endif()
execute_process(COMMAND ${CXX_COMPILER} ${extra} ${SOURCE} -o ${OUTPUT} ${flags}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building with pkg-config's flags (${flags}) failed:\n${output}")
endif()
execute_process(COMMAND ${OUTPUT} RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
message(STATUS "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer failed: ${result}")
endif()
