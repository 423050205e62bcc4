#!/usr/bin/env bash
# Installs what is needed and builds the Debian package into build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset package
cmake --build --preset package
ls build/package/korimax-menu_*.deb
