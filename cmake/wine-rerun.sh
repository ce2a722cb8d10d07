#!/usr/bin/env bash
# Runs a GoogleTest program under wine (the command given) and runs it once
# more when its only failure is one of wine's own:
#   - a process start refused: wine cannot start the program itself
#     ("wine: failed to start ...", "wine: could not load ..."), or every
#     attempt of the test support to start a child was refused (its
#     StartRefused, tests/support/ProcessStart.h, reported as a failure);
#   - glibc's loader assertion in wine's own process at exit ("Inconsistency
#     detected by ld.so: ...") after the tests passed;
#   - a failure without any output: a GoogleTest program prints before it
#     runs or lists anything, so it never ran (seen under load).
# Any other failure, a failed assertion above all, ends the run at once with
# the program's status. Standard output and error are passed on after the run
# (separately, so that test discovery reads the listing of one run only); a
# rerun prints the first run's output on standard error with a line that says
# why it runs again.
#   wine-rerun.sh COMMAND [ARG...]
set -uo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

refused_start='process start refused'
wine_fault='^wine: (failed to start|could not load) |^Inconsistency detected by ld\.so: '

run() { "$@" >"$work/out" 2>"$work/err"; }
# Both outputs as lines without the carriage returns of Windows programs.
lines() { cat "$work/out" "$work/err" | tr -d '\r'; }

run "$@"
status=$?
if [ "$status" -ne 0 ]; then
  # GoogleTest heads each failure with "FILE:LINE: Failure".
  failures="$(lines | grep -c ': Failure$')"
  refused="$(lines | grep -c "$refused_start")"
  faults="$(lines | grep -c -E "$wine_fault")"
  silent=0
  [ -s "$work/out" ] || [ -s "$work/err" ] || silent=1
  if [ "$failures" -eq "$refused" ] && [ $((refused + faults + silent)) -gt 0 ]; then
    why="$(lines | grep -m1 -E "$wine_fault|$refused_start")"
    [ "$silent" = 1 ] && why="it printed nothing"
    {
      echo "wine-rerun: running $* once more: its only failure is wine's own (status $status): $why"
      echo "wine-rerun: output of the first run:"
      cat "$work/out" "$work/err"
      echo "wine-rerun: the second run:"
    } >&2
    run "$@"
    status=$?
  fi
fi
cat "$work/out"
cat "$work/err" >&2
exit "$status"
