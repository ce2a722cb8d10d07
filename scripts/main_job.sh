#!/usr/bin/env bash
# Sets everything up, builds, and runs the example host program in a fresh folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
work="$(mktemp -d)"
echo "working folder: $work"
cd "$work"
"$root/build/release/examples/typical_request"
# The files it made, as the command-line tool sees them.
vnl="$root/build/release/tools/vnl/vnl"
echo "== vnl models"
"$vnl" models
echo "== vnl info pump_station.db"
"$vnl" info pump_station.db
echo "== vnl check pump_station.db"
"$vnl" check pump_station.db
