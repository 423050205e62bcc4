#!/usr/bin/env bash
# The sample disc as CD images opened directly (no mount), under a window
# manager: one image with Rock Ridge and Joliet names (genisoimage -J -r), one
# with Joliet names only (-J). For each, the main menu shows, and from the
# FREE list an LZH (clock.lzh, kind ROOT) and a ZIP (viewer.zip) install onto
# the desktop byte for byte as from the folder disc; only the archives asked
# for are copied out of the image into the user's cache.
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
command -v genisoimage >/dev/null || e2e_fail "genisoimage is not installed"
disc=$(cd "$KORIMAX_DISC" && pwd -P)
free="$HOME/Desktop/KORIMX/200310/FREE"
cache="$HOME/.cache/korimax-menu"

# The archives, unpacked by a reference tool from the folder disc.
expect="$E2E_TMP/expect"
mkdir -p "$expect/clock" "$expect/viewer"
(cd "$expect/clock" && LC_ALL=C.UTF-8 bsdtar -xf "$disc/FREE/NET/clock.lzh" --options hdrcharset=CP932)
(cd "$expect/viewer" && LC_ALL=C.UTF-8 bsdtar -xf "$disc/FREE/NET/viewer.zip" --options hdrcharset=CP932)
[ -f "$expect/clock/説明.txt" ] || e2e_fail "reference unpack gave: $(ls -R "$expect/clock")"

same_tree() {
  local name=$1 i
  for i in $(seq 100); do
    diff -r "$expect/$name" "$free/$name" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  diff -r "$expect/$name" "$free/$name" >&2 || true
  return 1
}

walk() {
  local kind=$1 image="$E2E_TMP/disc-$1.iso" pid main list i
  shift
  genisoimage -quiet -input-charset utf-8 "$@" -o "$image" "$disc" || e2e_fail "genisoimage $*"
  rm -rf "$HOME/Desktop/KORIMX" "$cache"
  : >"$E2E_XDG_OPEN_LOG"

  e2e_start_program "$image"
  pid=$E2E_PID
  main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "$kind: no main window"
  sleep 1
  e2e_screenshot "$E2E_OUT/$kind-main.png"

  # Button 2 gives way to the FREE list.
  e2e_click_name "$main" 無料ソフト300本
  list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "$kind: no list window after button 2"
  sleep 0.5
  e2e_screenshot "$E2E_OUT/$kind-free-list.png"

  # Entry 0 is clock.lzh: the install button, then Yes.
  e2e_click_name "$list" 解凍
  e2e_answer はい "$list"
  same_tree clock || e2e_fail "$kind: clock.lzh not unpacked into $free/clock"
  e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$free/clock/?\$" 10 >/dev/null ||
    e2e_fail "$kind: folder not shown: $(cat "$E2E_XDG_OPEN_LOG")"

  # Entry 2 is viewer.zip.
  e2e_click_name "$list" "写真ビューア 0.9"
  e2e_click_name "$list" 解凍
  e2e_answer はい "$list"
  same_tree viewer || e2e_fail "$kind: viewer.zip not unpacked into $free/viewer"
  e2e_screenshot "$E2E_OUT/$kind-installed.png"

  # The cache holds the two archives and nothing else of the image.
  local copied
  copied=$(cd "$cache" && find . -type f | sed 's|^\./[0-9a-f]*/||' | sort | tr '\n' ' ')
  [ "$copied" = "FREE/NET/clock.lzh FREE/NET/viewer.zip " ] || e2e_fail "$kind: the cache holds: $copied"
  [ "$(stat -c %a "$cache"/*)" = 700 ] || e2e_fail "$kind: the image's cache folder is not private"
  cmp "$disc/FREE/NET/clock.lzh" "$cache"/*/FREE/NET/clock.lzh || e2e_fail "$kind: cache copy differs"

  e2e_alive "$pid" || e2e_fail "$kind: the program ended"
  e2e_stop "$pid"
}

walk rock-joliet -J -r
walk joliet -J
echo "PASS: images with Rock Ridge and Joliet names and with Joliet names only: main menu, LZH and ZIP installs byte for byte, only those archives copied out"
