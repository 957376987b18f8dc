# Installs a build tree into an empty prefix, so that a consumer sees exactly what
# `cmake --install` provides. Arguments: BUILD_DIR, PREFIX, CONFIG, and PROGRAMS, the
# programs that must have been installed.

file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS ${PREFIX}/bin/${program})
    message(FATAL_ERROR "${program} was not installed into ${PREFIX}/bin")
  endif()
endforeach()
