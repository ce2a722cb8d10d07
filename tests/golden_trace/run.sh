#!/bin/bash
# Every statement text the example host and the catalogue and instance test
# programs hand the SQLite connector, compared with the committed trace.
# Usage: run.sh TRACE EXAMPLE_HOST CATALOGUE_TESTS INSTANCE_TESTS
#        run.sh --record TRACE ...   writes the trace instead of comparing.
set -u
record=0
if [ "${1:-}" = "--record" ]; then record=1; shift; fi
expected=$1; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# The programs run on SQLite whatever engine the caller's environment names.
unset VNL_TEST_ENGINE VNL_TEST_SERVER
export VNL_SQL_TRACE="$work/trace.txt"
for program in "$@"; do
    mkdir -p "$work/run" && (cd "$work/run" && "$program" > "$work/output.txt" 2>&1)
    rm -rf "$work/run"
done
if [ "$record" = 1 ]; then
    cp "$work/trace.txt" "$expected"
    exit 0
fi
if cmp -s "$expected" "$work/trace.txt"; then
    echo "trace unchanged: $(wc -l < "$expected") statements"
    exit 0
fi
echo "the statements differ from $expected (first differences):"
diff "$expected" "$work/trace.txt" | head -40
exit 1
