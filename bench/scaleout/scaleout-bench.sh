#!/usr/bin/env bash
# One lumora-server against three sharing a PostgreSQL database (and a media folder), and SQLite against
# PostgreSQL for one instance: "generate" calls per second with the hosted model stubbed at a fixed
# latency (so the figure measures how many calls the instances keep in flight, not this machine's CPU),
# and document reads per second. Every instance has the same limit of concurrent requests; the client
# (wrk, one per instance) keeps each instance at that limit.
# Usage: scaleout-bench.sh LUMORA_SERVER MODEL_STUB [SECONDS] [LIMIT] [LATENCY_MS]
set -euo pipefail
server="$1"; stub="$2"; seconds="${3:-20}"; limit="${4:-8}"; latency="${5:-2000}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/bootstrap installs it)" >&2; exit 1; }

work="$(mktemp -d /tmp/lumora-scaleout-XXXXXX)"
pg="$(mktemp -d /tmp/lumora-pg-XXXXXX)" # a folder of its own: handed to an unprivileged user when run as root
pids=(); stub_pid=""
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
cleanup() { stop_all; [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null; wait 2>/dev/null || true; "$root/tests/common/pg-cluster.sh" stop "$pg" 2>/dev/null || true; rm -rf "$work" "$pg"; }
trap cleanup EXIT

wait_port() { # file → port
  for _ in $(seq 300); do grep -q listening "$1" 2>/dev/null && break; sleep 0.05; done
  sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$1"
}

"$stub" --latency-ms "$latency" > "$work/stub.out" &
stub_pid=$!
stub_port="$(wait_port "$work/stub.out")"

pg_url="$("$root/tests/common/pg-cluster.sh" start "$pg")" || { echo "PostgreSQL cannot run here" >&2; exit 1; }

# The per-instance limit: the server's own limit of computing generations when it has one, and its
# request threads (each call in flight holds one) in any case.
limit_args=(--threads "$(( limit < 4 ? 4 : limit ))")
if "$server" help serve | grep -q -- '--generation-workers'; then
  limit_args+=(--generation-workers "$limit")
fi
export LUMORA_PROVIDER=remote LUMORA_REMOTE_ENDPOINT="http://127.0.0.1:$stub_port" LUMORA_REMOTE_MODEL=stub \
  LUMORA_REMOTE_API_KEY=bench-key-0123456789 LUMORA_JWT_SECRET=bench-jwt-secret-0123456789abcdef

ports=()
start_instances() { # count database
  local n="$1" db="$2" i
  stop_all
  ports=()
  for i in $(seq "$n"); do
    local data="$work/data$i"
    [ "$db" = sqlite ] && data="$work/sqlite"
    "$server" serve --port 0 --data "$data" --database "$db" --media "$work/media" --daily-quota 0 \
      "${limit_args[@]}" > "$work/out$i" 2>"$work/err$i" &
    pids+=($!)
    local p; p="$(wait_port "$work/out$i")"
    [ -n "$p" ] || { cat "$work/err$i" >&2; exit 1; }
    ports+=("$p")
  done
}

tokens() { # n tokens from the first instance, comma-separated
  local out="" t
  for _ in $(seq "$1"); do
    t="$(curl -sf -X POST -H 'Content-Type: application/json' -d '{"returnSecureToken":true}' \
          "http://127.0.0.1:${ports[0]}/identitytoolkit.googleapis.com/v1/accounts:signUp?key=bench" \
          | sed -n 's/.*"idToken":"\([^"]*\)".*/\1/p')"
    [ -n "$t" ] || { echo "sign-up failed" >&2; exit 1; }
    out="${out:+$out,}$t"
  done
  echo "$out"
}

# One wrk per instance at the same time, each with `limit` connections; prints the summed requests/s and
# fails on any answer other than 200.
measure() { # share(0 reads, 1 generate) tokens
  local i wrks=()
  for i in "${!ports[@]}"; do
    LOAD_TOKENS="$2" LOAD_GENERATE_SHARE="$1" LOAD_DOCS="/v1/projects/lumora-local/databases/(default)/documents" \
    LOAD_GENERATE="/lumora-local/europe-west1/generate" \
      wrk -t1 -c"$limit" -d"${seconds}s" --timeout 30s -s "$root/scripts/load/load.lua" "http://127.0.0.1:${ports[$i]}" \
      > "$work/wrk$i" &
    wrks+=($!)
  done
  wait "${wrks[@]}"
  local bad
  bad="$(cat "$work"/wrk* | awk '/^status / { s = $2; sub(":", "", s); if (s != 200) print }')"
  [ -z "$bad" ] || { echo "unexpected answers: $bad" >&2; tail -n 5 "$work"/err* >&2; exit 1; }
  cat "$work"/wrk* | awk '/^Requests\/sec/ { sum += $2 } END { printf "%.2f", sum }'
  rm -f "$work"/wrk*
}

"$server" seed --database "$pg_url" --data "$work/data1" --media "$work/media" "$root/resources/demo-bundle.json" >/dev/null
"$server" seed --data "$work/sqlite" --media "$work/media" "$root/resources/demo-bundle.json" >/dev/null

echo "lumora-server scale-out: ${seconds}s per case, $limit requests in flight per instance, model latency ${latency} ms, $(nproc) cores"
printf '%-36s %16s %16s\n' "case" "generations/s" "reads/s"
declare -A gen reads
run_case() { # name count database
  start_instances "$2" "$3"
  local t; t="$(tokens 4)"
  gen[$1]="$(measure 1 "$t")"
  reads[$1]="$(measure 0 "$t")"
  printf '%-36s %16s %16s\n' "$1" "${gen[$1]}" "${reads[$1]}"
}
run_case "1 instance, SQLite" 1 sqlite
run_case "1 instance, PostgreSQL" 1 "$pg_url"
run_case "3 instances, PostgreSQL" 3 "$pg_url"
awk -v g1="${gen[1 instance, PostgreSQL]}" -v g3="${gen[3 instances, PostgreSQL]}" \
    -v r1="${reads[1 instance, PostgreSQL]}" -v r3="${reads[3 instances, PostgreSQL]}" \
    -v gs="${gen[1 instance, SQLite]}" -v rs="${reads[1 instance, SQLite]}" 'BEGIN {
  printf "3 instances / 1 (PostgreSQL): generations %.2fx, reads %.2fx\n", g3 / g1, r3 / r1
  printf "PostgreSQL / SQLite (1 instance): generations %.2fx, reads %.2fx\n", g1 / gs, r1 / rs }'
