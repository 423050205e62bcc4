#!/usr/bin/env bash
# Installs what is needed, builds only the program and the sample disc (not
# the tests), and starts the menu on the disc. Arguments go to the program
# (Qt's own options, say).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target korimax-menu sample_disc
exec build/default/app/korimax-menu build/default/disc "$@"
