# Installs the public headers (under include/graph3d/), the four libraries, a CMake package
# configuration and pkg-config files, so that other projects can use find_package(Graph3D)
# and link Graph3D::graph3d, Graph3D::platform, Graph3D::widgets and Graph3D::export, or ask
# pkg-config for graph3d, graph3d-widgets and graph3d-export; and the graph3d-render program
# when it is built.

include(CMakePackageConfigHelpers)

set(GRAPH3D_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Graph3D)

# The exported names match the aliases an add_subdirectory build sees.
set_target_properties(graph3d_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(graph3d_widgets PROPERTIES EXPORT_NAME widgets)
set_target_properties(graph3d_export PROPERTIES EXPORT_NAME export)

# A static build also installs the drawing kernel's archive, which the static libraries
# need; shared libraries carry it inside them.
set(GRAPH3D_INSTALLED_KERNEL)
if(NOT BUILD_SHARED_LIBS)
  set_target_properties(graph3d_kernel PROPERTIES EXPORT_NAME kernel)
  set(GRAPH3D_INSTALLED_KERNEL graph3d_kernel)
endif()

install(TARGETS graph3d graph3d_platform graph3d_widgets graph3d_export ${GRAPH3D_INSTALLED_KERNEL}
  EXPORT Graph3DTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(TARGET graph3d-render)
  install(TARGETS graph3d-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Only the public headers: the private ones stay beside the sources.
install(DIRECTORY
    ${PROJECT_SOURCE_DIR}/platform/include/graph3d
    ${PROJECT_SOURCE_DIR}/graph3d/include/graph3d
    ${PROJECT_SOURCE_DIR}/export/include/graph3d
    ${PROJECT_BINARY_DIR}/include/graph3d
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT Graph3DTargets
  NAMESPACE Graph3D::
  DESTINATION ${GRAPH3D_CONFIG_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/Graph3DConfig.cmake.in
  ${PROJECT_BINARY_DIR}/Graph3DConfig.cmake
  INSTALL_DESTINATION ${GRAPH3D_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/Graph3DConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/Graph3DConfig.cmake
  ${PROJECT_BINARY_DIR}/Graph3DConfigVersion.cmake
  DESTINATION ${GRAPH3D_CONFIG_DIR})

# pkg-config: a static library's users need Qt and the drawing kernel's archive on their own
# link line, a shared one's do not.
if(BUILD_SHARED_LIBS)
  set(GRAPH3D_PC_REQUIRES_KIND "Requires.private")
  set(GRAPH3D_PC_KERNEL "")
else()
  set(GRAPH3D_PC_REQUIRES_KIND "Requires")
  set(GRAPH3D_PC_KERNEL " -lgraph3d_kernel")
endif()
# The files find the prefix from where they are, so the package can be installed anywhere.
file(RELATIVE_PATH GRAPH3D_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" GRAPH3D_PC_PREFIX_FROM_PCDIR "${GRAPH3D_PC_PREFIX_FROM_PCDIR}")
foreach(pc graph3d graph3d-widgets graph3d-export)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
