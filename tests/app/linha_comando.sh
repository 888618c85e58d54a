#!/usr/bin/env bash
# The programs' command lines as a shell or a service sees them: no display, no database, no
# station file. Each row: program, arguments, expected exit code, text expected on stdout or stderr.
#   linha_comando.sh BUILD_DIR
set -uo pipefail
BUILD="$1"
QUILAR="$BUILD/src/app/quilar"
VERSAO="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
falhas=0

# Nothing of a display: a program that reaches for one fails here instead of answering.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$TMP" timeout 20 "$@" >"$TMP/out" 2>"$TMP/err"; }

confere() { # codigo onde texto -- programa args...
  local codigo="$1" onde="$2" texto="$3"; shift 4
  run "$@"; local rc=$?
  local arquivo="$TMP/$onde"
  if [[ $rc -ne $codigo ]]; then
    echo "FALHOU: $* -> código $rc, esperado $codigo"; cat "$TMP/out" "$TMP/err"; falhas=$((falhas + 1)); return
  fi
  if ! grep -qF -- "$texto" "$arquivo"; then
    echo "FALHOU: $* -> '$texto' ausente de $onde:"; cat "$arquivo"; falhas=$((falhas + 1)); return
  fi
  # An error is one line on stderr and nothing on stdout.
  if [[ $codigo -eq 2 ]] && { [[ $(wc -l <"$TMP/err") -ne 1 ]] || [[ -s $TMP/out ]]; }; then
    echo "FALHOU: $* -> o erro não é uma linha só em stderr:"; cat "$TMP/out" "$TMP/err"; falhas=$((falhas + 1)); return
  fi
  echo "ok: $* -> $rc"
}

confere 0 out "--ini <ARQUIVO>" -- "$QUILAR" --help
confere 0 out "Uso: quilar" -- "$QUILAR" -h
confere 0 out "quilar $VERSAO (commit " -- "$QUILAR" --version
confere 2 err "opção desconhecida: --bogus" -- "$QUILAR" --bogus
confere 2 err "falta o valor de --ini" -- "$QUILAR" --ini
confere 2 err "argumento inesperado: sobra" -- "$QUILAR" sobra

# The commit printed is the one the tree was built from (when built from a git checkout).
if commit="$(git -C "$(dirname "$0")" rev-parse --short=12 HEAD 2>/dev/null)"; then
  confere 0 out "(commit $commit" -- "$QUILAR" --version
fi

[[ $falhas -eq 0 ]] || { echo "$falhas falha(s)"; exit 1; }
