#!/usr/bin/env bash
# Installs the built package into a scratch prefix (another one than it was
# configured with), builds one small host against it with
# find_package(VNLService) and one with plain g++ and pkg-config, and runs
# both without LD_LIBRARY_PATH: the installed files must find each other.
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/run-cmake" "$work/run-gxx"
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
cmake -S "$source_dir/tests/install_host" -B "$work/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null

pc="$(find "$prefix" -name vnlservice.pc | head -1)"; test -n "$pc"
export PKG_CONFIG_PATH="$(dirname "$pc")"
# The host chooses how it finds the libraries at run time; a run path to the
# folder pkg-config names is the usual way for a prefix outside the loader's path.
g++ -std=c++17 "$source_dir/tests/install_host/main.cpp" -o "$work/gxx_host" \
  $(pkg-config --cflags --libs vnlservice) -Wl,-rpath,"$(pkg-config --variable=libdir vnlservice)"

unset LD_LIBRARY_PATH
(cd "$work/run-cmake" && "$work/build/install_host")
(cd "$work/run-gxx" && "$work/gxx_host")
