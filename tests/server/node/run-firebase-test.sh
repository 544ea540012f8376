#!/usr/bin/env bash
# Installs the platform's official JavaScript client (npm "firebase" 12.x) once into the build directory,
# then runs firebase-client.cjs against a lumora-server it starts itself.
# Usage: run-firebase-test.sh INSTALL_DIR LUMORA_SERVER_BINARY SCRIPT
set -euo pipefail
dir="$1"; server="$2"; script="$3"
root="$(cd "$(dirname "$0")/../../.." && pwd)"
if [ ! -f "$dir/node_modules/firebase/package.json" ]; then
  mkdir -p "$dir"
  if ! npm install --prefix "$dir" firebase@12 --no-audit --no-fund --loglevel=error >"$dir/npm.log" 2>&1; then
    echo "firebase@12 could not be installed (see $dir/npm.log); skipping" >&2
    exit 77
  fi
fi
exec node "$script" "$dir" "$server" "$root/resources/demo-bundle.json"
