# VNLService.lib: the import library of VNLService.dll in the MSVC format,
# for hosts built with Visual C++ or clang for the MSVC ABI (mingw hosts use
# libVNLService.dll.a). LLVM's dlltool makes it from the .def file that fixes
# the DLL's C names, so it names exactly the C interface.
find_program(VNL_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(VNL_MSVC_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/VNLService.lib)
add_custom_command(OUTPUT ${VNL_MSVC_IMPORT_LIBRARY}
  COMMAND ${VNL_LLVM_DLLTOOL} -m i386:x86-64 -D VNLService.dll -d ${PROJECT_SOURCE_DIR}/capi/VNLService.def
          -l ${VNL_MSVC_IMPORT_LIBRARY}
  DEPENDS ${PROJECT_SOURCE_DIR}/capi/VNLService.def
  COMMENT "Making the MSVC import library VNLService.lib")
add_custom_target(VNLService_msvc_import_library ALL DEPENDS ${VNL_MSVC_IMPORT_LIBRARY})
if(VNL_INSTALL)
  install(FILES ${VNL_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
