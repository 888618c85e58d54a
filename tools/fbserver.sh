#!/usr/bin/env bash
# Starts a Firebird 3 server on loopback for the multi-station tests (idempotent).
# The administrator password is the one the tests' station file selects by default (CHAVE=1).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
PORT=3050
PASSWORD="${QUILAR_TEST_SERVER_PASSWORD:-masterkey}"
SECDB=/var/lib/firebird/3.0/system/security3.fdb

listening() { (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null; }

case "${1:-start}" in
start)
  mkdir -p "$BUILD"
  if listening; then
    # Someone else's server: use it only when it accepts the tests' credentials.
    probe="/tmp/quilar-probe-$$.fdb"
    if printf "CREATE DATABASE '127.0.0.1/%s:%s' USER 'SYSDBA' PASSWORD '%s';\nDROP DATABASE;\n" "$PORT" "$probe" "$PASSWORD" \
        | isql-fb -q >/dev/null 2>&1; then
      echo "$PORT" > "$BUILD/fbserver.port"
    else
      echo "fbserver: a server on $PORT refuses the test credentials; server tests will be skipped" >&2
      rm -f "$BUILD/fbserver.port"
    fi
    exit 0
  fi
  if [[ ! -x /usr/sbin/firebird || ! -f "$SECDB" ]]; then
    echo "fbserver: Firebird server not installed; server tests will be skipped" >&2
    rm -f "$BUILD/fbserver.port"; exit 0
  fi
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  # The server is down, so the security database may be opened embedded to set the password.
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$PASSWORD" \
    | $SUDO env FIREBIRD_LOCK= isql-fb -q -user SYSDBA "$SECDB" >/dev/null
  $SUDO mkdir -p /run/firebird3.0 /tmp/firebird 2>/dev/null || true
  $SUDO sh -c "setsid /usr/sbin/firebird >'$BUILD/fbserver.log' 2>&1 < /dev/null &"
  for _ in $(seq 1 50); do listening && break; sleep 0.1; done
  if listening; then echo "$PORT" > "$BUILD/fbserver.port"; echo "fbserver: listening on 127.0.0.1:$PORT";
  else echo "fbserver: did not start (see $BUILD/fbserver.log); server tests will be skipped" >&2; rm -f "$BUILD/fbserver.port"; fi
  ;;
stop)
  pkill -x firebird || true
  ;;
esac
