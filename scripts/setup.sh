#!/usr/bin/env bash
# Installs what the build needs (Debian 12, as root or through sudo) and builds into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev
          libquazip1-qt6-dev libfreexl-dev libxlsxwriter-dev fonts-noto-core fonts-farsiweb
          python3 desktop-file-utils appstream lintian dpkg-dev file
          poppler-utils python3-docx libreoffice-writer-nogui unzip
          python3-openpyxl python3-xlwt libreoffice-calc-nogui
          qt6-translations-l10n postgresql libqt6sql6-psql libpq-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
