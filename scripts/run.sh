#!/usr/bin/env bash
# Installs what is needed, builds only the program and the sample disc (not
# the tests), and starts the menu on the disc. Arguments go to the program
# (Qt's own options, say).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target korimax-menu sample_disc
# The menu is a window: without a display it could only fail inside the toolkit.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: the menu needs a graphical session (no DISPLAY or WAYLAND_DISPLAY is set);" >&2
  echo "        run it from the desktop's terminal, or try it on a virtual screen:" >&2
  echo "        xvfb-run -a build/default/app/korimax-menu build/default/disc" >&2
  exit 1
fi
exec build/default/app/korimax-menu build/default/disc "$@"
