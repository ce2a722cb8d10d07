#!/bin/bash
# The example host against the server (VNL_TEST_SERVER) gives the same
# answers and rows as on SQLite files, and writes no database file: one run
# in a folder of its own, one in a folder whose VNLStore.conf names the
# server, with a schema prefix of its own that is dropped afterwards.
# Usage: run.sh EXAMPLE_HOST [RUNNER]   (RUNNER: the cross build's emulator)
set -u
host=$1
runner=${2:-}
if [ -z "${VNL_TEST_SERVER:-}" ]; then
    echo "VNL_TEST_SERVER names no server (scripts/pg-cluster.sh start DIR prints one)"
    exit 1
fi
work=$(mktemp -d)
prefix="host$$_${RANDOM}_"
cleanup() {
    psql "$VNL_TEST_SERVER" -qAtc "select 'drop schema \"' || nspname || '\" cascade;' from pg_namespace
        where starts_with(nspname, '$prefix')" 2>/dev/null | psql "$VNL_TEST_SERVER" -q > /dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/files" "$work/server"
printf '# the team store\nserver = %s\nschema_prefix = %s\n' "$VNL_TEST_SERVER" "$prefix" > "$work/server/VNLStore.conf"
# Runs the host in the folder $work/NAME into $work/NAME.out. Under an
# emulator a run that printed nothing at all (wine failing to start the
# program) is tried once more; the host always prints.
run_host() {
    (cd "$work/$1" && $runner "$host" > "../$1.out" 2>&1)
    if [ -n "$runner" ] && [ ! -s "$work/$1.out" ]; then
        echo "[ RETRY    ] the host printed nothing in $1; running it once more"
        (cd "$work/$1" && $runner "$host" > "../$1.out" 2>&1)
    fi
}
run_host files
run_host server
# The steps' codes and messages and the rows they print; the SQL texts differ by engine.
answers() { grep -E '^(==|   )' "$1"; }
status=0
if ! diff <(answers "$work/files.out") <(answers "$work/server.out"); then
    echo "the answers on the server differ from those on files"
    status=1
fi
if [ "$(answers "$work/server.out" | grep -c '^==')" -lt 20 ]; then
    echo "the host stopped early on the server:"; cat "$work/server.out"; status=1
fi
if grep -q 'code [1-9]' "$work/server.out"; then
    echo "a step failed on the server:"; grep 'code [1-9]' "$work/server.out"; status=1
fi
left=$(cd "$work/server" && ls -A | grep -v -x -e VNLStore.conf -e log)
if [ -n "$left" ]; then
    echo "files written beside the configuration: $left"; status=1
fi
[ "$status" = 0 ] && echo "the example host answers alike on the server, with no database file"
exit $status
