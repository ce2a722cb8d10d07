install(DIRECTORY ${VNL_PUBLIC_INCLUDE}/VarnelSpace ${VNL_GENERATED_INCLUDE}/VarnelSpace
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# Installed side by side, VNLService finds its connectors in its own folder,
# wherever the prefix is and whatever the loader's path holds.
if(NOT WIN32)
  set_target_properties(${VNL_LIBRARY_TARGETS} PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
install(TARGETS ${VNL_LIBRARY_TARGETS} EXPORT VNLServiceTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT VNLServiceTargets NAMESPACE VNLService:: DESTINATION ${VNL_CMAKE_DIR})
install(FILES ${PROJECT_BINARY_DIR}/VNLServiceConfig.cmake
  ${PROJECT_BINARY_DIR}/VNLServiceConfigVersion.cmake DESTINATION ${VNL_CMAKE_DIR})

# The pkg-config file names the library and header folders below its
# prefix, or as given where they are absolute paths. The prefix is found from
# the file's own folder, so an install with another --prefix than the
# configured one (or a moved prefix) still names its own folders.
set(VNL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${VNL_PC_DIR}")
  set(VNL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH VNL_PC_UP "/prefix/${VNL_PC_DIR}" "/prefix")
  string(REGEX REPLACE "/$" "" VNL_PC_UP "${VNL_PC_UP}")
  set(VNL_PC_PREFIX "\${pcfiledir}/${VNL_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(VNL_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(VNL_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vnlservice.pc.in ${PROJECT_BINARY_DIR}/vnlservice.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vnlservice.pc DESTINATION ${VNL_PC_DIR})

# A Windows host folder runs as it is: the DLLs the libraries load sit in
# bin/ beside them, with the example host.
if(WIN32)
  install(FILES ${VNL_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(VNL_BUILD_EXAMPLES)
    install(TARGETS typical_request RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endif()
