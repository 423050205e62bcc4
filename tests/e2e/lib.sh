# Shared functions for end-to-end checks of the real program under Xvfb.
# Source from a bash script run by CTest (korimax_add_e2e), which sets
#   KORIMAX_BIN   the program          KORIMAX_DISC  the sample disc
#   E2E_OUT       a folder of the build tree for screenshots and logs
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup                                 # Xvfb + openbox, scratch HOME, stub opener
#   e2e_start_program "$KORIMAX_DISC"; pid=$E2E_PID
#   wid=$(e2e_find_window "$E2E_CAPTION_REGEX") || e2e_fail "no main window"
#   e2e_click_name "$wid" "終 了"              # a control by its accessible name
#   e2e_click "$wid" 588 452                  # or window-relative pixels
#   e2e_wait_exit "$pid" 10 && [ "$E2E_STATUS" -eq 0 ]
#
# The checks run under a window manager (openbox), as a user's desktop does;
# E2E_WM=none runs them on the bare X server. E2E_SCREEN (WxHxDEPTH, set
# before e2e_setup) gives another screen than 1280x1024x24.
# What the desktop opener was asked to open is in $E2E_XDG_OPEN_LOG, one line
# per call (its arguments). Everything started here is stopped on exit.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The Python with the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0): the
# system's, whatever python3 comes first on PATH.
E2E_PYTHON=${E2E_PYTHON:-/usr/bin/python3}

E2E_CAPTION="KORIMAX CD-ROM 10月号 DISC1 "
E2E_CAPTION_REGEX="^KORIMAX CD-ROM 10月号 DISC1 \$"
E2E_PIDS=()
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_PID=""
E2E_STATUS=""
E2E_TMP=""
E2E_BUS_PID=""

e2e_log() { echo "e2e: $*" >&2; }

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_dump_logs
  exit 1
}

e2e_dump_logs() {
  [ -n "$E2E_TMP" ] || return 0
  local f
  for f in "$E2E_TMP"/program.*.err "$E2E_TMP"/xvfb.log "$E2E_TMP"/wm.log "$E2E_TMP"/bus.log; do
    [ -s "$f" ] || continue
    echo "--- $(basename "$f")" >&2
    tail -n 40 "$f" >&2
  done
}

e2e_cleanup() {
  local pid launched=""
  # A bus launched past the check's own (dbus-launch --autolaunch) leaves
  # its address in HOME.
  if [ -n "$E2E_TMP" ] && [ -e "$E2E_TMP/home/.dbus" ]; then
    launched=$(find "$E2E_TMP/home/.dbus" | tr '\n' ' ')
  fi
  for pid in "${E2E_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  e2e_stop_bus
  if [ -n "$E2E_WM_PID" ]; then
    kill "$E2E_WM_PID" 2>/dev/null || true
    wait "$E2E_WM_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_TMP" ] && [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_TMP"; fi
  if [ -n "$launched" ]; then
    echo "FAIL: a session bus of its own was launched: $launched" >&2
    exit 1
  fi
}

# Xvfb on a display it picks itself (-displayfd), so checks can run in parallel.
e2e_start_xvfb() {
  local fdfile="$E2E_TMP/display" i
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$fdfile" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  for i in $(seq 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start"
    sleep 0.1
  done
  [ -s "$fdfile" ] || e2e_fail "Xvfb gave no display"
  export DISPLAY=":$(head -n1 "$fdfile")"
  e2e_log "Xvfb on $DISPLAY"
}

# The window manager on the display (E2E_WM: openbox, the default, or none).
# Waits until it has claimed the screen: the root's _NET_SUPPORTING_WM_CHECK
# names a window that carries the same property.
e2e_start_wm() {
  local wm=${E2E_WM:-openbox} i check
  [ "$wm" = none ] && { e2e_log "no window manager"; return 0; }
  [ "$wm" = openbox ] || e2e_fail "unknown E2E_WM=$wm (openbox or none)"
  command -v openbox >/dev/null || e2e_fail "openbox is not installed (scripts/install-deps.sh)"
  openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
  E2E_WM_PID=$!
  for i in $(seq 100); do
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    if [ -n "$check" ] && xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
      e2e_log "openbox on $DISPLAY"
      return 0
    fi
    kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "openbox did not start"
    sleep 0.1
  done
  e2e_fail "openbox did not claim the screen"
}

