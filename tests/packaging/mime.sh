#!/usr/bin/env bash
# mime.sh STAGE_DIR
#
# The problem-file type as a desktop sees it, in a MIME database and a list of
# programs of the test's own (the machine's are only read): the staged MIME
# package makes the example problems, whatever the case of their names, of
# the problem type, a sub-class of the dBASE type with its own icon, while
# other dBASE tables stay what they were; and opening a problem through the
# desktop (gio open) runs the staged desktop entry's command with the file.
set -euo pipefail
source "$(dirname "$0")/waits.sh"
stage=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The sanitizers' settings of a sanitizer build go through to the programs.
keep=()
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!v:-}" ]; then keep+=("$v=${!v}"); fi
done
fail=0
bad() { echo "FAIL: $*"; fail=1; }

type=application/x-zeva-problem
mkdir -p "$tmp/share/mime/packages" "$tmp/share/applications" "$tmp/home" "$tmp/etc"
cp /usr/share/mime/packages/freedesktop.org.xml "$tmp/share/mime/packages/"
cp "$stage/usr/share/mime/packages/zeva.xml" "$tmp/share/mime/packages/"
update-mime-database "$tmp/share/mime" 2>"$tmp/update.err" || bad "update-mime-database failed"
if grep -qiE 'fail|error|warn|unknown' "$tmp/update.err"; then bad "update-mime-database: $(cat "$tmp/update.err")"; fi
grep -qx "$type application/x-dbf" "$tmp/share/mime/subclasses" || bad "$type is no sub-class of application/x-dbf"
grep -qx "$type:application-x-zeva-problem" "$tmp/share/mime/icons" || bad "$type has not its own icon"
grep -q "^Zeva feed formulation problem$" <(sed -n 's/.*<comment>\(.*\)<\/comment>.*/\1/p' "$tmp/share/mime/$type.xml") ||
  bad "$type has no English comment"
grep -q '<comment xml:lang="tr">' "$tmp/share/mime/$type.xml" || bad "$type has no Turkish comment"

# Everything below runs in the test's own surroundings.
run() {
  env -i "${keep[@]}" PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" \
    XDG_DATA_DIRS="$tmp/share" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CONFIG_DIRS="$tmp/etc" \
    ZEVA_SETTINGS="$tmp/zeva.ini" "$@"
}

# The example problems and tables as zeva-setup makes them.
run "$stage/usr/bin/zeva-setup" "$tmp/veri" >/dev/null || bad "zeva-setup failed"
data=$tmp/veri/Data
cp "$data/BROYLER.ZVF" "$data/broyler.zvf"
cp "$data/SUTINEGI.ZVF" "$data/Süt İneği.Zvf"
content_type() { run gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
for f in "$data/BROYLER.ZVF" "$data/SUTINEGI.ZVF" "$data/broyler.zvf" "$data/Süt İneği.Zvf"; do
  [ "$(content_type "$f")" = "$type" ] || bad "$f is $(content_type "$f"), not $type"
done
[ "$(content_type "$tmp/veri/MATNRC.DBF")" = application/x-dbf ] ||
  bad "MATNRC.DBF is $(content_type "$tmp/veri/MATNRC.DBF"), not application/x-dbf"

# Opening a problem through the desktop: the staged entry, with the program of
# its Exec line replaced by a stub that writes down its arguments.
entry=$stage/usr/share/applications/org.zeva.Zeva.desktop
grep -qx 'Exec=zeva %f' "$entry" || bad "the entry's Exec is not 'zeva %f'"
cat >"$tmp/zeva-stub" <<STUB
#!/bin/sh
printf '%s\n' "\$@" > "$tmp/args.part" && mv "$tmp/args.part" "$tmp/args"
STUB
chmod +x "$tmp/zeva-stub"
sed -e "s|^Exec=zeva |Exec=$tmp/zeva-stub |" -e "s|^TryExec=zeva\$|TryExec=$tmp/zeva-stub|" "$entry" \
  >"$tmp/share/applications/org.zeva.Zeva.desktop"
update-desktop-database "$tmp/share/applications"
problem="$data/Süt İneği.Zvf"
run gio open "$problem" || bad "gio open failed"
if ! wait_for 10 test -f "$tmp/args"; then
  bad "opening $problem started nothing within $(scaled 10) s"
elif [ "$(cat "$tmp/args")" != "$problem" ]; then
  bad "opening $problem started the program with: $(cat "$tmp/args")"
fi
exit $fail
