#!/usr/bin/env bash
# Installs the built package into a scratch prefix (another one than it was
# configured with), builds one small host against it with
# find_package(VNLService) and one with plain g++ and pkg-config, and runs
# both without LD_LIBRARY_PATH: the installed files must find each other.
# A third host is built against the build tree itself (VNLService_DIR=BUILD)
# and runs on the libraries there.
#   run.sh SOURCE BUILD WORK                       a native build
#   run.sh SOURCE BUILD WORK TOOLCHAIN EMULATOR    a cross build for Windows:
#     the find_package host is cross-built with the toolchain file and, like
#     the example host, run from the installed bin/ through the emulator,
#     finding its DLLs there only.
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"; toolchain="${4:-}"; emulator="${5:-}"

if [ -n "$toolchain" ]; then
  rm -rf "$work"; mkdir -p "$work/run"
  cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
  pc="$(find "$work/prefix" -name vnlservice.pc | head -1)"; test -n "$pc"
  PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --libs vnlservice >/dev/null

  cmake -S "$source_dir/tests/install_host" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVNLService_DIR="$work/prefix/lib/cmake/VNLService" >/dev/null
  cmake --build "$work/build" >/dev/null
  bin="$work/prefix/bin"
  for file in VNLService.dll SqliteVNI.dll sqlite3.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
              typical_request.exe; do
    test -f "$bin/$file" || { echo "install: bin/$file is missing" >&2; exit 1; }
  done
  for lib in libVNLService.dll.a libSqliteVNI.dll.a; do
    test -f "$work/prefix/lib/$lib" || { echo "install: lib/$lib is missing" >&2; exit 1; }
  done
  cp "$work/build/install_host.exe" "$bin/"
  cd "$work/run"
  VNL_WINEPATH="" "$emulator" "$bin/install_host.exe"
  mkdir "$work/example" && cd "$work/example"
  VNL_WINEPATH="" "$emulator" "$bin/typical_request.exe" > typical_request.out
  echo "example host: $(wc -l < typical_request.out) lines of output"
  # The build tree's programs find their DLLs through the emulator's own path.
  cmake -S "$source_dir/tests/install_host" -B "$work/build-tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVNLService_DIR="$build_dir" >/dev/null
  cmake --build "$work/build-tree" >/dev/null
  mkdir "$work/run-build-tree" && cd "$work/run-build-tree"
  "$emulator" "$work/build-tree/install_host.exe"
  exit 0
fi

rm -rf "$work"; mkdir -p "$work/run-cmake" "$work/run-gxx" "$work/run-build-tree"
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
cmake -S "$source_dir/tests/install_host" -B "$work/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null
cmake -S "$source_dir/tests/install_host" -B "$work/build-tree" -G Ninja \
  -DVNLService_DIR="$build_dir" >/dev/null
cmake --build "$work/build-tree" >/dev/null

pc="$(find "$prefix" -name vnlservice.pc | head -1)"; test -n "$pc"
export PKG_CONFIG_PATH="$(dirname "$pc")"
# The host chooses how it finds the libraries at run time; a run path to the
# folder pkg-config names is the usual way for a prefix outside the loader's path.
g++ -std=c++17 "$source_dir/tests/install_host/main.cpp" -o "$work/gxx_host" \
  -DVNL_PACKAGE_VERSION="\"$(pkg-config --modversion vnlservice)\"" \
  $(pkg-config --cflags --libs vnlservice) -Wl,-rpath,"$(pkg-config --variable=libdir vnlservice)"

unset LD_LIBRARY_PATH
(cd "$work/run-cmake" && "$work/build/install_host")
(cd "$work/run-gxx" && "$work/gxx_host")
(cd "$work/run-build-tree" && "$work/build-tree/install_host")
