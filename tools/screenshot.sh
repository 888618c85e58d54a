#!/usr/bin/env bash
# Takes docs/screenshot.png: the main frame with a sample child window and a minimised-window
# placeholder, as the station shows it on a Linux desktop (Xvfb + openbox, captured with import).
# Usage: tools/screenshot.sh [output.png]    (QUILAR_BUILD_DIR selects the build folder)
#        tools/screenshot.sh --janelas        the other pictures of docs/, saved by the window tests
#          that show them (QUILAR_CAPTURAS): report chooser, preview and designer, parameter editor,
#          update log, and the ticket windows when the private Redmine runs (tools/redmine.sh start)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"

if [[ ${1:-} == --janelas ]]; then
  [[ -f "$BUILD/build.ninja" ]] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$BUILD"
  export QUILAR_CAPTURAS="$ROOT/docs" QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK="$BUILD/tests/fblock"
  mkdir -p "$FIREBIRD_LOCK"
  T="$BUILD/tests"
  "$T/tst_relatorios" escolhaVisualizaEVoltaAteFecharPelaJanela desenhoSalvaPadraoComoNovoEOrdenaPelaVisualizacao
  "$T/tst_parametrosformulario" listaDaTelaDePostagemComSeusValores
  "$T/tst_logatuaplic" versoesNovasEmVermelho
  if [[ -f "$BUILD/redmine.port" ]]; then
    export QUILAR_TEST_REDMINE="http://127.0.0.1:$(cat "$BUILD/redmine.port")"
    for t in tst_pesqredmine tst_cadredmine tst_redmineinterno; do "$T/$t"; done
  else
    echo "no private Redmine running: ticket windows not taken" >&2
  fi
  echo "wrote the window pictures into $QUILAR_CAPTURAS"
  exit 0
fi
OUT="${1:-$ROOT/docs/screenshot.png}"
GEOMETRY="${QUILAR_SCREENSHOT_GEOMETRY:-1280x800}"

for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (run tools/install-deps.sh)" >&2; exit 1; }
done
if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" --target quilar

# A free display number.
DISP=""
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then DISP=":$n"; break; fi
done
[[ -n "$DISP" ]] || { echo "no free X display" >&2; exit 1; }

PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

Xvfb "$DISP" -screen 0 "${GEOMETRY}x24" -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X${DISP#:} ]] && break; sleep 0.1; done
export DISPLAY="$DISP"
# A window manager gives the frame its title bar and maximised state; without one the frame
# still shows, just undecorated.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  PIDS+=($!)
  sleep 1
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
QT_QPA_PLATFORM=xcb "$BUILD/src/app/quilar" --demo >/dev/null 2>&1 &
PIDS+=($!)
sleep 3
mkdir -p "$(dirname "$OUT")"
import -window root "$OUT"
echo "wrote $OUT"
