#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing
# (ninja-build: a new build folder uses Ninja, make stays for folders configured with it;
# dpkg-dev and file: the package's run-time dependencies are found with dpkg-shlibdeps;
# lintian: a test checks the package with it). The records need Qt's SQLite and PostgreSQL
# drivers; their tests a PostgreSQL server and poppler.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
          libgl-dev nettle-dev zlib1g-dev libgtest-dev libgmock-dev xvfb xauth dpkg-dev file lintian
          libqt6sql6-sqlite libqt6sql6-psql postgresql poppler-utils qt6-translations-l10n openbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null || { echo "Missing: ${missing[*]}; install them as root (apt-get install ...)" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
