#!/usr/bin/env bash
# Document reads under concurrent load from a second process, beside a static file from the same server.
# Usage: server-bench.sh LUMORA_SERVER [SECONDS] [CONNECTIONS]
# Prints requests/s and the 99th percentile latency of each case, and each case's throughput relative
# to the static file (the same server's floor of HTTP overhead), so results read as ratios.
set -euo pipefail
server="$1"; seconds="${2:-10}"; connections="${3:-16}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/bootstrap installs it)" >&2; exit 1; }

work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# 200 catalog-sized documents (typed fields of every common kind) and one cover picture.
{
  printf '{"lumoraBundle":1,"mediaDir":"%s","documents":{' "$root/resources/media"
  for i in $(seq -w 1 200); do
    [ "$i" != "001" ] && printf ','
    printf '"bench/doc%s":{"title":"Template %s","subtitle":"A benchmark document with a realistic size","category":"Art Styles",' "$i" "$i"
    printf '"prompt":"Repaint the photo as a delicate watercolor painting with soft washes, {option}: {text}.",'
    printf '"inputs":["Your photo"],"options":["Warm","Cool","Golden hour"],"coverUrl":"{media}/cover-watercolor.jpg",'
    printf '"icon":"paintbrush.fill","colors":["#4FACFE","#00F2FE"],"isTrending":true,"isNew":false,"order":%d,' "$((10#$i))"
    printf '"newUntil":{"$timestamp":"+14d"},"i18n":{"de":{"title":"Vorlage %s","subtitle":"Ein Dokument"}}}' "$i"
  done
  printf '}}\n'
} > "$work/bundle.json"
"$server" seed --data "$work/data" "$work/bundle.json" >/dev/null

"$server" serve --data "$work/data" --port 0 --threads 64 > "$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")"
[ -n "$port" ] || { cat "$work/err" >&2; exit 1; }
base="http://127.0.0.1:$port"
docs="$base/v1/projects/lumora-local/databases/(default)/documents"

run() { # name url
  local out rps p99
  out="$(wrk -t2 -c"$connections" -d"${seconds}s" --latency "$2")"
  rps="$(awk '/^Requests\/sec/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  printf '%-34s %12s %10s\n' "$1" "$rps" "$p99"
  eval "rps_$3=$rps"
}

echo "lumora-server, wrk ${seconds}s per case, $connections connections, $(nproc) cores"
printf '%-34s %12s %10s\n' "case" "requests/s" "p99"
run "static file (cover, 40 kB)" "$base/media/cover-watercolor.jpg" static
run "single document get" "$docs/bench/doc100" get
run "list of 200 documents (1 page)" "$docs/bench?pageSize=200" list
run "list page of 20 documents" "$docs/bench?pageSize=20" page
awk -v s="$rps_static" -v g="$rps_get" -v l="$rps_list" -v p="$rps_page" 'BEGIN {
  printf "relative to the static file: get %.2f, 200-list %.3f, 20-page %.2f\n", g / s, l / s, p / s }'
