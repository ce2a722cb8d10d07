#!/usr/bin/env bash
# Builds the benchmarks in release mode into build/bench and runs them all in
# a fresh working folder, printing a table of rows per second and each raw
# twin's ratio. Extra arguments go to the benchmark program (for example
# --benchmark_filter=writes). The server cases run on the PostgreSQL server
# VNL_TEST_SERVER names, or on a throwaway cluster started for the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DVNL_BUILD_BENCH=ON \
  -DVNL_BUILD_TESTS=OFF -DVNL_BUILD_EXAMPLES=OFF -DVNL_INSTALL=OFF -DVNL_POSTGRES=ON >/dev/null
if [ -z "${VNL_TEST_SERVER:-}" ]; then
  cluster="$(mktemp -d)"
  trap 'bash "$root/scripts/pg-cluster.sh" stop "$cluster"' EXIT
  VNL_TEST_SERVER="$(bash "$root/scripts/pg-cluster.sh" start "$cluster")"
  export VNL_TEST_SERVER
fi
work="$root/build/bench/run"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$root/build/bench/bench/vnl_bench" "$@"
cd "$root"
rm -rf "$work"
