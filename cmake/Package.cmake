# The CMake package: VNLServiceConfig.cmake and its version file, written into
# the build tree and installed by cmake/Install.cmake. The build tree is a
# package of its own: a host configured with VNLService_DIR=<build> finds the
# targets exported here, built in place.
include(CMakePackageConfigHelpers)

set(VNL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VNLService)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VNLServiceConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VNLServiceConfig.cmake INSTALL_DESTINATION ${VNL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VNLServiceConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
export(TARGETS ${VNL_LIBRARY_TARGETS} NAMESPACE VNLService::
  FILE ${PROJECT_BINARY_DIR}/VNLServiceTargets.cmake)
