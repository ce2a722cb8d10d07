#!/usr/bin/env bash
# Installs the built package into a scratch prefix, builds the C99 host
# against what it installed (vnl.h and the library, nothing of the build
# tree) with the C compiler of the build, and runs it in an empty folder.
# On a cross build for Windows the host runs under the emulator from the
# installed bin/, finding its DLLs there only.
#   c_host_installed.sh SOURCE BUILD WORK CC [EMULATOR]
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"; cc="$4"; emulator="${5:-}"
rm -rf "$work"; mkdir -p "$work/run"
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
flags=(-std=c99 -Wall -Wextra -Werror -pedantic -I"$prefix/include")
if [ -n "$emulator" ]; then
  "$cc" "${flags[@]}" "$source_dir/tests/capi/c_host.c" -o "$prefix/bin/c_host.exe" "$prefix/lib/libVNLService.dll.a"
  cd "$work/run"
  VNL_WINEPATH="" "$emulator" "$prefix/bin/c_host.exe"
else
  libdir="$(dirname "$(find "$prefix" -name 'libVNLService.so' | head -1)")"
  "$cc" "${flags[@]}" "$source_dir/tests/capi/c_host.c" -o "$work/c_host" -L"$libdir" -lVNLService -Wl,-rpath,"$libdir"
  cd "$work/run"
  env -u LD_LIBRARY_PATH "$work/c_host"
fi
