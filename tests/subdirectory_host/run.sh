#!/usr/bin/env bash
# Configures and builds the subdirectory host against this source tree in a
# scratch folder and runs it there.
set -euo pipefail
source_dir="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/run"
cmake -S "$source_dir/tests/subdirectory_host" -B "$work/build" -G Ninja \
  -DVNL_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/build" --target subdirectory_host >/dev/null
cd "$work/run"
"$work/build/subdirectory_host"
