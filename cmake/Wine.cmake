# The Windows programs of a cross build run under wine64 through
# scripts the build makes: wine-run.sh runs one program (CMake's
# cross-compiling emulator, so ctest and test discovery use it).
find_program(VNL_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
find_program(VNL_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)

set(VNL_WINE_PATH_DIRS ${PROJECT_BINARY_DIR})
foreach(dll ${VNL_WINDOWS_RUNTIME_DLLS})
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND VNL_WINE_PATH_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES VNL_WINE_PATH_DIRS)
list(JOIN VNL_WINE_PATH_DIRS ";" VNL_WINE_PATH)
set(VNL_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(VNL_WINE_RERUN ${PROJECT_SOURCE_DIR}/cmake/wine-rerun.sh)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
# Where wine shows the build machine's root to the programs it runs: a path
# a test program is given at build time starts with this.
set(VNL_EMULATED_ROOT "Z:")
