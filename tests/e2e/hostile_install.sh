#!/usr/bin/env bash
# A disc made to hurt, installed from by a normal user: a FREE catalog whose
# file fields carry quotes and destinations of their own (ROOT, LHA and ZIP
# forms) is refused with a box, and HOME (with its .bashrc) stays as it was;
# a ROOT install of a truncated LZH shows its failure and no folder; a COPY
# install from a read-only disc copy works twice over. Run as root, the
# program runs as the user "tester" when there is one (else as root, with a
# note: root ignores the read-only modes).
source "$(dirname "$0")/lib.sh"
e2e_setup
[ -d "$KORIMAX_DISC" ] || e2e_fail "no sample disc at $KORIMAX_DISC"

# The disc copy: the FREE list's first category replaced by hostile entries.
disc="$E2E_TMP/disc"
cp -R "$KORIMAX_DISC" "$disc"
net="$disc/FREE/NET"
lzh="$E2E_TMP/lzh"
mkdir -p "$lzh"
printf 'echo the disc was here\n' >"$lzh/.bashrc"
printf 'readme\n' >"$lzh/readme.txt"
(cd "$lzh" && bsdtar -cf "$E2E_TMP/dot.zip" --format zip .bashrc readme.txt)
cp "$disc/FREE/NET/clock.lzh" "$E2E_TMP/clock.lzh"
# The archives the hostile lines name, under each name they could be read as.
for name in x.A y.A 'x.A" "..\..\..\..\..\" -.LZH' 'y.A" "-d..\..\..\..\.." ".LZH' \
  'y.A" "-d..\..\..\..\.." ".ZIP'; do
  cp "$E2E_TMP/dot.zip" "$net/$name"
