#!/bin/sh
# Makes the manual's pictures again (help/manual/images/*.png) from the
# program itself, on a virtual display: run it after a window changes.
#   help/make-screenshots.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }
cmake --build "$build" -j4 --target zeva-screenshots
# A screen of 96 dpi, the dialogs' own measure; no desktop of the user's.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$build/bin/zeva-screenshots" "$here/manual/images"
