# Cross build for 64-bit Windows with Debian's mingw-w64 GCC, posix thread
# model (std::mutex and std::thread need it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VNL_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VNL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VNL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VNL_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${VNL_MINGW_TRIPLE}-objdump)

# Libraries and packages come from the cross sysroot and the prefixes the
# build names; the host's /usr is never searched for them.
set(CMAKE_FIND_ROOT_PATH /usr/${VNL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
