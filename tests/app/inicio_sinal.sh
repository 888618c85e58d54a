#!/usr/bin/env bash
# The station as a service manager sees it when its station file or database cannot be used: the
# reason on stderr, the error box open, and SIGTERM (a shutdown) ending it with exit code 1.
#   inicio_sinal.sh BUILD_DIR
set -uo pipefail
BUILD="$1"
QUILAR="$BUILD/src/app/quilar"
TMP="$(mktemp -d)"
PID=""
trap '[[ -n $PID ]] && kill -9 "$PID" 2>/dev/null; rm -rf "$TMP"' EXIT
mkdir -p "$TMP/fblock"
falhas=0

caso() { # nome conteúdo-do-ini texto-esperado-no-stderr
  local nome="$1" ini="$2" texto="$3"
  printf '%b' "$ini" >"$TMP/Parametros.ini"
  : >"$TMP/err"
  env QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK="$TMP/fblock" HOME="$TMP" \
    "$QUILAR" --ini "$TMP/Parametros.ini" >"$TMP/out" 2>"$TMP/err" &
  PID=$!
  # The reason is written just before the box opens.
  for _ in $(seq 1 200); do grep -qF -- "$texto" "$TMP/err" && break; kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  if ! grep -qF -- "$texto" "$TMP/err"; then
    echo "FALHOU: $nome: '$texto' ausente de stderr:"; cat "$TMP/err"; falhas=$((falhas + 1)); kill -9 "$PID"; PID=""; return
  fi
  sleep 0.5
  if ! kill -0 "$PID" 2>/dev/null; then
    echo "FALHOU: $nome: terminou sem esperar a caixa"; falhas=$((falhas + 1)); PID=""; return
  fi
  kill -TERM "$PID"
  for _ in $(seq 1 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$PID" 2>/dev/null; then
    echo "FALHOU: $nome: SIGTERM ignorado com a caixa de erro aberta"; falhas=$((falhas + 1)); kill -9 "$PID"; PID=""; return
  fi
  wait "$PID"; local rc=$?
  PID=""
  if [[ $rc -ne 1 ]]; then echo "FALHOU: $nome: código $rc, esperado 1"; falhas=$((falhas + 1)); return; fi
  echo "ok: $nome"
}

DEVART='[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n'
caso "banco inexistente" "${DEVART}[Paths]\nDB=$TMP/nada.fdb\n" "quilar: Não foi possível abrir o banco de dados. Banco: $TMP/nada.fdb"
caso "banco não configurado" "[Paths]\nDB=$TMP/nada.fdb\n" "quilar: Banco de dados não configurado no arquivo INI"
caso "sem Paths" "${DEVART}" "Falta a chave DB da seção [Paths]."
exit $((falhas > 0))
