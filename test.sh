#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/tools/install-deps.sh"
"$ROOT/tools/build.sh"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
# The multi-station path is proven against a private Firebird server on loopback, stopped at the end.
QUILAR_FBSERVER_DONO=$$ "$ROOT/tools/fbserver.sh" start
trap '"$ROOT/tools/fbserver.sh" stop; "$ROOT/tools/redmine.sh" stop' EXIT
if [[ -f "$BUILD/fbserver.port" ]]; then export QUILAR_TEST_SERVER="127.0.0.1/$(cat "$BUILD/fbserver.port")"; fi
# The ticket windows are proven against a private Redmine on loopback, stopped at the end.
"$ROOT/tools/redmine.sh" start
if [[ -f "$BUILD/redmine.port" ]]; then export QUILAR_TEST_REDMINE="http://127.0.0.1:$(cat "$BUILD/redmine.port")"; fi
export FIREBIRD_LOCK="$BUILD/tests/fblock"
mkdir -p "$FIREBIRD_LOCK"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
