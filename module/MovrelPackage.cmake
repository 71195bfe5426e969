# Install rules and the package that hosts build against:
#   find_package(Movrel 12 REQUIRED)
#   target_link_libraries(host PRIVATE Movrel::Movrel)
# Movrel::Movrel carries the public headers and the two shared runtime
# libraries: libmovrel-com (BSTR, VARIANT, error information) and
# libmovrel-registry (activation through the per-user registry), the same
# copies that libmovrel itself uses. Movrel::Module is libmovrel itself, for
# hosts or tools that call its entry points directly. The same is described
# for pkg-config in movrel.pc.
include(CMakePackageConfigHelpers)

set(MOVREL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Movrel)

# What a host links: an interface target over the two runtime libraries.
add_library(movrel_host_kit INTERFACE)
target_link_libraries(movrel_host_kit INTERFACE movrel_platform_registry movrel_platform_com)
target_include_directories(movrel_host_kit INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/movrel>)
set_target_properties(movrel_host_kit PROPERTIES EXPORT_NAME Movrel)
set_target_properties(movrel_platform_com PROPERTIES EXPORT_NAME Com)
set_target_properties(movrel_platform_registry PROPERTIES EXPORT_NAME Registry)

install(TARGETS movrel movrel_host_kit movrel_platform_com movrel_platform_registry
  EXPORT MovrelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT MovrelTargets NAMESPACE Movrel:: DESTINATION ${MOVREL_CMAKE_PACKAGE_DIR})

# The headers of the automation interfaces and of the module's entry points
# (platform/com and platform/registry install their own).
install(FILES
  ${PROJECT_SOURCE_DIR}/automation/MovrelInterfaces.h
  ${PROJECT_SOURCE_DIR}/automation/MovrelIdentifiers.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/movrel/automation)
install(FILES
  ${PROJECT_SOURCE_DIR}/model/ValueTypes.h
  ${PROJECT_SOURCE_DIR}/model/SelectionOperation.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/movrel/model)
install(FILES MovrelModule.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/movrel/module)

configure_package_config_file(MovrelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/MovrelConfig.cmake
  INSTALL_DESTINATION ${MOVREL_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/MovrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/MovrelConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/MovrelConfigVersion.cmake
  DESTINATION ${MOVREL_CMAKE_PACKAGE_DIR})

# pkg-config: the prefix is written when the file is installed, so that it is
# the one given to `cmake --install --prefix`, as a plain absolute path
# (pkg-config passes paths on as they are, into a host's run path too).
set(MOVREL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(MOVREL_PC_PREFIX "@MOVREL_PC_PREFIX@")
configure_file(movrel.pc.in ${CMAKE_CURRENT_BINARY_DIR}/movrel.pc.in @ONLY)
install(CODE "
  get_filename_component(MOVREL_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/movrel.pc.in\" \"${CMAKE_CURRENT_BINARY_DIR}/movrel.pc\" @ONLY)")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/movrel.pc DESTINATION ${MOVREL_PKGCONFIG_DIR})
