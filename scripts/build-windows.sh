#!/usr/bin/env bash
# Builds the Windows DLLs and everything that goes with them (the example
# host, the test programs) with Debian's mingw-w64 cross compiler into
# build/windows, the PostgreSQL connector on libpq with them, and installs
# the host folder into build/windows/install.
# Sets up what it needs first: the cross compiler, wine, the tools that make
# SQLite's amalgamation, LLVM's import library tool and linker (the MSVC
# import library and the MSVC-ABI host), and the cached dependencies
# (scripts/windows-deps.sh).
# Extra arguments go to the CMake configuration.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/setup.sh" --no-recommends g++-mingw-w64-x86-64-posix wine64 dpkg-dev tcl llvm lld
"$root/scripts/windows-deps.sh"
build="$root/build/windows"
"$root/scripts/build.sh" "$build" -C "$root/build/windows-deps/deps.cmake" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNL_POSTGRES=ON "$@"
rm -rf "$build/install"
cmake --install "$build" --prefix "$build/install" >/dev/null
echo "build-windows: installed into $build/install"
