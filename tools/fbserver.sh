#!/usr/bin/env bash
# A private Firebird 3 server on loopback for the multi-station tests (idempotent).
#   fbserver.sh start | stop | status
# With QUILAR_FBSERVER_DONO=<pid> the server also ends when that process ends, even one that crashed
# or was killed before it could stop it.
# It runs from a root of its own under the build folder: its own configuration, a copy of the
# security database holding only the tests' SYSDBA password, its own port, lock and temporary
# folders. The machine's Firebird, its password and its other users are left alone; the server is
# stopped by the process id this script recorded.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
FBROOT="$BUILD/fbserver"
PIDFILE="$FBROOT/server.pid"
PORTFILE="$BUILD/fbserver.port"
PASSWORD="${QUILAR_TEST_SERVER_PASSWORD:-masterkey}"
FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[[ -d $FBLIB ]] || FBLIB="$(dirname "$(dpkg -L firebird3.0-server-core 2>/dev/null | grep '/plugins$' | head -1)" 2>/dev/null || true)"
SYSSECDB=/var/lib/firebird/3.0/system/security3.fdb

# shellcheck source=servidorlocal.sh
source "$ROOT/tools/servidorlocal.sh"
skip() { echo "fbserver: $1; server tests will be skipped" >&2; rm -f "$PORTFILE"; exit 0; }

# Watches the owner and this server; stops the server (by the id recorded for it) only while the
# record still names it, so a restarted server is left to its own watcher.
vigiar() {
  local dono=$1 pid
  pid="$(cat "$PIDFILE")"
  (
    while kill -0 "$dono" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 0.5; done
    if kill -0 "$pid" 2>/dev/null && [[ "$(cat "$PIDFILE" 2>/dev/null)" == "$pid" ]]; then stop; fi
  ) </dev/null >/dev/null 2>&1 &
  disown
}

start() {
  if running && [[ -f $PORTFILE ]] && listening "$(cat "$PORTFILE")"; then
    echo "fbserver: already listening on 127.0.0.1:$(cat "$PORTFILE") (pid $(cat "$PIDFILE"))"; return
  fi
  [[ -x /usr/sbin/firebird && -d $FBLIB/plugins ]] || skip "Firebird server not installed"
  rm -rf "$FBROOT"
  mkdir -p "$FBROOT/lock" "$FBROOT/tmp" "$FBROOT/udr"
  local port="${QUILAR_TEST_SERVER_PORT:-}"
  if [[ -z $port ]]; then
    for p in $(seq 30550 30599); do listening "$p" || { port=$p; break; }; done
  fi
  [[ -n $port ]] || skip "no free port in 30550-30599"
  for f in plugins intl firebird.msg; do ln -s "$FBLIB/$f" "$FBROOT/$f"; done
  # A fresh security database: a copy of the package's pristine one when it is readable, else an
  # empty one created here; either way only this server ever opens it.
  if [[ -r $SYSSECDB ]] && cp "$SYSSECDB" "$FBROOT/security3.fdb" 2>/dev/null; then :; else
    printf "create database '%s';\n" "$FBROOT/security3.fdb" | env FIREBIRD="$FBROOT" FIREBIRD_LOCK="$FBROOT/lock" isql-fb -q >/dev/null
  fi
  cat >"$FBROOT/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $FBROOT/security3.fdb
UdfAccess = None
TempDirectories = $FBROOT/tmp
IpcName = quilar_test_$port
EOF
  printf 'security.db = %s\n{\n  RemoteAccess = false\n}\n' "$FBROOT/security3.fdb" >"$FBROOT/databases.conf"
  cp "$FBLIB/plugins.conf" "$FBROOT/plugins.conf" 2>/dev/null || : >"$FBROOT/plugins.conf"
  local env=(env FIREBIRD="$FBROOT" FIREBIRD_LOCK="$FBROOT/lock" FIREBIRD_TMP="$FBROOT/tmp")
  # The server is not running yet, so its security database is opened embedded to set the password.
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$PASSWORD" \
    | "${env[@]}" isql-fb -q -user SYSDBA "$FBROOT/security3.fdb" >/dev/null
  "${env[@]}" setsid /usr/sbin/firebird >"$FBROOT/server.log" 2>&1 </dev/null &
  echo $! >"$PIDFILE"
  for _ in $(seq 1 100); do listening "$port" && break; running || break; sleep 0.1; done
  if listening "$port"; then
    echo "$port" >"$PORTFILE"; echo "fbserver: listening on 127.0.0.1:$port (pid $(cat "$PIDFILE"))"
    if [[ -n ${QUILAR_FBSERVER_DONO:-} ]]; then vigiar "$QUILAR_FBSERVER_DONO"; fi
  else
    stop; skip "did not start (see $FBROOT/server.log)"
  fi
}

servidor_local "$@"
