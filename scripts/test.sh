#!/usr/bin/env bash
# Sets everything up and runs every test: the suite in a normal build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the thread
# tests (load tests, the C interface's) under ThreadSanitizer, the fuzz
# targets, the API reference (scripts/docs.sh), and then the Windows suite
# under wine (scripts/test-windows.sh). The suites of the normal, the
# sanitizer and the Windows build run against a throwaway PostgreSQL server
# as well (scripts/pg-cluster.sh), stopped and removed on every exit. A part that
# fails, its build included, fails the
# command after the others have run; the failed parts are named at the end.
# VNL_JOBS sets how many compilers and tests run at once (default: nproc).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="${VNL_JOBS:-$(nproc)}"
export VNL_JOBS="$jobs"
# Every build of the test command treats a compiler warning as an error.
export VNL_WARNINGS_AS_ERRORS=ON

failed=()
# part NAME COMMAND...: runs one part and sets passed to 1 or 0; a failure is
# noted and the rest go on.
part() {
  local name="$1"; shift
  echo "== $name =="
  if "$@"; then
    passed=1
  else
    passed=0
    echo "== $name: FAILED =="
    failed+=("$name")
  fi
}

build_tsan() {
  cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNL_SANITIZE_THREAD=ON \
    -DVNL_BUILD_EXAMPLES=OFF -DVNL_INSTALL=OFF -DVNL_WARNINGS_AS_ERRORS=ON &&
    cmake --build "$root/build/tsan" --parallel "$jobs" --target load_tests capi_tests
}
test_asan() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
}
test_tsan() {
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" --output-on-failure --no-tests=error \
    -R '^(ThreadLoad|CapiThreads)\.'
}

# The server the suites' server tests use, in a fresh folder of its own.
server_dir="$(mktemp -d "${TMPDIR:-/tmp}/vnlserver.XXXXXX")"
trap '"$root/scripts/pg-cluster.sh" stop "$server_dir"' EXIT
trap 'exit 130' INT TERM
start_server() {
  VNL_TEST_SERVER="$("$root/scripts/pg-cluster.sh" start "$server_dir")" && export VNL_TEST_SERVER
}
part "test server: start" start_server

# The tests of a build run only when it was built.
part "normal build: compile" "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVNL_WARNINGS_AS_ERRORS=ON -DVNL_POSTGRES=ON
release="$passed"
part "sanitizer build: compile" "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVNL_SANITIZE=ON \
  -DVNL_WARNINGS_AS_ERRORS=ON -DVNL_POSTGRES=ON
asan="$passed"
part "thread sanitizer build: compile" build_tsan
tsan="$passed"

if [ "$release" = 1 ]; then part "normal build" ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs"; fi
if [ "$asan" = 1 ]; then part "sanitizer build" test_asan; fi
if [ "$tsan" = 1 ]; then part "thread sanitizer build (thread tests)" test_tsan; fi
part "fuzz targets" "$root/scripts/fuzz.sh" all 15
# The API reference: Doxygen with warnings as errors, its index page rendered in Chromium.
part "API reference" "$root/scripts/docs.sh" "$root/build/docs"
# The Windows DLLs, cross-built and tested under wine. VNL_SKIP_WINDOWS=1
# leaves them out of a quick local run; CI never sets it.
if [ "${VNL_SKIP_WINDOWS:-}" = 1 ]; then
  echo "== Windows suite skipped (VNL_SKIP_WINDOWS=1) =="
else
  part "Windows suite" "$root/scripts/test-windows.sh"
fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "== failed: =="
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "== every part passed =="
