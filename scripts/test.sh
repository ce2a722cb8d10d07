#!/usr/bin/env bash
# Sets everything up and runs every test: the suite in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the thread
# load tests under ThreadSanitizer, and then the Windows suite under wine
# (scripts/test-windows.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="$(nproc)"
# Every build of the test command treats a compiler warning as an error.
export VNL_WARNINGS_AS_ERRORS=ON
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNL_WARNINGS_AS_ERRORS=ON
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVNL_SANITIZE=ON -DVNL_WARNINGS_AS_ERRORS=ON
# ThreadSanitizer: a build of its own holding only the thread tests (the
# load tests and the C interface's), whose threads it watches.
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNL_SANITIZE_THREAD=ON \
  -DVNL_BUILD_EXAMPLES=OFF -DVNL_INSTALL=OFF -DVNL_WARNINGS_AS_ERRORS=ON
cmake --build "$root/build/tsan" --parallel "$jobs" --target load_tests capi_tests

status=0
echo "== normal build =="
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs" || status=1
echo "== sanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs" || status=1
echo "== thread sanitizer build (thread tests) =="
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" --output-on-failure --no-tests=error \
  -R '^(ThreadLoad|CapiThreads)\.' || status=1
"$root/scripts/fuzz.sh" all 15 || status=1
# The Windows DLLs, cross-built and tested under wine. VNL_SKIP_WINDOWS=1
# leaves them out of a quick local run; CI never sets it.
if [ "${VNL_SKIP_WINDOWS:-}" = 1 ]; then
  echo "== Windows suite skipped (VNL_SKIP_WINDOWS=1) =="
else
  "$root/scripts/test-windows.sh" || status=1
fi
exit $status