done
head -c $(($(stat -c %s "$E2E_TMP/clock.lzh") / 2)) "$E2E_TMP/clock.lzh" >"$net/broken.lzh"
printf 'first copy\n' >"$net/notes.txt"
{
  printf '6,14\r\n; hostile\r\n\r\n[0:NET]6\r\n'
  printf '%s\r\n' 'x.A" "..\..\..\..\..\" -.LZH~ROOT の罠~ROOT~ROOT' \
    'y.A" "-d..\..\..\..\.." ".LZH~LHA の罠~LHA~LHA' \
    'y.A" "-d..\..\..\..\.." ".ZIP~ZIP の罠~ZIP' \
    'broken.lzh~壊れた書庫~途中で切れた LZH~ROOT' \
    'notes.txt~コピー~読み取り専用のディスクから~COPY' \
    'clock.lzh~時計~正しい書庫~ROOT'
  iconv -f CP932 -t UTF-8 "$KORIMAX_DISC/FREE/FREE.INI" | tr -d '\r' | sed -n '/^\[1:/,$p' | sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 >"$disc/FREE/FREE.INI"
chmod -R a-w "$disc"
trap 'chmod -R u+w "$disc" 2>/dev/null || true; e2e_cleanup' EXIT  # lets a non-root run clean up

printf 'my own settings\n' >"$HOME/.bashrc"
mkdir -p "$HOME/.config"
printf 'keep\n' >"$HOME/.config/mine"
e2e_normal_user
home_state() { (cd "$HOME" && find . -path ./Desktop -prune -o -type f -print0 | sort -z | xargs -0 md5sum); }
before=$(home_state)

"${E2E_AS_USER[@]}" "$KORIMAX_BIN" "$disc" >"$E2E_TMP/program.0.out" 2>"$E2E_TMP/program.0.err" &
pid=$!
E2E_PIDS+=("$pid")
main=$(e2e_find_window "$E2E_CAPTION_REGEX" 30) || e2e_fail "no main window"
e2e_click_name "$main" 無料ソフト300本
list=$(e2e_other_window "$E2E_CAPTION_REGEX" 10 "$main") || e2e_fail "no list window after button 2"
sleep 0.5

# A box is up when a second window of the caption shows (the list is the first).
wait_box() {
  local i
  for i in $(seq 50); do
    [ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -ge 2 ] && return 0
    sleep 0.1
  done
  return 1
}
close_box() {
  e2e_answer OK "$list"
  local i
  for i in $(seq 50); do
    [ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -le 1 ] && return 0
    sleep 0.1
  done
  e2e_fail "the box did not close"
}
install_button() { e2e_click_name "$list" 解凍; }

n=0
for entry in "ROOT の罠" "LHA の罠" "ZIP の罠"; do
  n=$((n + 1))
  e2e_click_name "$list" "$entry"
  install_button
  wait_box || e2e_fail "hostile entry $n: no box"
  sleep 0.3
  e2e_screenshot "$E2E_OUT/refused-$n.png"
  close_box
  [ "$(grep -c '^korimax-menu: not installed: ' "$E2E_TMP/program.0.err")" -eq "$n" ] ||
    e2e_fail "hostile entry $n: no refusal line: $(cat "$E2E_TMP/program.0.err")"
  [ "$(home_state)" = "$before" ] || e2e_fail "hostile entry $n changed HOME"
  [ -e "$HOME/Desktop/KORIMX" ] && e2e_fail "hostile entry $n made $HOME/Desktop/KORIMX"
  [ -s "$E2E_XDG_OPEN_LOG" ] && e2e_fail "hostile entry $n opened: $(cat "$E2E_XDG_OPEN_LOG")"
done
[ "$(cat "$HOME/.bashrc")" = "my own settings" ] || e2e_fail ".bashrc replaced"

# The truncated archive: the question, then the failure; no folder shown.
e2e_click_name "$list" 壊れた書庫
install_button
wait_box || e2e_fail "no question for broken.lzh"
e2e_answer はい "$list"
sleep 1
wait_box || e2e_fail "no failure box for broken.lzh"
e2e_screenshot "$E2E_OUT/broken.png"
close_box
sleep 4  # longer than the hand-off's waits
grep -q 'broken' "$E2E_XDG_OPEN_LOG" && e2e_fail "broken.lzh's folder shown as installed"
[ -s "$E2E_XDG_OPEN_LOG" ] && e2e_fail "a folder was shown: $(cat "$E2E_XDG_OPEN_LOG")"

# The copy from the read-only disc, twice: each time the folder is shown.
e2e_click_name "$list" コピー
free="$HOME/Desktop/KORIMX/200310/FREE"
for n in 1 2; do
  install_button
  wait_box || e2e_fail "no question for copy $n"
  e2e_answer はい "$list"
  shown=0
  for i in $(seq 100); do
    shown=$(grep -c "^file://$free/notes/\?\$" "$E2E_XDG_OPEN_LOG" || true)
    [ "$shown" -ge "$n" ] && break
    sleep 0.1
  done
  [ "$shown" -eq "$n" ] || e2e_fail "copy $n: folder shown $shown times: $(cat "$E2E_XDG_OPEN_LOG")"
  [ "$(e2e_count_windows "$E2E_CAPTION_REGEX")" -le 1 ] || e2e_fail "copy $n: a box is up"
done
[ "$(cat "$free/notes/notes.txt")" = "first copy" ] || e2e_fail "notes.txt not copied"
[ -w "$free/notes/notes.txt" ] || [ "$(stat -c %A "$free/notes/notes.txt" | cut -c3)" = w ] ||
  e2e_fail "the copy kept the disc's mode: $(stat -c %A "$free/notes/notes.txt")"

# The good archive still unpacks and is shown.
e2e_click_name "$list" 時計
install_button
wait_box || e2e_fail "no question for clock.lzh"
e2e_answer はい "$list"
e2e_wait_line "$E2E_XDG_OPEN_LOG" "^file://$free/clock/?\$" 10 >/dev/null || e2e_fail "clock.lzh not shown"
[ -n "$(ls -A "$free/clock")" ] || e2e_fail "clock.lzh unpacked nothing"
e2e_screenshot "$E2E_OUT/after.png"

[ "$(home_state)" = "$before" ] || e2e_fail "HOME changed outside the desktop"
[ "$(cat "$HOME/.bashrc")" = "my own settings" ] || e2e_fail ".bashrc replaced"
e2e_alive "$pid" || e2e_fail "the program ended"
e2e_stop "$pid"
echo "PASS: three hostile entries refused with a box, HOME untouched; truncated ROOT archive reported, no folder; two copies from a read-only disc ($(e2e_ran_as))"
