#!/usr/bin/env bash
# Builds the hosts of tests/portable/ against the installed package with
# the compiler the CMake arguments name (clang++ and libc++ on Linux, mingw
# for Windows, whose programs then run under the emulator), checks that the example host prints exactly what the
# C++ interface's build of it prints (each run in a fresh folder whose name
# is taken out of the output), then runs the public-header tests built
# against the layer, without those excluded.txt names.
#   run.sh SOURCE BUILD WORK JOBS EMULATOR [CMAKE_ARGUMENT...]   (EMULATOR empty on Linux)
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"; jobs="$4"; emulator="$5"; shift 5
prefix="$work/prefix"
rm -rf "$prefix"; mkdir -p "$work"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
cmake -S "$source_dir/tests/portable" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVNL_SOURCE="$source_dir" -DVNL_PREFIX="$prefix" "$@" >/dev/null
cmake --build "$work/build" --parallel "$jobs"
if [ -n "$emulator" ]; then
  exe=.exe
  reference="$prefix/bin/typical_request.exe"
  # The installed DLLs only, those of the build tree out of reach.
  export VNL_WINEPATH="$prefix/bin"
else
  exe=
  reference="$build_dir/examples/typical_request"
fi

# One unit cannot include both interfaces, in either order.
if [ -z "$emulator" ]; then
  for order in "VarnelSpace.h Portable.h" "Portable.h VarnelSpace.h"; do
    set -- $order
    unit="#include <VarnelSpace/$1>
#include <VarnelSpace/$2>"
    if echo "$unit" | clang++ -std=c++17 -fsyntax-only -x c++ -I"$prefix/include" - 2> "$work/both.txt"; then
      echo "a unit including $1 and $2 compiled" >&2
      exit 1
    fi
    grep -q "cannot be included in one unit" "$work/both.txt" || { cat "$work/both.txt" >&2; exit 1; }
  done
fi

# Runs program in a fresh folder; its output with the folder named DIR.
run_in_fresh_folder() {
  local folder status
  folder="$(mktemp -d)"
  status=0
  (cd "$folder" && env -u LD_LIBRARY_PATH $emulator "$1" > output.txt) || status=$?
  sed "s#$folder#DIR#g" "$folder/output.txt"
  rm -rf "$folder"
  return $status
}
run_in_fresh_folder "$reference" > "$work/typical_request.cxx.txt"
run_in_fresh_folder "$work/build/typical_request_portable$exe" > "$work/typical_request.portable.txt"
if ! diff -u "$work/typical_request.cxx.txt" "$work/typical_request.portable.txt"; then
  echo "the example host prints otherwise through Portable.h (above: - the C++ interface, + the layer)" >&2
  exit 1
fi
echo "the example host prints the same through Portable.h ($(wc -l < "$work/typical_request.cxx.txt") lines)"

filter="-$(sed -n 's/^test \([^:]*\):.*/\1/p' "$source_dir/tests/portable/excluded.txt" | paste -sd: -)"
failed=()
for program in "$work"/build/portable_*_tests$exe; do
  echo "== $(basename "$program")"
  env -u LD_LIBRARY_PATH $emulator "$program" --gtest_filter="$filter" || failed+=("$(basename "$program")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed through Portable.h: ${failed[*]}" >&2
  exit 1
fi
