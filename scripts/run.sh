#!/usr/bin/env bash
# Installs what is needed, builds, and starts the menu on the bundled sample disc.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
exec build/default/app/korimax-menu build/default/disc "$@"
