#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the station and the tests need and is not there yet.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build ccache
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5sql5-ibase
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server firebird-dev
  zlib1g-dev libasound2-dev libkreport3-dev
  googletest libgtest-dev libgmock-dev
  # ticket tests: a private Redmine on loopback, test certificates for the mail service
  redmine redmine-sqlite thin openssl
  xvfb imagemagick openbox
  dpkg-dev file desktop-file-utils appstream
  libkreport3-plugin-barcode libkf5coreaddons-dev libkf5widgetsaddons-dev libxlsxwriter-dev
  poppler-utils zbar-tools unzip fonts-dejavu-core
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
