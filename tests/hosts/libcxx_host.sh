#!/usr/bin/env bash
# Builds examples/libcxx_host with clang++ and libc++ against the library
# (built with GCC and libstdc++) and runs it in a fresh folder.
#   libcxx_host.sh SOURCE LIBRARY WORK
set -euo pipefail
source_dir="$1"; library="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/run"
clang++ -std=c++17 -stdlib=libc++ -Wall -Wextra -Werror -pedantic -I "$source_dir/include" \
  "$source_dir/examples/libcxx_host/main.cpp" -o "$work/libcxx_host" \
  "$library" -Wl,-rpath,"$(dirname "$library")"
# The host's own C++ library is libc++; libstdc++ comes in only with VNLService.
needed="$(readelf -d "$work/libcxx_host" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
grep -q '^libc++\.so' <<<"$needed" || { echo "the host does not link libc++: $needed" >&2; exit 1; }
if grep -q '^libstdc++' <<<"$needed"; then echo "the host links libstdc++ itself" >&2; exit 1; fi
cd "$work/run"
"$work/libcxx_host"
