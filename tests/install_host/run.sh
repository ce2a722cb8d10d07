#!/usr/bin/env bash
# Installs the built package into a scratch prefix, builds a small host
# against it with find_package(VNLService), and runs the host.
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/run"
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
cmake -S "$source_dir/tests/install_host" -B "$work/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build" >/dev/null

pc="$(find "$work/prefix" -name vnlservice.pc | head -1)"; test -n "$pc"
PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --libs vnlservice >/dev/null
cd "$work/run"
LD_LIBRARY_PATH="$work/prefix/lib:${LD_LIBRARY_PATH:-}" "$work/build/install_host"
