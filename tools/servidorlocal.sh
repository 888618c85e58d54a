# Shared by the private loopback servers' scripts (fbserver.sh, redmine.sh), sourced after they set
# PIDFILE and PORTFILE; each defines its own start and ends with `servidor_local "$@"`.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
running() { [[ -f $PIDFILE ]] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null; }

# Only the process this script started, by the id it recorded: asked first, forced after 5 s.
stop() {
  if running; then
    local pid; pid="$(cat "$PIDFILE")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$PIDFILE" "$PORTFILE"
}

servidor_local() {
  case "${1:-start}" in
  start) start ;;
  stop) stop ;;
  status) if running; then echo "running, pid $(cat "$PIDFILE"), port $(cat "$PORTFILE" 2>/dev/null)"; else echo "stopped"; exit 1; fi ;;
  *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
  esac
}
