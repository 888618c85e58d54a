#!/usr/bin/env bash
# A private Redmine (Debian's redmine package, SQLite) on loopback for the ticket tests (idempotent).
#   redmine.sh start | stop | status
# Everything lives under the build folder: a Rails root made of links to the package's code with a
# configuration of its own, one instance whose database is a fresh copy of a template migrated and
# seeded once (tools/redmine-seed.rb), its own port. The package's own instance is left alone; the
# server is stopped by the process id this script recorded.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
PKG=/usr/share/redmine
RM="$BUILD/redmine"
APP="$RM/app"
INST="$APP/instances/quilar"
TEMPLATE="$RM/template.sqlite3"
STAMP="$RM/template.stamp"
PIDFILE="$RM/server.pid"
PORTFILE="$BUILD/redmine.port"
SEED="$ROOT/tools/redmine-seed.rb"

# shellcheck source=servidorlocal.sh
source "$ROOT/tools/servidorlocal.sh"
skip() { echo "redmine: $1; ticket-server tests will be skipped" >&2; rm -f "$PORTFILE"; exit 0; }

# The Rails root: links to the package's code; the small boot files are copied so that the
# application's root is this folder and its instances folder is ours.
make_app() {
  rm -rf "$APP"
  mkdir -p "$APP/config" "$INST/config" "$INST/files" "$INST/log" "$INST/tmp" "$INST/public"
  local e n
  for e in "$PKG"/*; do
    n="$(basename "$e")"
    case $n in config | instances | Gemfile.lock) ;; Gemfile) cp "$e" "$APP/$n" ;; *) ln -s "$e" "$APP/$n" ;; esac
  done
  for e in "$PKG"/config/*; do
    n="$(basename "$e")"
    case $n in database.yml) ;; *.rb) cp "$e" "$APP/config/$n" ;; *) ln -s "$e" "$APP/config/$n" ;; esac
  done
  ln -s ../instances/quilar/config/database.yml "$APP/config/database.yml"
  printf 'production:\n  adapter: sqlite3\n  database: %s\n  encoding: utf8\n  timeout: 10000\n' "$1" >"$INST/config/database.yml"
  head -c 48 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$INST/config/secret_key.txt"
}

rails_env() { env -C "$APP" RAILS_ENV=production REDMINE_INSTANCE=quilar "$@"; }

template() {
  local want have=""
  want="$(cat "$SEED" "$PKG/Gemfile" /usr/share/doc/redmine/changelog.Debian.gz 2>/dev/null | md5sum | cut -c1-32)"
  [[ -f $STAMP ]] && have="$(cat "$STAMP")"
  [[ -f $TEMPLATE && $want == "$have" ]] && return 0
  echo "redmine: building the test database (once per build folder)"
  rm -f "$TEMPLATE" "$STAMP"
  make_app "$TEMPLATE.tmp"
  rm -f "$TEMPLATE.tmp"
  rails_env bin/rake db:migrate >"$RM/template.log" 2>&1 || return 1
  rails_env bin/rails runner "$SEED" >>"$RM/template.log" 2>&1 || return 1
  mv "$TEMPLATE.tmp" "$TEMPLATE"
  echo "$want" >"$STAMP"
}

start() {
  if running && [[ -f $PORTFILE ]] && listening "$(cat "$PORTFILE")"; then
    echo "redmine: already listening on 127.0.0.1:$(cat "$PORTFILE") (pid $(cat "$PIDFILE"))"; return
  fi
  [[ -d $PKG/app && -x /usr/bin/thin ]] || skip "the redmine, redmine-sqlite and thin packages are not installed"
  mkdir -p "$RM"
  template || skip "the test database could not be built (see $RM/template.log)"
  make_app "$INST/db.sqlite3"
  cp "$TEMPLATE" "$INST/db.sqlite3"
  local port="${QUILAR_TEST_REDMINE_PORT:-}"
  if [[ -z $port ]]; then
    for p in $(seq 30600 30649); do listening "$p" || { port=$p; break; }; done
  fi
  [[ -n $port ]] || skip "no free port in 30600-30649"
  rm -f "$PIDFILE"
  # Thin detaches itself and writes its own process id.
  rails_env thin start -d -P "$PIDFILE" -l "$RM/server.log" -R config.ru -e production -a 127.0.0.1 -p "$port" \
    >"$RM/start.log" 2>&1 </dev/null || skip "thin did not start (see $RM/start.log)"
  for _ in $(seq 1 600); do
    listening "$port" && break
    [[ -f $PIDFILE ]] && ! running && break
    sleep 0.1
  done
  if listening "$port"; then
    echo "$port" >"$PORTFILE"; echo "redmine: listening on 127.0.0.1:$port (pid $(cat "$PIDFILE"))"
  else
    stop; skip "did not start (see $RM/server.log)"
  fi
}

servidor_local "$@"
