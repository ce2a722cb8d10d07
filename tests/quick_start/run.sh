#!/usr/bin/env bash
# Runs the README's quick start in a fresh folder and checks what it printed
# and the diagnostic log it left; then once more beside the README's VNlog.conf,
# which must leave the DEBUG lines out.
#   run.sh PROGRAM README [EMULATOR]
set -euo pipefail
program="$1"; readme="$2"; emulator="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "quick start: $1"; echo "--- its output:"; cat "$work/$2/out.txt"; exit 1; }
# Runs the program in the folder $work/NAME; Windows ends lines with \r\n.
# Under an emulator a run that failed without printing anything (wine failing
# to start the program) is tried once more.
run_in() {
  local status=0
  (cd "$work/$1" && $emulator "$program" > out.txt 2>&1) || status=$?
  if [ "$status" -ne 0 ] && [ -n "$emulator" ] && [ ! -s "$work/$1/out.txt" ]; then
    echo "[ RETRY    ] the quick start printed nothing in $1; running it once more"
    status=0
    (cd "$work/$1" && $emulator "$program" > out.txt 2>&1) || status=$?
  fi
  tr -d '\r' < "$work/$1/out.txt" > "$work/$1/lines.txt"
  [ "$status" -eq 0 ] || fail "exit code $status" "$1"
}

mkdir "$work/plain"
run_in plain
# The rows in the query's order, as stored: the GBK name read back in UTF-8,
# the NULL flow as "0"; then the blob cell.
for line in '1 一号泵 12.5' '2 二号泵 0' 'curve: 3 doubles, last 3.25'; do
  grep -qxF "$line" "$work/plain/lines.txt" || fail "no line '$line'" plain
done
[ -f "$work/plain/VNLConfig.vnl" ] && [ -f "$work/plain/plant.db" ] || fail "VNLConfig.vnl or plant.db is missing" plain
# Without a VNlog.conf the log is the daily file under log/, DEBUG lines included.
daily=("$work"/plain/log/*.log)
[ -f "${daily[0]}" ] && grep -q '\[DEBUG\]' "${daily[0]}" || fail "no daily log with DEBUG lines" plain

mkdir "$work/quiet"
sed -n '/^<!-- VNlog.conf -->$/,/^<!-- end of VNlog.conf -->$/p' "$readme" | sed '1,2d;$d' | sed '$d' \
  > "$work/quiet/VNlog.conf"
grep -q '^\* GLOBAL:' "$work/quiet/VNlog.conf" || fail "README.md holds no VNlog.conf block" plain
run_in quiet
log="$work/quiet/log/vnl.log"
[ -f "$log" ] || fail "the README's VNlog.conf wrote no log/vnl.log" quiet
grep -q 'INFO \[Process Path\]' "$log" || fail "log/vnl.log has no header" quiet
if grep -q 'DEBUG' "$log"; then fail "the README's VNlog.conf left DEBUG lines in log/vnl.log" quiet; fi
echo "quick start: ran and printed its rows and blob; the README's VNlog.conf left DEBUG out"
