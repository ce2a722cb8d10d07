#!/usr/bin/env bash
# scripts/test.sh with a build that fails: the command goes on with every
# other part, skips only the tests of the failed build, names it and fails.
# The scripts it calls and cmake/ctest are stand-ins that log their calls.
#   run.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/bin"
cp "$source_dir/scripts/test.sh" "$work/scripts/"
log="$work/calls"
stub() {
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s"\n%s\n' "$2" "$log" "${3:-exit 0}" > "$1"
  chmod +x "$1"
}
stub "$work/scripts/setup.sh" setup
# The sanitizer build fails to compile.
stub "$work/scripts/build.sh" build 'case "$1" in */asan) exit 1 ;; esac'
stub "$work/scripts/fuzz.sh" fuzz
stub "$work/scripts/pg-cluster.sh" server 'echo "host=127.0.0.1 port=1"'
stub "$work/scripts/test-windows.sh" windows 'echo "windows server: ${VNL_TEST_SERVER:-}" >> "'"$log"'"'
stub "$work/bin/cmake" cmake
stub "$work/bin/ctest" ctest

set +e
PATH="$work/bin:$PATH" bash "$work/scripts/test.sh" > "$work/out" 2>&1
status=$?
set -e

failed=0
expect() {  # expect DESCRIPTION COMMAND...
  if ! "${@:2}"; then echo "FAILED: $1"; failed=1; fi
}
expect "the command fails (status $status)" test "$status" -ne 0
expect "the normal build's tests run" grep -q "^ctest --test-dir $work/build/release" "$log"
expect "the failed build's tests do not run" bash -c "! grep -q '^ctest --test-dir $work/build/asan' '$log'"
expect "the thread sanitizer tests run" grep -q "^ctest --test-dir $work/build/tsan" "$log"
expect "the fuzz targets run" grep -q '^fuzz ' "$log"
expect "the test server starts and is stopped" bash -c "grep -q '^server start' '$log' && grep -q '^server stop' '$log'"
expect "the Windows suite runs" grep -q '^windows' "$log"
expect "the Windows suite gets the test server, stopped after it" bash -c \
  "grep -E '^(windows server|server stop)' '$log' | tr '\n' '|' | grep -q '^windows server: host=127.0.0.1 port=1|server stop'"
expect "the failed part is named at the end" bash -c "tail -3 '$work/out' | grep -q 'sanitizer build: compile'"
if [ "$failed" = 1 ]; then
  echo "calls:"; sed 's/^/  /' "$log"; echo "output:"; sed 's/^/  /' "$work/out"
  exit 1
fi
echo "test command: a failed build leaves the other parts running"
