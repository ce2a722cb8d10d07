#!/bin/bash
# A throwaway PostgreSQL cluster for the tests.
#   pg-cluster.sh start DIR   makes a cluster in the empty folder DIR, starts it
#                             on 127.0.0.1 on a free port with its socket in
#                             DIR, makes the database vnl_test and prints the
#                             connection string
#   pg-cluster.sh stop DIR    stops it (immediately) and removes DIR
#   pg-cluster.sh stop-hard DIR   stops it as a crash would (pg_ctl stop -m
#                             immediate) and keeps DIR
#   pg-cluster.sh restart DIR starts it again on its port, after recovery
# As root the server runs as the unprivileged user postgres: initdb refuses root.
set -eu
action=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# Starts the server of DIR on the port kept in DIR/port. Room for many
# sessions: each load test runs a dozen, and ctest runs several at once.
run_server() {
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $(cat "$dir/port") -k $dir -c fsync=off -c max_connections=300" start > /dev/null
}

case "$action" in
start)
    if [ "$(id -u)" = 0 ]; then chown postgres: "$dir"; fi
    as_server "$bin/initdb" -D "$dir/data" -U vnl --auth=trust -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    echo "$port" > "$dir/port"
    run_server
    as_server "$bin/createdb" -h 127.0.0.1 -p "$port" -U vnl vnl_test
    echo "host=127.0.0.1 port=$port user=vnl dbname=vnl_test"
    ;;
stop)
    if [ -d "$dir/data" ]; then as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop > /dev/null 2>&1 || true; fi
    rm -rf "$dir"
    ;;
stop-hard)
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop > /dev/null
    ;;
restart)
    run_server
    ;;
*)
    echo "pg-cluster.sh: unknown action $action" >&2
    exit 2
    ;;
esac
