# The DLLs a Windows build's programs load besides its own: SQLite's, libpq's
# (with the PostgreSQL connector) and the mingw runtime's (the C++ library,
# the unwinder, the threads library).
set(VNL_WINDOWS_RUNTIME_DLLS ${VNL_SQLITE3_DLL})
if(VNL_POSTGRES)
  if(NOT EXISTS "${VNL_LIBPQ_DLL}")
    message(FATAL_ERROR "VNL_LIBPQ_DLL names no libpq.dll (scripts/windows-deps.sh writes it)")
  endif()
  list(APPEND VNL_WINDOWS_RUNTIME_DLLS ${VNL_LIBPQ_DLL})
endif()
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" REALPATH)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the mingw runtime has no ${dll}")
  endif()
  list(APPEND VNL_WINDOWS_RUNTIME_DLLS ${path})
endforeach()
if(NOT EXISTS "${VNL_SQLITE3_DLL}")
  message(FATAL_ERROR "VNL_SQLITE3_DLL names no sqlite3.dll (scripts/windows-deps.sh writes it)")
endif()
