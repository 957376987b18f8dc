# Installs the headers, the three libraries and a package configuration, so that other
# projects can use find_package(Graph3D) and link Graph3D::graph3d, Graph3D::platform and
# Graph3D::widgets; and the graph3d-render program when it is built.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(GRAPH3D_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Graph3D)

# The exported names match the aliases an add_subdirectory build sees.
set_target_properties(graph3d_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(graph3d_widgets PROPERTIES EXPORT_NAME widgets)

install(TARGETS graph3d graph3d_platform graph3d_widgets
  EXPORT Graph3DTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(TARGET graph3d-render)
  install(TARGETS graph3d-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The headers keep their directories, since they include each other as "platform/...".
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/platform
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/graph3d/Graph3D.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/graph3d)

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
