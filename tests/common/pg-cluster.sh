#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests: data and socket inside DIR, no TCP port, trust on the socket
# only. Run as an unprivileged user when called as root (PostgreSQL refuses to run as root): DIR (a fresh
# folder of its own, in a traversable place such as /tmp) is then handed to that user.
#   pg-cluster.sh start DIR          starts it; prints the URL of its database "lumora"
#   pg-cluster.sh createdb DIR NAME  creates another database; prints its URL
#   pg-cluster.sh restart DIR        stops it at once and starts it again (clients lose their connections)
#   pg-cluster.sh stop DIR           stops it at once
# Exits 77 with "PostgreSQL unavailable: REASON" on stderr when PostgreSQL cannot run here.
set -euo pipefail
cmd="${1:-}"; dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: pg-cluster.sh start|createdb|stop DIR [NAME]" >&2; exit 2; }
skip() { echo "PostgreSQL unavailable: $*" >&2; exit 77; }

bin=""
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && bin="$d"; done
if [ -z "$bin" ] && command -v initdb >/dev/null; then bin="$(dirname "$(command -v initdb)")"; fi
[ -n "$bin" ] || skip "initdb not found (Debian package postgresql; scripts/bootstrap installs it)"

owner=""
if [ "$(id -u)" -eq 0 ]; then
  owner="${LUMORA_TEST_PG_USER:-nobody}"
  id "$owner" >/dev/null 2>&1 || skip "no unprivileged user '$owner' to run it as"
  command -v runuser >/dev/null || skip "runuser not found"
fi
as_owner() { if [ -n "$owner" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi; }
url() { printf 'postgresql:///%s?host=%s&user=lumora\n' "$1" "$dir/s"; }

# fsync off: the cluster is thrown away; what the tests kill is lumora-server, never PostgreSQL.
start_server() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir/s -c listen_addresses='' -c fsync=off -c max_connections=400 -c shared_buffers=32MB" start >/dev/null 2>&1
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ -n "$owner" ] && chown "$owner" "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U lumora --auth=trust --locale=C --encoding=UTF8 -N >"$dir/initdb.log" 2>&1 \
    || skip "initdb failed: $(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')"
  as_owner mkdir -p "$dir/s"
  start_server || skip "the server did not start: $(tail -n 5 "$dir/server.log" 2>/dev/null | tr '\n' ' ')"
  "$bin/createdb" -h "$dir/s" -U lumora lumora || skip "createdb failed"
  url lumora
  ;;
createdb)
  name="${3:?database name}"
  "$bin/createdb" -h "$dir/s" -U lumora "$name"
  url "$name"
  ;;
restart)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
  start_server
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  ;;
*)
  echo "unknown command $cmd" >&2; exit 2 ;;
esac