# The check's own session bus, with the accessibility bus on it, both run as
# the user the program runs as (E2E_AS_USER; a bus takes no one else): the
# program shows its controls there (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) and
# atspi.py finds them by name. DBUS_SESSION_BUS_ADDRESS is never left unset,
# or Qt and GLib would launch a bus of their own (dbus-launch, writing
# ~/.dbus/session-bus into HOME). E2E_BUS=none gives "disabled:", no bus.
e2e_start_bus() {
  local socket="$XDG_RUNTIME_DIR/bus" i
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  if [ "${E2E_BUS:-private}" = none ]; then
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    return 0
  fi
  [ "${E2E_BUS:-private}" = private ] || e2e_fail "unknown E2E_BUS=$E2E_BUS (private or none)"
  command -v dbus-daemon >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] ||
    e2e_fail "dbus-daemon or at-spi2-core is not installed (scripts/install-deps.sh)"
  rm -f "$socket"
  "${E2E_AS_USER[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$socket" \
    >>"$E2E_TMP/bus.log" 2>&1 &
  E2E_BUS_PID=$!
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$socket"
  for i in $(seq 100); do
    [ -S "$socket" ] && break
    kill -0 "$E2E_BUS_PID" 2>/dev/null || e2e_fail "dbus-daemon did not start"
    sleep 0.05
  done
  # Qt joins the accessibility bus once the session bus names it; asking
  # for its address starts it.
  "${E2E_AS_USER[@]}" dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >>"$E2E_TMP/bus.log" 2>&1 || e2e_fail "no accessibility bus"
}

# Ends the check's bus; the accessibility bus and its registry go with it.
e2e_stop_bus() {
  [ -n "$E2E_BUS_PID" ] || return 0
  kill "$E2E_BUS_PID" 2>/dev/null || true
  wait "$E2E_BUS_PID" 2>/dev/null || true
  E2E_BUS_PID=""
}

# atspi.py (place, text or names) on the check's bus, as the program's user.
e2e_atspi() { "${E2E_AS_USER[@]}" "$E2E_PYTHON" - "$@" <"$E2E_DIR/atspi.py"; }

# Prints "X Y W H", the place of the one shown control of that accessible
# name (or /REGEX/) in the window, in pixels of the window's client area,
# waiting for it as atspi.py does:  e2e_rect WID NAME
e2e_rect() { e2e_atspi place "$2" "$(e2e_window_size "$1")"; }

# Prints "X Y", the middle of that control:  e2e_place WID NAME
e2e_place() {
  local at x y w h
  at=$(e2e_rect "$1" "$2") || return 1
  read -r x y w h <<<"$at"
  echo $((x + w / 2)) $((y + h / 2))
}

# Clicks the control of that accessible name in the window with the pointer,
# as e2e_click does:  e2e_click_name WID NAME [BUTTON]
e2e_click_name() {
  local at
  at=$(e2e_place "$1" "$2") || e2e_fail "no control named \"$2\" to click"
  # shellcheck disable=SC2086
  e2e_click "$1" $at "${3:-1}"
}

# Moves the pointer onto the control of that accessible name in the window.
e2e_move_name() {
  local at
  at=$(e2e_place "$1" "$2") || e2e_fail "no control named \"$2\" to point at"
  # shellcheck disable=SC2086
  e2e_move "$1" $at
}

# Answers the box of the caption that comes up over the given windows with
# its button of that name:  e2e_answer NAME WID...
e2e_answer() {
  local name=$1 box
  shift
  box=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$@") || e2e_fail "no box to answer with $name"
  e2e_click_name "$box" "$name"
}

