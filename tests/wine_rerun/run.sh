#!/usr/bin/env bash
# cmake/wine-rerun.sh against a fake test program that answers each run with
# a canned output: a run whose only failure is wine's own runs once more, and
# a failed assertion, a crash or a second failure ends it.
#   run.sh RERUN_SCRIPT
set -euo pipefail
rerun="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The fake program: run N answers as its Nth argument says.
cat > "$work/fake" <<'FAKE'
#!/usr/bin/env bash
count_file="$(dirname "$0")/runs"
runs=$(( $(cat "$count_file" 2>/dev/null || echo 0) + 1 ))
echo "$runs" > "$count_file"
mode="${!runs}"
case "$mode" in
  pass) printf '[  PASSED  ] 1 test.\r\n'; exit 0 ;;
  assert) printf 'x_test.cpp:12: Failure\r\nExpected equality\r\n[  FAILED  ] S.T\r\n'; exit 1 ;;
  refused) printf 'unknown file: Failure\r\nC++ exception with description "process start refused: CreateProcess Z:/b/fault_child.exe failed with the transient error 1359 5 times" thrown in the test body.\r\n[  FAILED  ] S.T\r\n'; exit 1 ;;
  refused+assert) printf 'x_test.cpp:9: Failure\r\nExpected equality\r\nunknown file: Failure\r\nC++ exception with description "process start refused: CreateProcess" thrown in the test body.\r\n'; exit 1 ;;
  ldso) printf '[  PASSED  ] 1 test.\r\n'; echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`ns != LM_ID_BASE || i == nloaded' failed!" >&2; exit 127 ;;
  wine-start) echo 'wine: failed to start L"Z:\\b\\faults_tests.exe"' >&2; exit 1 ;;
  silent) exit 1 ;;
  crash) echo 'wine: Unhandled page fault on read access to 0000000000000000 at address 000000014000150B' >&2; exit 5 ;;
esac
FAKE
chmod +x "$work/fake"

failed=0
# answers of the runs | runs expected | status expected | whether it said it ran again
while IFS='|' read -r modes runs status said; do
  read -r runs status said <<<"$runs $status $said"
  read -r -a answers <<<"$modes"
  modes="${answers[*]}"
  rm -f "$work/runs"
  set +e; "$rerun" "$work/fake" "${answers[@]}" >"$work/out" 2>"$work/err"; got=$?; set -e
  got_runs="$(cat "$work/runs")"
  got_said=no; grep -q '^wine-rerun: running .* once more' "$work/err" && got_said=yes
  if [ "$got_runs" != "$runs" ] || [ "$got" != "$status" ] || [ "$got_said" != "$said" ]; then
    echo "FAILED: runs answering '$modes': $got_runs runs, status $got, rerun said: $got_said" \
         "(expected $runs, $status, $said)"
    sed 's/^/  err: /' "$work/err"
    failed=1
  fi
  # Standard output holds the last run's output only (test discovery reads it).
  if [ "$said" = yes ] && [ "$status" = 0 ] && [ "$(tr -d '\r' < "$work/out")" != '[  PASSED  ] 1 test.' ]; then
    echo "FAILED: runs answering '$modes': standard output is not the second run's:"; cat "$work/out"; failed=1
  fi
done <<'CASES'
pass                | 1 | 0 | no
assert pass         | 1 | 1 | no
crash pass          | 1 | 5 | no
refused+assert pass | 1 | 1 | no
refused pass        | 2 | 0 | yes
ldso pass           | 2 | 0 | yes
wine-start pass     | 2 | 0 | yes
refused refused     | 2 | 1 | yes
ldso assert         | 2 | 1 | yes
silent pass         | 2 | 0 | yes
silent silent       | 2 | 1 | yes
CASES
[ "$failed" = 0 ] && echo "wine-rerun: every case passes"
exit "$failed"
