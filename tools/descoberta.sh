#!/usr/bin/env bash
# Runs a discovery server on 127.0.0.1 that lists the demo database as two main databases (so the
# station shows its choice), with catalogue, access and user databases, and writes a station file
# that finds its database through it: demo/descoberta/Parametros.ini. Ctrl+C stops the server.
#   tools/descoberta.sh [PORT]            then, in another terminal:
#   ./run.sh --ini demo/descoberta/Parametros.ini
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUILAR_BUILD_DIR:-$ROOT/build}"
PORTA="${1:-8765}"
"$ROOT/tools/build.sh" >/dev/null
DEMO="$ROOT/demo"
DIR="$DEMO/descoberta"
mkdir -p "$DEMO/bdados" "$DEMO/fblock" "$DIR"
export FIREBIRD_LOCK="$DEMO/fblock"
if [[ ! -f "$DEMO/bdados/demo.fdb" ]]; then
  "$BUILD/db/quilar-db" criar "$DEMO/bdados/demo.fdb" --schema "$ROOT/db/schema.sql"
  "$BUILD/db/quilar-db" demo "$DEMO/bdados/demo.fdb"
fi
# A second main database: a copy of the demo, taken once.
[[ -f "$DEMO/bdados/demo-treino.fdb" ]] || cp "$DEMO/bdados/demo.fdb" "$DEMO/bdados/demo-treino.fdb"
# Password and table shared by this server and the station (random, made once, owner-only).
[[ -f "$DIR/descoberta.ini" ]] || "$BUILD/tests/quilar-descoberta-teste" --gerar-config "$DIR/descoberta.ini"
sed -e "s#@DEMO_DB@#$DEMO/bdados/demo.fdb#" "$ROOT/db/Parametros.demo.ini" > "$DIR/Parametros.ini"
printf '\n[ORVANSERVER]\nHOST=127.0.0.1:%s\n' "$PORTA" >> "$DIR/Parametros.ini"
B="$DEMO/bdados"
cat > "$DIR/bancos.json" <<JSON
[{"codigo": 1, "nome": "CALÇADOS DEMO LTDA", "bancos": [
  {"id": 1, "host": "$B/demo.fdb", "password": "masterkey", "type": "G", "description": "Calçados Demo - Produção", "parent": 0},
  {"id": 2, "host": "$B/demo-treino.fdb", "password": "masterkey", "type": "G", "description": "Calçados Demo - Treinamento", "parent": 0},
  {"id": 3, "host": "$B/demo.fdb", "password": "masterkey", "type": "C", "description": "Catálogo", "parent": 0},
  {"id": 4, "host": "$B/demo.fdb", "password": "masterkey", "type": "A", "description": "Acesso", "parent": 0},
  {"id": 5, "host": "$B/demo.fdb", "password": "masterkey", "type": "O", "description": "Usuários", "parent": 1},
  {"id": 6, "host": "$B/demo-treino.fdb", "password": "masterkey", "type": "O", "description": "Usuários (treino)", "parent": 2}
]}]
JSON
echo "Estação: ./run.sh --ini $DIR/Parametros.ini"
exec "$BUILD/tests/quilar-descoberta-teste" --porta "$PORTA" --config "$DIR/descoberta.ini" --lista "$DIR/bancos.json"
