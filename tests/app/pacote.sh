#!/usr/bin/env bash
# The Debian package as IT installs it: built by CPack from the build folder (no rebuild), its
# files and dependencies listed, unpacked into a temporary root (no root needed), and the unpacked
# programs run: quilar --version, and quilar-db creating a database from the installed schema.
#   pacote.sh BUILD_DIR
set -euo pipefail
BUILD="$1"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
falha() { echo "FALHOU: $*"; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$TMP/cpack" >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log"; falha "cpack"; }
DEB="$(ls "$TMP"/cpack/quilar_*.deb)"
echo "pacote: $(basename "$DEB")"

dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's#^\./#/#' >"$TMP/arquivos"
grep -qE "^/usr/lib/(.*/)?libquilar_cgccpf\.so\.1$" "$TMP/arquivos" || { cat "$TMP/arquivos"; falha "biblioteca ausente"; }
for f in /usr/bin/quilar /usr/bin/quilar-db /usr/include/quilar/cgccpf.h \
         /usr/share/quilar/schema.sql /usr/share/quilar/demo.sql /usr/share/quilar/Parametros.demo.ini \
         /usr/share/applications/org.quilar.Quilar.desktop /usr/share/metainfo/org.quilar.Quilar.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/org.quilar.Quilar.svg; do
  grep -qxF "$f" "$TMP/arquivos" || { cat "$TMP/arquivos"; falha "$f ausente do pacote"; }
done
for s in 16 22 24 32 48 64 128 256; do
  grep -qxF "/usr/share/icons/hicolor/${s}x${s}/apps/org.quilar.Quilar.png" "$TMP/arquivos" || falha "ícone ${s}x${s} ausente"
done
# Nothing of the build or the tests slips in.
if grep -E "test|/tmp/|build/|\.fdb$" "$TMP/arquivos"; then falha "arquivos de teste ou de build no pacote"; fi

# Dependencies: the linked libraries come from dpkg-shlibdeps (the Firebird client, KReport and
# xlsxwriter among them), the plugins and programs loaded or run at run time are named.
depende="$(dpkg-deb -f "$DEB" Depends)"
echo "Depends: $depende"
for p in libqt5core5a libqt5widgets5 libasound2 libfbclient2 libkreport3-4 libxlsxwriter4 \
         firebird3.0-server-core firebird3.0-utils libkreport3-plugin-barcode; do
  [[ ",$depende," =~ [,\ ]$p[\ ,\(] ]] || falha "dependência $p ausente"
done

# The desktop entry and the metainfo pass their validators.
dpkg-deb -x "$DEB" "$TMP/raiz"
desktop-file-validate "$TMP/raiz/usr/share/applications/org.quilar.Quilar.desktop"
appstreamcli validate --no-net --pedantic "$TMP/raiz/usr/share/metainfo/org.quilar.Quilar.metainfo.xml" >"$TMP/as.log" 2>&1 \
  || { cat "$TMP/as.log"; grep -q "error" "$TMP/as.log" && falha "metainfo inválido"; }

# The unpacked programs, without a display, from their new place.
VERSAO="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
saida="$(env -u DISPLAY -u QT_QPA_PLATFORM "$TMP/raiz/usr/bin/quilar" --version)"
[[ $saida == "quilar $VERSAO (commit "* ]] || falha "quilar --version: $saida"
# quilar-db takes the schema installed beside it: a marker table added there must show up.
printf '\nCREATE TABLE PACOTE_MARCA (A INTEGER);\n' >>"$TMP/raiz/usr/share/quilar/schema.sql"
export FIREBIRD_LOCK="$TMP/fblock"
mkdir -p "$FIREBIRD_LOCK"
"$TMP/raiz/usr/bin/quilar-db" criar "$TMP/bancos/novo.fdb" --rapido
[[ -s $TMP/bancos/novo.fdb ]] || falha "quilar-db criar não criou o banco"
marca="$(printf "select count(*) from rdb\$relations where rdb\$relation_name in ('PACOTE_MARCA', 'PRODUCAO_SETOR');\n" \
  | isql-fb -q -user SYSDBA "$TMP/bancos/novo.fdb" | tr -d ' \n' | grep -o '[0-9]*$')"
[[ $marca == 2 ]] || falha "o banco não veio do schema instalado ($marca)"
echo "ok: pacote montado, listado, desempacotado e executado"
