#!/usr/bin/env bash
# Builds the Windows DLLs (scripts/build-windows.sh) and runs the whole test
# suite on them under wine, once with the ANSI code page 1252 and once with
# 936 (the server runs of the suites only with 936): the results must not
# depend on it. One wine server serves both runs and is stopped at the end.
# The server tests reach the PostgreSQL server VNL_TEST_SERVER names
# (scripts/test.sh starts one) on 127.0.0.1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/windows"
"$root/scripts/build-windows.sh" -DVNL_WARNINGS_AS_ERRORS=ON
run="$build/wine-run.sh"
trap '"$run" --stop' EXIT
status=0
# run_under LOCALE CODE_PAGE [CTEST ARGUMENTS...]: wine takes the ANSI code
# page from the locale's name.
run_under() {
  local locale="$1" page="$2"
  shift 2
  echo "== Windows build under wine, ANSI code page $page =="
  VNL_WINE_LOCALE="$locale" ctest --test-dir "$build" --output-on-failure -j "${VNL_JOBS:-$(nproc)}" \
    --timeout 300 "$@" || status=1
}
# The suites' second run on the server (postgres.*) goes only under 936:
# what the code page changes is the library's own text conversion, which the
# file suites check under both.
run_under en_US.UTF-8 1252 -E '^postgres\.'
run_under zh_CN.UTF-8 936
exit $status
