# Installs the public headers (under include/graph3d/), the four libraries, a CMake package
# configuration and pkg-config files, so that other projects can use find_package(Graph3D)
# and link Graph3D::graph3d, Graph3D::platform, Graph3D::widgets and Graph3D::export, or ask
# pkg-config for graph3d, graph3d-widgets and graph3d-export; and the graph3d-render and
# graph3d-view programs when they are built. The package has three components, each with its
# own export set, so that a consumer asking for one finds only what that one needs: core (the
# control and the platform layer: Qt Gui and oneTBB), widgets (Qt Widgets) and export (Qt Gui,
# as core).

include(CMakePackageConfigHelpers)

set(GRAPH3D_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Graph3D)

# The exported names match the aliases an add_subdirectory build sees.
set_target_properties(graph3d_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(graph3d_widgets PROPERTIES EXPORT_NAME widgets)
set_target_properties(graph3d_export PROPERTIES EXPORT_NAME export)

# Installed programs find the libraries beside them, and the libraries each other, wherever
# the prefix is: a run path covers only the direct dependencies of the object that has it.
file(RELATIVE_PATH GRAPH3D_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(graph3d graph3d_platform graph3d_widgets graph3d_export PROPERTIES
  INSTALL_RPATH "$ORIGIN")

# A static build also installs the drawing kernel's archive with the core, which the static
# libraries need; shared libraries carry it inside them.
set(GRAPH3D_INSTALLED_KERNEL)
if(NOT BUILD_SHARED_LIBS)
  set_target_properties(graph3d_kernel PROPERTIES EXPORT_NAME kernel)
  set(GRAPH3D_INSTALLED_KERNEL graph3d_kernel)
endif()

foreach(component IN ITEMS core widgets export)
  if(component STREQUAL "core")
    set(targets graph3d graph3d_platform ${GRAPH3D_INSTALLED_KERNEL})
  else()
    set(targets graph3d_${component})
  endif()
  install(TARGETS ${targets}
    EXPORT Graph3D_${component}Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT Graph3D_${component}Targets
    NAMESPACE Graph3D::
    DESTINATION ${GRAPH3D_CONFIG_DIR})
endforeach()

if(TARGET graph3d-render)
  set_target_properties(graph3d-render PROPERTIES
    INSTALL_RPATH "$ORIGIN/${GRAPH3D_LIBDIR_FROM_BINDIR}")
  install(TARGETS graph3d-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET graph3d-view)
  set_target_properties(graph3d-view PROPERTIES
    INSTALL_RPATH "$ORIGIN/${GRAPH3D_LIBDIR_FROM_BINDIR}")
  install(TARGETS graph3d-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Only the public headers: the private ones stay beside the sources.
install(DIRECTORY
    ${PROJECT_SOURCE_DIR}/platform/include/graph3d
    ${PROJECT_SOURCE_DIR}/graph3d/include/graph3d
    ${PROJECT_SOURCE_DIR}/export/include/graph3d
    ${PROJECT_BINARY_DIR}/include/graph3d
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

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
