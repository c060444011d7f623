#!/usr/bin/env bash
# desktop.sh STAGE_DIR
#
# The staged desktop entry, icons and manual pages as a desktop and man find
# them: the entry validates, is the one the program names as its own, starts
# "zeva FILE", names an icon that exists at every size in its folder, and the
# problem-file type the MIME package declares; every manual page renders without a warning and names every option
# its program's usage text names.
set -euo pipefail
stage=$1
share=$stage/usr/share
entry=$share/applications/org.zeva.Zeva.desktop
fail=0
bad() { echo "FAIL: $*"; fail=1; }

out=$(desktop-file-validate --no-hints "$entry" 2>&1) || bad "desktop-file-validate failed"
[ -z "$out" ] || bad "desktop-file-validate: $out"

key() { sed -n "s/^$1=//p" "$entry"; }
# The program gives the entry's name as its desktop file name (Qt keeps it
# as UTF-16 text), by which Wayland desktops find its icon.
texts=$(strings -el "$stage/usr/bin/zeva")
grep -qxF "$(basename "$entry" .desktop)" <<<"$texts" ||
  bad "the program does not name its desktop entry $(basename "$entry" .desktop)"
[ "$(key Exec)" = "zeva %f" ] || bad "Exec is '$(key Exec)', not 'zeva %f'"
[ "$(key Name)" = "Zeva" ] || bad "Name is '$(key Name)'"
for k in 'GenericName\[tr\]' 'Comment\[tr\]' 'Keywords\[tr\]' GenericName Comment Keywords; do
  [ -n "$(key "$k")" ] || bad "no $k"
done
mime=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/zeva.xml")
[ "$(key MimeType)" = "$mime;" ] || bad "MimeType '$(key MimeType)' is not the package's type '$mime'"

# PNG width and height from the header.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo none; return; }
  local b; read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}
mime_icon=$(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$share/mime/packages/zeva.xml")
[ -n "$mime_icon" ] || bad "the MIME type names no icon"
for pair in "apps:$(key Icon)" "mimetypes:$mime_icon"; do
  context=${pair%%:*} name=${pair#*:}
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/$context/$name.png
    if [ ! -f "$png" ]; then bad "no $png"; continue; fi
    [ "$(png_size "$png")" = "${size}x${size}" ] || bad "$png is $(png_size "$png")"
  done
  [ -f "$share/icons/hicolor/scalable/$context/$name.svg" ] || bad "no scalable $context/$name.svg"
done

for prog in zeva zeva-setup zeva-solve zeva-library; do
  page=$share/man/man1/$prog.1.gz
  source=$(zcat "$page")
  warnings=$(groff -man -ww -z 2>&1 <<<"$source") || bad "$prog.1 does not render"
  [ -z "$warnings" ] || bad "$prog.1: $warnings"
  # Every option of the usage text (wrong arguments print it) is in the page;
  # the program itself prints none and takes only --version, which each
  # command's page names.
  grep -qF -- '\-\-version' <<<"$source" || bad "$prog.1 does not name --version"
  if [ "$prog" != zeva ]; then
    usage=$("$stage/usr/bin/$prog" --no-such-option 2>&1 </dev/null || true)
    [ -n "$usage" ] || bad "$prog prints no usage"
    for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
      grep -qF -- "$(sed 's/-/\\-/g' <<<"$opt")" <<<"$source" || bad "$prog.1 does not name $opt"
    done
  fi
done
exit $fail
