#!/usr/bin/env bash
# Installs the Debian packages Tillora needs, when any is missing.
set -euo pipefail
# Real package names only: a virtual name (libqt6svg6-dev and the like) never
# shows as installed, so every run would call apt again.
packages=(
  build-essential cmake ninja-build pkg-config ccache python3 lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libqrencode-dev libgl-dev
  fonts-manrope dbus gnome-keyring
  # Qt's own texts in Russian (qtbase_ru: a field's context menu, standard
  # buttons), and colour emoji for the texts that carry them (also in the
  # offscreen screenshots, which take fonts from fontconfig).
  qt6-translations-l10n fonts-noto-color-emoji
  # pdfinfo and pdftoppm read back the PDF pages the tests write.
  poppler-utils
  # Photos in WebP and TIFF (and the other formats the photo picker offers
  # beyond Qt's own JPEG, PNG, BMP and GIF).
  qt6-image-formats-plugins
)
# --- Windows host program: mingw-w64 cross-compiler, Wine on a virtual X
# server and the GoogleTest sources its tests are built from.
packages+=(g++-mingw-w64-x86-64-posix wine64 xvfb xauth googletest)
# --- end of the Windows host block
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
