#!/bin/bash
# A throwaway PostgreSQL cluster for the tests.
#   pg-cluster.sh start DIR   makes a cluster in the empty folder DIR, starts it
#                             on 127.0.0.1 on a free port with its socket in
#                             DIR, makes the database vnl_test and prints the
#                             connection string
#   pg-cluster.sh stop DIR    stops it (immediately) and removes DIR
# As root the server runs as the unprivileged user postgres: initdb refuses root.
set -eu
action=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
start)
    if [ "$(id -u)" = 0 ]; then chown postgres: "$dir"; fi
    as_server "$bin/initdb" -D "$dir/data" -U vnl --auth=trust -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=100" start > /dev/null
    as_server "$bin/createdb" -h 127.0.0.1 -p "$port" -U vnl vnl_test
    echo "host=127.0.0.1 port=$port user=vnl dbname=vnl_test"
    ;;
stop)
    if [ -d "$dir/data" ]; then as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop > /dev/null 2>&1 || true; fi
    rm -rf "$dir"
    ;;
esac
