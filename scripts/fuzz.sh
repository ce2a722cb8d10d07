#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, the library instrumented too) and runs one
# target, or all of them, for a bounded time:
#
#   scripts/fuzz.sh TARGET [SECONDS]     TARGET: string_helpers, row_writes,
#                                        connector, catalogue_reads,
#                                        upgrade_plan, c_interface or all
#
# SECONDS defaults to 60 for each target. VNL_WARNINGS_AS_ERRORS=ON in the
# environment (the test command sets it) makes compiler warnings errors. The corpus grows in
# build/fuzz/corpus/TARGET (seeded from fuzz/seeds/TARGET); inputs that
# fail are kept in build/fuzz/artifacts/. Exits non-zero when a target fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=(string_helpers row_writes connector catalogue_reads upgrade_plan c_interface)
what="${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS]}"
seconds="${2:-60}"
if [ "$what" = all ]; then
  run=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $what "* ]]; then
  run=("$what")
else
  echo "fuzz: unknown target $what (one of: ${targets[*]} all)" >&2
  exit 2
fi

"$root/scripts/setup.sh"
build="$root/build/fuzz"
# The shared connector library is linked with every symbol defined, so the
# sanitizer runtime is a shared library too, found through the run path and
# loaded first.
runtime="$(clang++ --print-runtime-dir)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVNL_FUZZ=ON -DVNL_SANITIZE=ON -DVNL_WARNINGS_AS_ERRORS="${VNL_WARNINGS_AS_ERRORS:-OFF}" -DVNL_BUILD_TESTS=OFF -DVNL_BUILD_EXAMPLES=OFF -DVNL_INSTALL=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_SHARED_LINKER_FLAGS="-shared-libasan -Wl,-rpath,$runtime" \
  -DCMAKE_EXE_LINKER_FLAGS="-shared-libasan -Wl,-rpath,$runtime" > /dev/null
cmake --build "$build" --parallel "${VNL_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${run[@]}")

mkdir -p "$build/artifacts"
status=0
for target in "${run[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz $target for ${seconds}s =="
  LD_PRELOAD="$runtime/libclang_rt.asan-x86_64.so" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "$root/fuzz/seeds/$target" 2>"$build/$target.log" || {
    status=1
    echo "fuzz: $target failed; see $build/$target.log" >&2
    tail -n 40 "$build/$target.log" >&2
  }
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$build/$target.log" || true
done
exit $status
