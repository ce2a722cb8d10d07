#!/usr/bin/env bash
# Builds the Windows DLLs (scripts/build-windows.sh) and runs the whole test
# suite on them under wine, once with the ANSI code page 1252 and once with
# 936: the results must not depend on it. One wine server serves both runs
# and is stopped at the end. The server tests reach the PostgreSQL server
# VNL_TEST_SERVER names (scripts/test.sh starts one) on 127.0.0.1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/windows"
"$root/scripts/build-windows.sh" -DVNL_WARNINGS_AS_ERRORS=ON
run="$build/wine-run.sh"
trap '"$run" --stop' EXIT
status=0
# Wine takes the ANSI code page from the locale's name.
for locale in en_US.UTF-8:1252 zh_CN.UTF-8:936; do
  echo "== Windows build under wine, ANSI code page ${locale#*:} =="
  VNL_WINE_LOCALE="${locale%%:*}" ctest --test-dir "$build" --output-on-failure -j "${VNL_JOBS:-$(nproc)}" \
    --timeout 300 || status=1
done
exit $status
