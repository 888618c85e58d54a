#!/usr/bin/env bash
# The programs' command lines as a shell or a service sees them: no display, no database, no
# station file. Each row: program, arguments, expected exit code, text expected on stdout or stderr.
#   linha_comando.sh BUILD_DIR
set -uo pipefail
BUILD="$1"
QUILAR="$BUILD/src/app/quilar"
DB="$BUILD/db/quilar-db"
VERSAO="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
falhas=0

# Nothing of a display: a program that reaches for one fails here instead of answering.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR HOME="$TMP" timeout 20 "$@" >"$TMP/out" 2>"$TMP/err"; }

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
  if [[ $codigo -ne 0 ]] && { [[ $(wc -l <"$TMP/err") -ne 1 ]] || [[ -s $TMP/out ]]; }; then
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
confere 0 out "--sem-tela" -- "$QUILAR" --sem-tela --help

confere 0 out "criar BANCO" -- "$DB" --help
confere 0 out "quilar-db $VERSAO (commit " -- "$DB" --version
confere 2 err "falta o comando" -- "$DB"
confere 2 err "comando desconhecido: apagar" -- "$DB" apagar
for cmd in criar demo postings codigos papel usuario senha-suporte etiquetas; do
  confere 0 out "Uso: quilar-db $cmd [opções]" -- "$DB" "$cmd" --help
done
confere 0 out "--schema <ARQUIVO>" -- "$DB" criar --help
confere 2 err "quilar-db criar: faltam argumentos: BANCO" -- "$DB" criar
confere 2 err "argumento inesperado: b.fdb" -- "$DB" criar "$TMP/a.fdb" b.fdb
confere 2 err "opção desconhecida: --rapida" -- "$DB" criar "$TMP/a.fdb" --rapida
confere 2 err "falta o valor de --schema" -- "$DB" criar "$TMP/a.fdb" --schema
confere 2 err "N deve ser um número: dez" -- "$DB" postings "$TMP/a.fdb" dez
confere 2 err "--postings espera um número: -3" -- "$DB" demo "$TMP/a.fdb" --postings=-3
confere 2 err "nome de usuário inválido" -- "$DB" usuario "$TMP/a.fdb" "um nome"
confere 2 err "nome de usuário inválido" -- "$DB" usuario "$TMP/a.fdb" SYSDBA
confere 1 err "quilar-db codigos: banco não existe: $TMP/nada.fdb" -- "$DB" codigos "$TMP/nada.fdb"
confere 1 err "banco não existe: $TMP/nada.fdb" -- "$DB" papel "$TMP/nada.fdb"
confere 1 err "quilar-db etiquetas: banco não existe: $TMP/nada.fdb" -- "$DB" etiquetas "$TMP/nada.fdb" "$TMP/c.pdf"
confere 2 err "faltam argumentos: BANCO ARQUIVO.pdf" -- "$DB" etiquetas "$TMP/nada.fdb"
confere 1 err "schema ausente: $TMP/nada.sql" -- "$DB" criar "$TMP/a.fdb" --schema "$TMP/nada.sql"
for f in a.fdb c.pdf; do [[ ! -e $TMP/$f ]] || { echo "FALHOU: um comando recusado criou $TMP/$f"; falhas=$((falhas + 1)); }; done

# The commit printed is the one the tree was built from (when built from a git checkout).
if commit="$(git -C "$(dirname "$0")" rev-parse --short=12 HEAD 2>/dev/null)"; then
  confere 0 out "(commit $commit" -- "$QUILAR" --version
fi

[[ $falhas -eq 0 ]] || { echo "$falhas falha(s)"; exit 1; }
