#!/usr/bin/env bash
# A private server started for an owner process ends when the owner dies without stopping it, and
# one stopped normally leaves no watcher behind. Skips (77) without a Firebird server.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/fbserver-dono.XXXXXX")"
dono=""
limpar() {
  [[ -n $dono ]] && kill "$dono" 2>/dev/null || true
  QUILAR_BUILD_DIR="$DIR" "$ROOT/tools/fbserver.sh" stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap limpar EXIT
[[ -x /usr/sbin/firebird ]] || { echo "no Firebird server"; exit 77; }
export QUILAR_BUILD_DIR="$DIR"

esperar_fim() { for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }

# 1. The owner is killed (no chance to stop anything): the server follows.
sleep 600 & dono=$!
QUILAR_FBSERVER_DONO=$dono "$ROOT/tools/fbserver.sh" start >/dev/null
[[ -f $DIR/fbserver.port ]] || { echo "no Firebird server started"; exit 77; }
servidor="$(cat "$DIR/fbserver/server.pid")"
kill -0 "$servidor"
sleep 1.2
kill -0 "$servidor" || { echo "FAIL: the server ended while its owner lives"; exit 1; }
kill -9 "$dono"; wait "$dono" 2>/dev/null || true; dono=""
esperar_fim "$servidor" || { echo "FAIL: server $servidor outlived its owner"; exit 1; }
for _ in $(seq 1 20); do [[ -f $DIR/fbserver/server.pid ]] || break; sleep 0.1; done
[[ ! -f $DIR/fbserver/server.pid ]] || { echo "FAIL: the server's record was left behind"; exit 1; }

# 2. Stopped by the script while the owner lives, then started again: the first watcher must not
#    stop the second server (started without an owner) when the owner dies later.
sleep 600 & dono=$!
QUILAR_FBSERVER_DONO=$dono "$ROOT/tools/fbserver.sh" start >/dev/null
primeiro="$(cat "$DIR/fbserver/server.pid")"
"$ROOT/tools/fbserver.sh" stop
esperar_fim "$primeiro"
"$ROOT/tools/fbserver.sh" start >/dev/null # no owner: runs until stopped
segundo="$(cat "$DIR/fbserver/server.pid")"
kill -9 "$dono"; wait "$dono" 2>/dev/null || true; dono=""
sleep 1.5
kill -0 "$segundo" || { echo "FAIL: a server without owner was stopped by an old watcher"; exit 1; }
echo ok
