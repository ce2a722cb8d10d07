#!/usr/bin/env bash
# Builds the hosts of tests/portable/ with clang++ and libc++ against the
# installed package, checks that the example host prints exactly what the
# C++ interface's build of it prints (each run in a fresh folder whose name
# is taken out of the output), then runs the public-header tests built
# against the layer, without those excluded.txt names.
#   run.sh SOURCE BUILD WORK JOBS
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"; jobs="${4:-2}"
prefix="$work/prefix"
rm -rf "$prefix"; mkdir -p "$work"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
cmake -S "$source_dir/tests/portable" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-stdlib=libc++" \
  -DVNL_SOURCE="$source_dir" -DVNL_PREFIX="$prefix" >/dev/null
cmake --build "$work/build" --parallel "$jobs"

# Runs program in a fresh folder; its output with the folder named DIR.
run_in_fresh_folder() {
  local folder status
  folder="$(mktemp -d)"
  status=0
  (cd "$folder" && env -u LD_LIBRARY_PATH "$1" > output.txt) || status=$?
  sed "s#$folder#DIR#g" "$folder/output.txt"
  rm -rf "$folder"
  return $status
}
run_in_fresh_folder "$build_dir/examples/typical_request" > "$work/typical_request.cxx.txt"
run_in_fresh_folder "$work/build/typical_request_portable" > "$work/typical_request.portable.txt"
if ! diff -u "$work/typical_request.cxx.txt" "$work/typical_request.portable.txt"; then
  echo "the example host prints otherwise through Portable.h (above: - the C++ interface, + the layer)" >&2
  exit 1
fi
echo "the example host prints the same through Portable.h ($(wc -l < "$work/typical_request.cxx.txt") lines)"

filter="-$(sed -n 's/^test \([^:]*\):.*/\1/p' "$source_dir/tests/portable/excluded.txt" | paste -sd: -)"
failed=()
for program in "$work"/build/portable_*_tests; do
  echo "== $(basename "$program")"
  env -u LD_LIBRARY_PATH "$program" --gtest_filter="$filter" || failed+=("$(basename "$program")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed through Portable.h: ${failed[*]}" >&2
  exit 1
fi
