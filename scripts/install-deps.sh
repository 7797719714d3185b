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
  python3 locales
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
)

# The locales the tests type dates in on a real X keyboard: each runs in a
# session of its own locale, which the C library must know to take it.
LOCALES=(de_DE.UTF-8 en_US.UTF-8 en_GB.UTF-8)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# "de_DE.UTF-8" is listed by locale -a as "de_DE.utf8".
missing_locales=()
have_locales=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/' || true)
for l in "${LOCALES[@]}"; do
  short=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  grep -qx "$short" <<<"$have_locales" || missing_locales+=("$l")
done

if ((${#missing[@]} == 0 && ${#missing_locales[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}; missing locales: ${missing_locales[*]}" >&2
    echo "Run this script as root to install them (sudo is not available)." >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ((${#missing_locales[@]} > 0)); then
  echo "Generating locales: ${missing_locales[*]}"
  for l in "${missing_locales[@]}"; do
    # Enabled in /etc/locale.gen (commented out there, or added), then generated.
    if grep -qE "^#? *${l} UTF-8" /etc/locale.gen; then
      $SUDO sed -i -E "s/^# *(${l} UTF-8)/\\1/" /etc/locale.gen
    else
      echo "${l} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen
fi
