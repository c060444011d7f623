#!/bin/sh
# Makes the manual's pictures again (help/manual/images/*.png) from the
# program itself, on a virtual display: run it after a window changes.
#   help/make-screenshots.sh [BUILD_DIR]
#
# The pictures show the folder a user's program shows, the default data
# folder of a user "ayse" (/home/ayse/.local/share/zeva, as the manual's
# examples have it), not a temporary folder. That home exists only for the
# run: the program runs in a private mount namespace of an unprivileged user
# namespace (no root needed), where /home is a memory file system of the
# run's own; the real /home's folders are bound back into it so that a
# checkout under /home stays where it is. Nothing of it outlives the run, the
# real /home is not written, and the pictures are copied into the manual only
# when every one of them was made.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }
command -v unshare >/dev/null || { echo "unshare is missing (Debian package util-linux)" >&2; exit 1; }
cmake --build "$build" -j4 --target zeva-screenshots

user=ayse
case "$here/ $build/" in
*/home/$user/*) echo "the pretend home /home/$user would hide $here or $build" >&2; exit 1 ;;
esac

run=$(mktemp -d "${TMPDIR:-/tmp}/zeva-shots.XXXXXX")
trap 'rm -rf "$run"' EXIT INT TERM
mkdir "$run/home" "$run/out" "$run/runtime"
chmod 700 "$run/runtime"

# Inside the namespace, as its root: /home replaced, the pretend user's home
# made, and the program started as that user would start it.
inside='
set -eu
run=$1 build=$2 user=$3
mount --make-rprivate /
mount --rbind /home "$run/home"
mount -t tmpfs -o mode=755,size=64m zeva-home /home
for d in "$run"/home/* "$run"/home/.[!.]*; do
    [ -d "$d" ] || continue
    name=${d##*/}
    [ "$name" = "$user" ] && continue
    mkdir "/home/$name"
    mount --rbind "$d" "/home/$name"
done
mkdir -p "/home/$user/.local/share"
exec env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
    HOME="/home/$user" USER="$user" LOGNAME="$user" XDG_RUNTIME_DIR="$run/runtime" QT_QPA_PLATFORM=xcb \
    "$build/bin/zeva-screenshots" "$run/out" "/home/$user/.local/share/zeva"
'

# A screen of 96 dpi, the dialogs' own measure; no desktop of the user's.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    unshare --map-root-user --mount sh -c "$inside" sh "$run" "$build" "$user" >/dev/null
cp "$run"/out/*.png "$here/manual/images/"
ls "$run"/out/*.png | sed "s|^$run/out/|$here/manual/images/|"
