#!/usr/bin/env bash
# Sets everything up and runs every test: the suite in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="$(nproc)"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVNL_SANITIZE=ON

status=0
echo "== normal build =="
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs" || status=1
echo "== sanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs" || status=1
"$root/scripts/fuzz.sh" all 15 || status=1
exit $status
