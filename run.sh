#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database if absent and starts the station on it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/tools/install-deps.sh"
"$ROOT/tools/build.sh"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
DEMO="$ROOT/demo"
mkdir -p "$DEMO/bdados" "$DEMO/fblock"
export FIREBIRD_LOCK="$DEMO/fblock"
if [[ ! -f "$DEMO/bdados/demo.fdb" ]]; then
  "$BUILD/db/quilar-db" criar "$DEMO/bdados/demo.fdb" --schema "$ROOT/db/schema.sql"
  "$BUILD/db/quilar-db" demo "$DEMO/bdados/demo.fdb"
fi
if [[ ! -f "$DEMO/Parametros.ini" ]]; then
  cp "$ROOT/db/Parametros.demo.ini" "$DEMO/Parametros.ini"
  sed -i "s#@DEMO_DB@#$DEMO/bdados/demo.fdb#" "$DEMO/Parametros.ini"
fi
"$BUILD/db/quilar-db" codigos "$DEMO/bdados/demo.fdb" || true
# A station file given on the command line (--ini FILE) replaces the demo's.
INI=(--ini "$DEMO/Parametros.ini")
for a in "$@"; do [[ "$a" == --ini || "$a" == --ini=* ]] && INI=(); done
exec "$BUILD/src/app/quilar" "${INI[@]}" "$@"
