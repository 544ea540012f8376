#!/usr/bin/env bash
# Installs the platform's official JavaScript client (npm "firebase" 12.x) once into the build directory,
# then runs firebase-client.cjs against a lumora-server it starts itself; with ENGINE "postgresql", on a
# throwaway PostgreSQL cluster (skipped, 77, when PostgreSQL cannot run here).
# Usage: run-firebase-test.sh INSTALL_DIR LUMORA_SERVER_BINARY SCRIPT [sqlite|postgresql]
set -euo pipefail
dir="$1"; server="$2"; script="$3"; engine="${4:-sqlite}"
root="$(cd "$(dirname "$0")/../../.." && pwd)"
if [ ! -f "$dir/node_modules/firebase/package.json" ]; then
  mkdir -p "$dir"
  if ! npm install --prefix "$dir" firebase@12 --no-audit --no-fund --loglevel=error >"$dir/npm.log" 2>&1; then
    echo "firebase@12 could not be installed (see $dir/npm.log); skipping" >&2
    exit 77
  fi
fi
if [ "$engine" = postgresql ]; then
  pg="$(mktemp -d /tmp/lumora-pg-XXXXXX)"
  trap '"$root/tests/common/pg-cluster.sh" stop "$pg"; rm -rf "$pg"' EXIT
  LUMORA_DATABASE="$("$root/tests/common/pg-cluster.sh" start "$pg")" || exit 77
  export LUMORA_DATABASE
  node "$script" "$dir" "$server" "$root/resources/demo-bundle.json"
  exit
fi
exec node "$script" "$dir" "$server" "$root/resources/demo-bundle.json"
