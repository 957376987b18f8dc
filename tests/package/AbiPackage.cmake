# The shared libraries' ABI across a change inside the control's private state: a consumer
# built against the installed libraries runs, not rebuilt, against libraries rebuilt with a
# private member added (GRAPH3D_ABI_CHECK_PADDING pads the state). Arguments: SOURCE_DIR,
# BUILD_DIR, PREFIX, CONSUMER_PROJECT, CONSUMER_DIR, CONSUMER_SOURCE, GENERATOR, BUILD_TYPE,
# CXX_COMPILER, SANITIZE, WARNINGS_AS_ERRORS.

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

# The libraries alone, shared, installed into PREFIX.
function(install_libraries padding)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DBUILD_SHARED_LIBS=ON -DGRAPH3D_SANITIZE=${SANITIZE}
    -DGRAPH3D_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
    -DGRAPH3D_BUILD_DEMO=OFF -DGRAPH3D_BUILD_EXAMPLES=OFF -DGRAPH3D_BUILD_RENDER=OFF
    -DGRAPH3D_ABI_CHECK_PADDING=${padding})
  run(${CMAKE_COMMAND} --build ${BUILD_DIR})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
endfunction()

function(control_library out)
  file(GLOB library ${PREFIX}/lib*/libgraph3d.so.1 ${PREFIX}/lib*/*/libgraph3d.so.1)
  if(NOT library)
    message(FATAL_ERROR "no libgraph3d.so.1 installed in ${PREFIX}")
  endif()
  file(SHA256 ${library} hash)
  set(${out} ${hash} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${CONSUMER_DIR})
install_libraries(OFF)
control_library(before)

set(flags)
if(SANITIZE)
  set(flags -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
endif()
run(${CMAKE_COMMAND} -S ${CONSUMER_PROJECT} -B ${CONSUMER_DIR} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${PREFIX} -DGRAPH3D_CONSUMER_SOURCE=${CONSUMER_SOURCE}
  -DGRAPH3D_EXPECT_SHARED=ON ${flags})
run(${CMAKE_COMMAND} --build ${CONSUMER_DIR})
set(consumer ${CONSUMER_DIR}/consumer)
file(SHA256 ${consumer} consumer_before)
run(${consumer})

# The same interface, another private state: the consumer is left as it was built.
install_libraries(ON)
control_library(after)
if(before STREQUAL after)
  message(FATAL_ERROR "the padded build installed the same libgraph3d.so.1")
endif()
file(SHA256 ${consumer} consumer_after)
if(NOT consumer_before STREQUAL consumer_after)
  message(FATAL_ERROR "the consumer was rebuilt")
endif()
run(${consumer})
message(STATUS "the consumer built against the first libraries ran against the padded ones")
