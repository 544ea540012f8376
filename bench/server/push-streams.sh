#!/usr/bin/env bash
# Open push streams on one lumora-server: memory per stream, /healthz and document-read latency while
# they are open, and the time a push message takes to reach them all.
# Usage: push-streams.sh LUMORA_SERVER BENCH_PUSH_STREAMS [STREAMS]   (STREAMS default 10000)
# The streams all come from this machine's loopback, so the per-address connection limit is lifted.
set -euo pipefail
server="$1"; bench="$2"; streams="${3:-10000}"
work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

printf '{"lumoraBundle":1,"documents":{"bench/doc":{"title":"Template","subtitle":"A benchmark document","order":1}}}\n' >"$work/bundle.json"
"$server" seed --data "$work/data" "$work/bundle.json" >/dev/null
"$server" serve --data "$work/data" --port 0 --max-client-connections 0 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 200); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")"
[ -n "$port" ] || { cat "$work/err" >&2; exit 1; }
"$bench" "$port" "$pid" "$streams" "$(cat "$work/data/admin-token")" \
  "/v1/projects/lumora-local/databases/(default)/documents/bench/doc"
