#!/usr/bin/env bash
# Memory and throughput of lumora-server under a burst of text-to-image generations from one process.
# Usage: generation-burst.sh LUMORA_SERVER [CALLS] [-- SERVER OPTIONS...]
# Warms up with three generations one at a time (their peak is the "one at a time" figure and the
# resident size a second later the idle figure), then sends CALLS (default 24) at once and reports
# the peak resident size during the burst, the resident size each second for five seconds after it,
# the answers by HTTP status and the generations per second. Lines starting with "burst_" carry the
# figures for scripts/bench.
set -euo pipefail
server="$1"; calls="${2:-24}"; shift $(( $# >= 2 ? 2 : 1 ))
[ "${1:-}" = -- ] && shift
command -v curl >/dev/null || { echo "curl is not installed" >&2; exit 2; }

work="$(mktemp -d)"; pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$server" serve --data "$work/data" --port 0 --daily-quota 0 "$@" > "$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 200); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")"
[ -n "$port" ] || { cat "$work/err" >&2; exit 1; }
base="http://127.0.0.1:$port"
token="$(curl -sf -X POST -H 'Content-Type: application/json' -d '{"returnSecureToken":true}' \
  "$base/identitytoolkit.googleapis.com/v1/accounts:signUp?key=bench" | sed -n 's/.*"idToken":"\([^"]*\)".*/\1/p')"
[ -n "$token" ] || { echo "sign-up failed" >&2; exit 1; }

# CPU time the server has used, user + system, in milliseconds.
cpums() { awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$pid/stat"; }
kb() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
resetPeak() { echo 5 > "/proc/$pid/clear_refs"; }
# generate N → prints the HTTP status
generate() {
  curl -s -o /dev/null -w '%{http_code}\n' --max-time 600 -X POST -H 'Content-Type: application/json' \
    -H "Authorization: Bearer $token" \
    -d "{\"data\":{\"deviceId\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"mode\":\"text\",\"images\":[],\"prompt\":\"a quiet lake among pine trees at dusk, view $1\",\"aspectRatio\":\"1:1\"}}" \
    "$base/lumora-local/europe-west1/generate"
}

resetPeak
for i in 1 2 3; do [ "$(generate "w$i")" = 200 ] || { echo "warm-up generation failed" >&2; cat "$work/err" >&2; exit 1; }; done
single_peak="$(kb VmHWM)"
sleep 1
idle="$(kb VmRSS)"

resetPeak
cpu0="$(cpums)"
start="$(date +%s%N)"
callers=()
for i in $(seq "$calls"); do generate "$i" > "$work/status.$i" & callers+=($!); done
wait "${callers[@]}" || true
end="$(date +%s%N)"
cpu="$(( $(cpums) - cpu0 ))"
burst_peak="$(kb VmHWM)"
after=()
for s in 1 2 3 4 5; do sleep 1; after+=("$(kb VmRSS)"); done
ok="$(cat "$work"/status.* | grep -c '^200$' || true)"
busy="$(cat "$work"/status.* | grep -c '^429$' || true)"
other=$(( calls - ok - busy ))
ms=$(( (end - start) / 1000000 ))

awk -v calls="$calls" -v cores="$(nproc)" -v idle="$idle" -v single="$single_peak" -v peak="$burst_peak" \
    -v after="${after[*]}" -v ok="$ok" -v busy="$busy" -v other="$other" -v ms="$ms" -v cpu="$cpu" 'BEGIN {
  printf "lumora-server, %d text-to-image generations at once, %d cores\n", calls, cores
  printf "  %-44s %8.1f MB\n", "resident when idle after warm-up", idle / 1024
  printf "  %-44s %8.1f MB\n", "peak, one at a time", single / 1024
  printf "  %-44s %8.1f MB\n", "peak during the burst", peak / 1024
  n = split(after, a, " "); line = ""
  for (i = 1; i <= n; ++i) line = line sprintf("%.0f ", a[i] / 1024)
  printf "  %-44s %sMB\n", "resident 1..5 s after the burst", line
  printf "  %-44s %8.2f×\n", "5 s after / idle", a[n] / idle
  printf "  %-44s %d ok, %d busy, %d other in %d ms: %.2f generations/s\n", "answers", ok, busy, other, ms, ok * 1000 / ms
  printf "  %-44s %8.0f ms\n", "server CPU time per generation", cpu / (ok > 0 ? ok : 1) }'
echo "burst_idle_kb=$idle burst_single_peak_kb=$single_peak burst_peak_kb=$burst_peak burst_after5_kb=${after[4]} burst_ok=$ok burst_busy=$busy burst_other=$other burst_ms=$ms burst_cpu_ms=$cpu"
[ "$other" = 0 ]