# Run as root, the checks that touch permissions start the program as the
# normal user "tester" when there is one (root ignores read-only files).
# e2e_normal_user, after e2e_setup: sets E2E_AS_USER to the command prefix that
# runs as that user (empty when there is none, with a note), hands it HOME, the
# runtime folder and the opener's log, and makes KORIMAX_BIN one it can start
# (a copy, when the build tree lies in a folder it cannot enter).
E2E_AS_USER=()
e2e_normal_user() {
  E2E_AS_USER=()
  if [ "$(id -u)" -ne 0 ]; then return 0; fi
  if ! id tester >/dev/null 2>&1; then
    echo "NOTE: no user tester; the program runs as root, so read-only files prove little"
    return 0
  fi
  E2E_AS_USER=(setpriv --reuid=tester --regid=tester --init-groups --)
  chmod 755 "$E2E_TMP"
  chown -R tester "$HOME" "$XDG_RUNTIME_DIR" "$E2E_XDG_OPEN_LOG"
  if ! "${E2E_AS_USER[@]}" test -x "$KORIMAX_BIN"; then
    cp "$KORIMAX_BIN" "$E2E_TMP/korimax-menu"
    KORIMAX_BIN="$E2E_TMP/korimax-menu"
  fi
  # The bus anew, as that user.
  if [ -n "$E2E_BUS_PID" ]; then
    e2e_stop_bus
    e2e_start_bus
  fi
}
e2e_ran_as() { [ ${#E2E_AS_USER[@]} -gt 0 ] && echo tester || id -un; }

# A scratch desktop session: HOME with a Desktop folder, a private runtime
# folder, the check's own session bus (e2e_start_bus), no desktop
# environment, the stub opener first on PATH.
e2e_setup() {
  E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/korimax-e2e.XXXXXX")"
  trap e2e_cleanup EXIT
  : "${E2E_OUT:=$E2E_TMP/out}"
  mkdir -p "$E2E_OUT" "$E2E_TMP/home/Desktop" "$E2E_TMP/run" "$E2E_TMP/bin"
  chmod 700 "$E2E_TMP/run"
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP DESKTOP_SESSION \
    KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY \
    SESSION_MANAGER
  export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
  export E2E_XDG_OPEN_LOG="$E2E_TMP/xdg-open.log"
  : >"$E2E_XDG_OPEN_LOG"
  cat >"$E2E_TMP/bin/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\n' "$*" >>"$E2E_XDG_OPEN_LOG"
STUB
  chmod +x "$E2E_TMP/bin/xdg-open"
  export PATH="$E2E_TMP/bin:$PATH"
  e2e_start_xvfb
  e2e_start_wm
  e2e_start_bus
}

# A stub wine first on PATH: each start appends one line to $E2E_WINE_LOG,
# the working folder and then the arguments, separated by tabs. The log's
# path is written into the stub: the program hands Wine only the variables
# Wine and a Windows program need.
e2e_stub_wine() {
  export E2E_WINE_LOG="$E2E_TMP/wine.log"
  : >"$E2E_WINE_LOG"
  cat >"$E2E_TMP/bin/wine" <<STUB
#!/bin/sh
{ printf '%s' "\$(pwd)"; for a in "\$@"; do printf '\\t%s' "\$a"; done; echo; } >>"$E2E_WINE_LOG"
STUB
  chmod +x "$E2E_TMP/bin/wine"
}

# Starts the program in the background with the given arguments; its pid is
# in E2E_PID, its output in $E2E_TMP/program.<n>.out and .err.
e2e_start_program() {
  local n=${#E2E_PIDS[@]}
  "$KORIMAX_BIN" "$@" >"$E2E_TMP/program.$n.out" 2>"$E2E_TMP/program.$n.err" &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  e2e_log "started $KORIMAX_BIN $* as $E2E_PID"
}

e2e_alive() { kill -0 "$1" 2>/dev/null; }

# Waits up to timeout seconds for the process to end; its exit status is then
# in E2E_STATUS. Fails (returns 1) when it is still running.
e2e_wait_exit() {
  local pid=$1 timeout=${2:-10} i
  for i in $(seq $((timeout * 10))); do
    e2e_alive "$pid" || break
    sleep 0.1
  done
  e2e_alive "$pid" && return 1
  E2E_STATUS=0
  wait "$pid" || E2E_STATUS=$?
  return 0
}

# Prints the id of the first visible window whose title matches the regular
# expression, waiting up to timeout seconds.
e2e_find_window() {
  local regex=$1 timeout=${2:-20} i ids
  for i in $(seq $((timeout * 10))); do
    ids=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null || true)
    if [ -n "$ids" ]; then
      echo "$ids" | head -n1
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Prints the id of the one visible window of the program's caption, waiting
# up to 10 s until exactly one shows (a window change has ended).
e2e_current_window() {
  local i ids
  for i in $(seq 100); do
    ids=$(xdotool search --onlyvisible --name "$E2E_CAPTION_REGEX" 2>/dev/null || true)
    if [ "$(echo "$ids" | grep -c .)" -eq 1 ]; then
      echo "$ids"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Prints the id of the first visible window whose title matches the regular
# expression and that is none of the given windows, waiting up to TIMEOUT
# seconds:  e2e_other_window REGEX TIMEOUT [WID...]
e2e_other_window() {
  local regex=$1 timeout=$2 i id w
  shift 2
  for i in $(seq $((timeout * 10))); do
    for id in $(xdotool search --onlyvisible --name "$regex" 2>/dev/null || true); do
      for w in "$@"; do [ "$id" = "$w" ] && continue 2; done
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  return 1
}

# How many visible windows have a title matching the regular expression.
e2e_count_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l
}

# Prints WIDTHxHEIGHT of the window's client area.
e2e_window_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'
}

# Prints the title of a window.
e2e_window_title() { xdotool getwindowname "$1"; }

# Moves the mouse to x,y pixels of the window's client area, lets the hover
# timer see it (E2E_HOVER seconds, 0.7 unless given), and clicks (button 1
# unless given).
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" sleep "${E2E_HOVER:-0.7}" click "${4:-1}"
}

# Moves the mouse without clicking.
e2e_move() { xdotool mousemove --window "$1" "$2" "$3"; }

# Saves the whole screen as a picture (PNG by suffix).
e2e_screenshot() {
  import -window root "$1"
  e2e_log "screenshot $1"
}

# Reads the clipboard as image/png into a file in another process, waiting up
# to five seconds for the program to offer a picture of the size given (WxH).
e2e_clipboard_png() {
  local out=$1 size=$2 i
  for i in $(seq 50); do
    if xclip -selection clipboard -t image/png -o >"$out" 2>/dev/null &&
       [ "$(identify -format '%wx%h' "$out" 2>/dev/null)" = "$size" ]; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The window's client area's top-left corner on the screen, "X,Y".
e2e_client_at() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF} END {print x "," y}'
}

# Waits up to three seconds for the window's client area to be at the place
# given (the window manager may still be placing it); else a screenshot to
# $E2E_OUT/misplaced.png and a failure that says where it is.
e2e_expect_at() {
  local wid=$1 want=$2 what=$3 i at
  for i in $(seq 30); do
    at=$(e2e_client_at "$wid")
    [ "$at" = "$want" ] && return 0
    sleep 0.1
  done
  e2e_screenshot "$E2E_OUT/misplaced.png"
  e2e_fail "$what: client area at $at, not at $want"
}

# From a gallery viewer: 戻る to a fresh gallery menu, then its button back to
# the main menu. Prints the main menu's window; says on stderr where it
# stopped otherwise.
e2e_gallery_to_main() {
  local viewer=$1 menu
  e2e_click_name "$viewer" 戻る
  sleep 1
  menu=$(e2e_current_window) || { e2e_log "no gallery menu after 戻る"; return 1; }
  e2e_click_name "$menu" 戻る                    # back to the main menu
  sleep 1
  e2e_current_window || { e2e_log "no main menu after the gallery menu"; return 1; }
}

# Ends a program that is still running (SIGTERM, then SIGKILL).
e2e_stop() {
  local pid=$1
  e2e_alive "$pid" || return 0
  kill "$pid" 2>/dev/null || true
  e2e_wait_exit "$pid" 5 || { kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
}

# Waits up to timeout seconds for a line of the file that matches the
# extended regular expression; prints it.
e2e_wait_line() {
  local file=$1 regex=$2 timeout=${3:-10} i
  for i in $(seq $((timeout * 10))); do
    if grep -E -m1 -- "$regex" "$file" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}
