#!/usr/bin/env bash
# firststart.sh STAGE_DIR
#
# The staged program started the way the desktop starts it, for a user who
# has never run it (an empty home folder, no settings), on an X server of the
# test's own: it sets up the data directory from the staged sample data,
# records it, and opens the problem named on its command line, whose name
# its main window then shows. And a user whose recorded data directory is
# gone is asked whether to set it up again: Hayır (Alt+H) ends the program with
# nothing set up; Evet (Enter) sets the recorded folder up again from the
# staged sample data and the main window opens.
#
# Every wait waits for its window or process and says what it waited for;
# its limit is scaled by the tests' time-out factor (waits.sh). A program
# that is stopped is waited for until it has ended, and windows are looked
# for among the windows of the program just started only.
#
# Exit 77 (skipped) where Xvfb or xdotool is not installed.
set -euo pipefail
stage=$(cd "$1" && pwd)
source "$(dirname "$0")/waits.sh"
for p in Xvfb xdotool; do
  command -v "$p" >/dev/null || { echo "$p is not installed"; exit 77; }
done
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do stop "$pid"; done
  rm -rf "$tmp"
}
trap cleanup EXIT
# The sanitizers' settings of a sanitizer build go through to the program,
# without the leak check at its end: on a real X server it loads the X
# libraries, whose own start-up allocations would be reported (the first
# start's code is checked for leaks by the suite's own run of it).
keep=()
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!v:-}" ]; then keep+=("$v=${!v}"); fi
done
if [ -n "${ASAN_OPTIONS:-}" ]; then keep+=("ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0"); fi
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# -displayfd: the server picks a free display and writes its number.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$tmp/display" || { echo "Xvfb did not give its display within $(scaled 10) s"; exit 1; }
display=:$(head -n1 "$tmp/display")

# Starts the staged program for the user whose home is $1, with the rest of
# the arguments; sets $zeva to its process.
start() {
  local home=$1
  shift
  mkdir -p "$home" "$tmp/run-${home##*/}"
  chmod 700 "$tmp/run-${home##*/}"
  env -i "${keep[@]}" PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_RUNTIME_DIR="$tmp/run-${home##*/}" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "$stage/usr/bin/zeva" "$@" >"$home.log" 2>&1 &
  zeva=$!
  pids+=("$zeva")
}
# window PATTERN: the name of the first top-level window of the program just
# started ($zeva) whose name matches PATTERN; "(no window)" and what it
# waited for when none comes within the scaled limit.
window() {
  DISPLAY=$display timeout "$(scaled 60)" xdotool search --sync --all --pid "$zeva" --name "$1" \
    getwindowname %1 2>/dev/null ||
    echo "(no window: waited $(scaled 60) s for a window named '$1' of process $zeva)"
}
# The name of the first top-level window of the program or of its error box.
first_window() { window '^(ZEVA 2\.0|Hata\.\.\.)'; }

# A new user, the problem given as the desktop gives it: a full path.
home=$tmp/yeni
problem=$home/.local/share/zeva/Data/BROYLER.ZVF
start "$home" "$problem"
title=$(first_window)
stop "$zeva"
[ "$title" = "ZEVA 2.0 - $problem" ] || bad "the new user's program shows '$title'; $(cat "$home.log")"
grep -qxF "\"Opath\"=\"$home/.local/share/zeva\"" "$home/.config/zeva/zeva.ini" 2>/dev/null ||
  bad "the data directory is not recorded in the settings"
for f in MATNRC.DBF MATNRC_SS.DBF MATNRC_KARBON.DBF MATKUMAD.DBF MATKUMAD_KARBON.DBF Data/BROYLER.ZVF Data/SUTINEGI.ZVF; do
  [ -f "$home/.local/share/zeva/$f" ] || bad "the data directory has no $f"
done

# A user whose recorded data directory is gone.
home=$tmp/eski
mkdir -p "$home/.config/zeva"
printf '[HKEY_LOCAL_MACHINE\\Software\\Tarlanet_Int\\OSetings]\n"Opath"="%s"\n' "$tmp/silinen" \
  >"$home/.config/zeva/zeva.ini"
question() { window '^(ZEVA 2\.0|Hata\.\.\.|Uyarı\.\.\.)'; }
start "$home"
title=$(question)
[ "$title" = "Uyarı..." ] || bad "a gone data directory shows '$title', not the question"
# Hayır ends the program, before any main window.
DISPLAY=$display xdotool search --all --pid "$zeva" --name '^Uyarı\.\.\.$' windowfocus --sync key alt+h 2>/dev/null ||
  true
if wait_ended "$zeva" 30; then
  [ "$ended_status" = 1 ] || bad "the program ended with $ended_status after Hayır, not 1"
else
  others=$(DISPLAY=$display xdotool search --pid "$zeva" --name . getwindowname %@ 2>/dev/null | sort -u | tr '\n' ' ')
  bad "the program goes on $(scaled 30) s after Hayır; its windows: $others"
  stop "$zeva"
fi
[ ! -e "$tmp/silinen" ] || bad "the gone data directory was made again after Hayır"
[ ! -e "$home/.local/share/zeva" ] || bad "a data directory was set up in place of the recorded one"

# Evet sets the recorded folder up again, and the program goes on.
start "$home"
title=$(question)
[ "$title" = "Uyarı..." ] || bad "a gone data directory shows '$title' again, not the question"
DISPLAY=$display xdotool search --all --pid "$zeva" --name '^Uyarı\.\.\.$' windowfocus --sync key Return 2>/dev/null ||
  true
main=$(window '^ZEVA 2\.0')
stop "$zeva"
case "$main" in "ZEVA 2.0"*) ;; *) bad "after Evet the main window does not open: '$main'; $(cat "$home.log")" ;; esac
for f in MATNRC.DBF MATKUMAD.DBF Data/BROYLER.ZVF Data/SUTINEGI.ZVF; do
  [ -f "$tmp/silinen/$f" ] || bad "the folder set up again has no $f"
done
[ ! -e "$home/.local/share/zeva" ] || bad "a data directory was set up in place of the recorded one"
exit $fail
