#!/usr/bin/env bash
# The app's own client (lumora-cli generate) against the platform's official Auth and Functions emulators
# (npm "firebase-tools") and a strict stand-in "generate" callable (index.js). The documents come from a
# lumora-server started beside them for documents only: its "config/app" lists no extensions
# (bundle.json), as a document store in front of a hosted function would. The npm packages are
# installed once from package-lock.json into INSTALL_DIR; after that the test needs no network. Only
# loopback ports; the emulators run in their own process group, which is stopped on exit. Skipped (77)
# when Node 20+ or the packages cannot be had.
# Usage: run-emulator-test.sh INSTALL_DIR LUMORA_SERVER LUMORA_CLI
set -euo pipefail
dir="$1"; server="$2"; cli="$3"
here="$(cd "$(dirname "$0")" && pwd)"

major="$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)"
if [ "$major" -lt 20 ]; then
  echo "Node.js 20 or later is needed for the emulators (found ${major}); skipping" >&2
  exit 77
fi
mkdir -p "$dir"
# Installed once per lock file: the copy beside the packages is written only after a complete install.
if ! cmp -s "$here/package-lock.json" "$dir/installed-lock.json"; then
  rm -f "$dir/installed-lock.json"
  cp "$here/package.json" "$here/package-lock.json" "$dir/"
  # Without install scripts: the one that matters would compile an optional native module for hosting
  # (re2) from source when its prebuilt download is not at hand; the emulators used here do without it.
  if ! (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >"$dir/npm.log" 2>&1); then
    echo "the emulator packages could not be installed (see $dir/npm.log); skipping" >&2
    exit 77
  fi
  cp "$here/package-lock.json" "$dir/installed-lock.json"
fi
cp "$here/index.js" "$dir/index.js"
rm -f "$dir/calls.log"

work="$(mktemp -d /tmp/lumora-emulators-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Free loopback ports, asked of the system.
read -r documents auth functions hub logging < <(node -e '
  const net = require("net");
  const take = () => new Promise((resolve) => { const s = net.createServer(); s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); }); });
  (async () => { const ports = []; for (let i = 0; i < 5; i++) ports.push(await take()); console.log(ports.join(" ")); })();')

# The documents: lumora-server with the test's bundle, under the emulators' project id ("demo-" projects
# need neither credentials nor network).
"$server" seed --project demo-lumora --data "$work/server" "$here/bundle.json" >/dev/null
setsid "$server" serve --host 127.0.0.1 --port "$documents" --project demo-lumora --data "$work/server" \
  >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
for _ in $(seq 1 300); do
  grep -q "listening on" "$work/server.out" && break
  sleep 0.1
done
grep -q "listening on" "$work/server.out" || { echo "lumora-server did not start" >&2; cat "$work/server.err" >&2; exit 1; }

cat >"$dir/firebase.json" <<JSON
{
  "functions": [{ "source": ".", "codebase": "default",
                  "ignore": ["node_modules", "calls.log", "firebase.json", "npm.log", "installed-lock.json", "*.local"] }],
  "emulators": {
    "singleProjectMode": true,
    "auth": { "host": "127.0.0.1", "port": $auth },
    "functions": { "host": "127.0.0.1", "port": $functions },
    "hub": { "host": "127.0.0.1", "port": $hub },
    "logging": { "host": "127.0.0.1", "port": $logging },
    "ui": { "enabled": false }
  }
}
JSON

cat >"$work/backend.json" <<JSON
{
  "projectId": "demo-lumora",
  "apiKey": "demo-api-key",
  "appId": "1:000000000000:web:demo-lumora",
  "region": "europe-west1",
  "documentsUrl": "http://127.0.0.1:$documents",
  "authUrl": "http://127.0.0.1:$auth/identitytoolkit.googleapis.com",
  "tokenUrl": "http://127.0.0.1:$auth/securetoken.googleapis.com",
  "functionsUrl": "http://127.0.0.1:$functions/{project}/{region}/{name}",
  "attestUrl": "http://127.0.0.1:$documents",
  "analyticsUrl": "http://127.0.0.1:$documents",
  "analyticsApiSecret": "demo-secret",
  "attestDebugToken": "demo-debug-token"
}
JSON

export HOME="$work/home" NO_UPDATE_NOTIFIER=1 FIREBASE_CLI_DISABLE_UPDATE_CHECK=true CI=1
mkdir -p "$HOME"
cd "$dir"
setsid ./node_modules/.bin/firebase emulators:exec --only auth,functions --project demo-lumora \
  "node '$here/cli-cases.cjs' '$cli' '$work' '$dir/calls.log' '$here/../fixtures'" &
pids+=($!)
wait "${pids[-1]}"
