#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Only what is missing is installed; through sudo when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libqt6sql6-ibase libqt6svg6
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server firebird-dev
  libzint-dev libcurl4-openssl-dev libsodium-dev
  libbenchmark-dev
  poppler-utils python3-pyftpdlib
  cups-daemon cups-client
  fonts-crosextra-carlito fonts-liberation fonts-wine fonts-dejavu-core
  xauth xvfb
  breeze-icon-theme
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installation des paquets manquants : ${missing[*]}"
# Another installation under way (a second checkout set up at the same time)
# is waited for rather than failed on.
exec 8>"${TMPDIR:-/tmp}/scolaro-install.lock"
flock 8
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
