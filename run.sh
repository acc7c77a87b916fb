#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the local
# database of this checkout (created with the full schema on first run).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
mkdir -p .local
if [ ! -f .local/scolaro.conf ]; then
  cat > .local/scolaro.conf <<CONF
[Base]
Fichier=$PWD/.local/PRESENCES.fdb
Utilisateur=sysdba
CONF
fi
export SCOLARO_CONF="${SCOLARO_CONF:-$PWD/.local/scolaro.conf}"
exec ./build/scolaro "$@"
