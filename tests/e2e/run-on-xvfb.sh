#!/usr/bin/env bash
# Runs a command on the xcb platform of a private Xvfb:  run-on-xvfb.sh CMD [ARGS...]
# No bus unless asked for (E2E_BUS=private).
: "${E2E_BUS:=none}"
source "$(dirname "$0")/lib.sh"
e2e_setup
"$@"
