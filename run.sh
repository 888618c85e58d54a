#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database if absent and starts the station on it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  cat <<'AJUDA'
Uso: ./run.sh [opções da estação]
Instala o que falta (apt-get), compila em build/, cria o banco de demonstração demo/bdados/demo.fdb
se ainda não existe (com o seu Parametros.ini em demo/), mostra códigos de barras de exemplo e abre
a estação nesse banco. Grava também demo/codigos-demonstracao.pdf, os códigos da demonstração como
códigos de barras para imprimir e ler com um leitor.

Opções passadas à estação (build/src/app/quilar), depois de --ini demo/Parametros.ini:
  --demo           Mostra as janelas com dados de exemplo, sem banco de dados.
  --ini ARQUIVO    Outro arquivo de configuração da estação (vale o último --ini).
  --sem-tela       Sem janela: lê um código por linha da entrada padrão e escreve uma linha JSON
                   por leitura (ex.: echo 100010500010000 | ./run.sh --sem-tela).
  --version        Mostra a versão e o commit do programa.
  -platform NOME   Opções do Qt, como -platform offscreen ou -style fusion.
Variáveis: QUILAR_BUILD_DIR (pasta de build), QT_LOGGING_RULES (depuração por área, ex.
"quilar.banco.debug=true"). O registro fica em ~/.local/state/quilar/quilar.log.
AJUDA
  exit 0
fi
"$ROOT/tools/install-deps.sh"
"$ROOT/tools/build.sh"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
DEMO="$ROOT/demo"
mkdir -p "$DEMO/bdados" "$DEMO/fblock"
export FIREBIRD_LOCK="$DEMO/fblock"
if [[ ! -f "$DEMO/bdados/demo.fdb" ]]; then
  "$BUILD/db/quilar-db" criar "$DEMO/bdados/demo.fdb" --schema "$ROOT/db/schema.sql"
  "$BUILD/db/quilar-db" demo "$DEMO/bdados/demo.fdb"
else
  # A demo database made by an older build gets what the schema added since.
  ATUALIZADO=$("$BUILD/db/quilar-db" atualizar "$DEMO/bdados/demo.fdb" --schema "$ROOT/db/schema.sql")
  grep -v "já está atualizado" <<<"$ATUALIZADO" || true
fi
if [[ ! -f "$DEMO/Parametros.ini" ]]; then
  cp "$ROOT/db/Parametros.demo.ini" "$DEMO/Parametros.ini"
  sed -i "s#@DEMO_DB@#$DEMO/bdados/demo.fdb#" "$DEMO/Parametros.ini"
fi
"$BUILD/db/quilar-db" codigos "$DEMO/bdados/demo.fdb" || true
# The same codes as bar codes, to print and read with a real reader.
if "$BUILD/db/quilar-db" etiquetas "$DEMO/bdados/demo.fdb" "$DEMO/codigos-demonstracao.pdf" >/dev/null 2>&1; then
  echo "Códigos de barras para imprimir: $DEMO/codigos-demonstracao.pdf"
fi
# A station file given on the command line (--ini FILE) replaces the demo's.
INI=(--ini "$DEMO/Parametros.ini")
for a in "$@"; do [[ "$a" == --ini || "$a" == --ini=* ]] && INI=(); done
exec "$BUILD/src/app/quilar" "${INI[@]}" "$@"
