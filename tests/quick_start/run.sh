#!/usr/bin/env bash
# Runs the README's quick start in a fresh folder and checks what it printed.
#   run.sh PROGRAM [EMULATOR]
set -euo pipefail
program="$1"; emulator="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
$emulator "$program" > out.txt 2>&1 || status=$?
fail() { echo "quick start: $1"; echo "--- its output:"; cat out.txt; exit 1; }
[ "$status" -eq 0 ] || fail "exit code $status"
# The rows in the query's order, as stored: the GBK name read back in UTF-8,
# the NULL flow as "0"; then the blob cell. Windows ends lines with \r\n.
tr -d '\r' < out.txt > lines.txt
for line in '1 一号泵 12.5' '2 二号泵 0' 'curve: 3 doubles, last 3.25'; do
  grep -qxF "$line" lines.txt || fail "no line '$line'"
done
[ -f VNLConfig.vnl ] && [ -f plant.db ] || fail "VNLConfig.vnl or plant.db is missing"
echo "quick start: ran and printed its rows and blob"
