#!/usr/bin/env bash
# Installs the Windows build into a scratch prefix, builds
# examples/msvc_host for the MSVC ABI (clang --target=x86_64-pc-windows-msvc)
# and links it with lld-link against the installed VNLService.lib, then runs
# it under wine from the installed bin/, finding its DLLs there only.
# No Visual C++ runtime is at hand: msvc_crt/ stands in for its headers and
# start-up, and the host calls msvcrt.dll through an import library made here.
#   msvc_host.sh SOURCE BUILD WORK EMULATOR
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"; emulator="$4"
crt="$source_dir/tests/hosts/msvc_crt"
rm -rf "$work"; mkdir -p "$work/obj" "$work/run"
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -f "$prefix/lib/VNLService.lib" || { echo "install: lib/VNLService.lib is missing" >&2; exit 1; }

llvm-dlltool -m i386:x86-64 -d "$crt/msvcrt.def" -l "$work/msvcrt.lib"
compile=(clang --target=x86_64-pc-windows-msvc -std=c99 -Wall -Wextra -Werror -pedantic -O1 -I "$crt")
"${compile[@]}" -I "$prefix/include" -c "$source_dir/examples/msvc_host/msvc_host.c" -o "$work/obj/msvc_host.obj"
"${compile[@]}" -c "$crt/entry.c" -o "$work/obj/entry.obj"
lld-link /nologo /nodefaultlib /entry:mainCRTStartup /subsystem:console "$work/obj/msvc_host.obj" \
  "$work/obj/entry.obj" "$prefix/lib/VNLService.lib" "$work/msvcrt.lib" /out:"$prefix/bin/msvc_host.exe"

cd "$work/run"
VNL_WINEPATH="" "$emulator" "$prefix/bin/msvc_host.exe"
