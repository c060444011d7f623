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
# Exit 77 (skipped) where Xvfb or xdotool is not installed.
set -euo pipefail
stage=$(cd "$1" && pwd)
for p in Xvfb xdotool; do
  command -v "$p" >/dev/null || { echo "$p is not installed"; exit 77; }
done
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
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
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb does not start"; exit 1; }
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
# The name of the first top-level window of the program or of its error box.
first_window() {
  DISPLAY=$display timeout 60 xdotool search --sync --name '^(ZEVA 2\.0|Hata\.\.\.)' getwindowname %1 2>/dev/null ||
    echo "(no window)"
}

# A new user, the problem given as the desktop gives it: a full path.
home=$tmp/yeni
problem=$home/.local/share/zeva/Data/BROYLER.ZVF
start "$home" "$problem"
title=$(first_window)
kill "$zeva" 2>/dev/null || true
[ "$title" = "ZEVA 2.0 - $problem" ] || bad "the new user's program shows '$title'; $(cat "$home.log")"
grep -qxF "\"Opath\"=\"$home/.local/share/zeva\"" "$home/.config/zeva/zeva.ini" 2>/dev/null ||
  bad "the data directory is not recorded in the settings"
for f in MATNRC.DBF MATNRC_SS.DBF MATKUMAD.DBF Data/BROYLER.ZVF Data/SUTINEGI.ZVF; do
  [ -f "$home/.local/share/zeva/$f" ] || bad "the data directory has no $f"
done

# A user whose recorded data directory is gone.
home=$tmp/eski
mkdir -p "$home/.config/zeva"
printf '[HKEY_LOCAL_MACHINE\\Software\\Tarlanet_Int\\OSetings]\n"Opath"="%s"\n' "$tmp/silinen" \
  >"$home/.config/zeva/zeva.ini"
question() {
  DISPLAY=$display timeout 60 xdotool search --sync --name '^(ZEVA 2\.0|Hata\.\.\.|Uyarı\.\.\.)' getwindowname %1 \
    2>/dev/null || echo "(no window)"
}
start "$home"
title=$(question)
[ "$title" = "Uyarı..." ] || bad "a gone data directory shows '$title', not the question"
# Hayır ends the program, before any main window.
DISPLAY=$display xdotool search --name '^Uyarı\.\.\.$' windowfocus --sync key alt+h 2>/dev/null || true
if timeout 30 tail --pid="$zeva" -f /dev/null; then
  code=0
  wait "$zeva" || code=$?
  [ "$code" = 1 ] || bad "the program ended with $code after Hayır, not 1"
else
  others=$(DISPLAY=$display xdotool search --name . getwindowname %@ 2>/dev/null | sort -u | tr '\n' ' ')
  bad "the program goes on after Hayır; its windows: $others"
  kill "$zeva" 2>/dev/null || true
fi
[ ! -e "$tmp/silinen" ] || bad "the gone data directory was made again after Hayır"
[ ! -e "$home/.local/share/zeva" ] || bad "a data directory was set up in place of the recorded one"

# Evet sets the recorded folder up again, and the program goes on.
start "$home"
title=$(question)
[ "$title" = "Uyarı..." ] || bad "a gone data directory shows '$title' again, not the question"
DISPLAY=$display xdotool search --name '^Uyarı\.\.\.$' windowfocus --sync key Return 2>/dev/null || true
main=$(DISPLAY=$display timeout 60 xdotool search --sync --name '^ZEVA 2\.0' getwindowname %1 2>/dev/null ||
  echo "(no window)")
kill "$zeva" 2>/dev/null || true
case "$main" in "ZEVA 2.0"*) ;; *) bad "after Evet the main window does not open: '$main'; $(cat "$home.log")" ;; esac
for f in MATNRC.DBF MATKUMAD.DBF Data/BROYLER.ZVF Data/SUTINEGI.ZVF; do
  [ -f "$tmp/silinen/$f" ] || bad "the folder set up again has no $f"
done
[ ! -e "$home/.local/share/zeva" ] || bad "a data directory was set up in place of the recorded one"
exit $fail
