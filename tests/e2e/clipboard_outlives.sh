#!/usr/bin/env bash
# The picture on the clipboard outlives the program: with a clipboard manager
# running (xfce4-clipman, which takes CLIPBOARD_MANAGER), show a wallpaper,
# go back to the main menu and end with 終了; the windows go at once, a copy
# started right then comes up as a new program (the lock is let go before
# the clipboard's hand-over), the program ends with status 0 within the
# hand-over's bound, and another program still pastes the wallpaper as
# image/png, pixel for pixel. (xfce4-clipman copies a picture as soon as it
# is set, so this holds through that path too; it does not answer the
# SAVE_TARGETS request of the hand-over.)
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"
command -v xfce4-clipman >/dev/null || e2e_fail "xfce4-clipman is not installed (scripts/install-deps.sh)"
disc=$(cd "$KORIMAX_DISC" && pwd -P)
picture="$disc/WALL/WALL2/yakei_1024.jpg"

# The owner of an X selection, as a number (0 for none).
selection_owner() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
print(x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)) if d else 0)
PY
}

xfce4-clipman >"$E2E_TMP/clipman.log" 2>&1 &
E2E_PIDS+=("$!")
for i in $(seq 100); do
  [ "$(selection_owner CLIPBOARD_MANAGER)" != 0 ] && break
  sleep 0.1
done
[ "$(selection_owner CLIPBOARD_MANAGER)" != 0 ] || e2e_fail "the clipboard manager took no CLIPBOARD_MANAGER"
e2e_log "clipboard manager up"

e2e_start_program "$KORIMAX_DISC"
pid=$E2E_PID
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
sleep 1
e2e_click_name "$main" 壁紙
sleep 1
menu=$(e2e_current_window) || e2e_fail "no wallpaper menu"
e2e_click_name "$menu" "/^WALL 2 /"                    # collection 2
sleep 1
viewer=$(e2e_current_window) || e2e_fail "no wallpaper viewer"
size=$(identify -format '%wx%h' "$picture")
e2e_clipboard_png "$E2E_TMP/before.png" "$size" || e2e_fail "the viewer put no $size picture on the clipboard"
e2e_screenshot "$E2E_OUT/viewer.png"
e2e_click_name "$viewer" 戻る
sleep 1
menu=$(e2e_current_window) || e2e_fail "no wallpaper menu after 戻る"
e2e_click_name "$menu" 戻る
sleep 1
main=$(e2e_current_window) || e2e_fail "no main menu"

e2e_click_name "$main" "終 了"
# The windows go at once, whatever the hand-over takes.
sleep 0.5
[ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -eq 0 ] || e2e_fail "a window is still shown after 終了"
e2e_start_program "$KORIMAX_DISC"
again=$E2E_PID
e2e_find_window "$E2E_CAPTION_REGEX" 20 >/dev/null || e2e_fail "a copy started right after 終了 shows no window"
e2e_wait_exit "$pid" 10 || e2e_fail "the program did not end on 終了"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_stop "$again"

e2e_clipboard_png "$E2E_TMP/after.png" "$size" ||
  e2e_fail "after the end nothing pastes as a $size image/png; the clipboard offers:" \
    "$(xclip -selection clipboard -t TARGETS -o 2>&1 | tr '\n' ' ')"
differing=$(compare -metric AE "$E2E_TMP/after.png" "$picture" null: 2>&1 || true)
[ "$differing" = "0" ] || e2e_fail "the pasted picture differs from $(basename "$picture") in $differing pixels"
cp "$E2E_TMP/after.png" "$E2E_OUT/pasted-after-end.png"
echo "PASS: the wallpaper still pastes after 終了, through the clipboard manager"
