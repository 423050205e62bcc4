#!/usr/bin/env bash
# Runs a command on the xcb platform of a private Xvfb:  run-on-xvfb.sh CMD [ARGS...]
source "$(dirname "$0")/lib.sh"
e2e_setup
"$@"
