#!/usr/bin/env bash
# Installs the Debian packages Tessaro needs to build, test and run.
# Idempotent: asks dpkg first and runs apt-get only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev libqt6svg6
  qt6-base-private-dev
  libsqlite3-dev sqlite3 libgtest-dev libgmock-dev
  libgif-dev libzip-dev libcurl4-openssl-dev openssl
  fonts-dejavu-core xvfb xauth chromium libxtst-dev
  openbox xdotool x11-utils
  python3
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root to install them (sudo is not available)." >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
