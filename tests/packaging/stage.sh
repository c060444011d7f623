#!/usr/bin/env bash
# stage.sh BUILD_DIR STAGE_DIR EXPECTED_LIST
#
# Installs the build into a staging folder (DESTDIR, prefix /usr) as the
# package does, and checks that exactly the expected files went in: nothing
# missing, nothing more.
set -euo pipefail
build=$1 stage=$2 expected=$3

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

actual=$(cd "$stage/usr" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
wanted=$(LC_ALL=C sort "$expected")
if [ "$actual" != "$wanted" ]; then
  echo "installed files differ from $expected (< expected, > installed):"
  diff <(echo "$wanted") <(echo "$actual") || true
  exit 1
fi
# Nothing outside the prefix.
outside=$(cd "$stage" && find . -mindepth 1 -maxdepth 1 ! -name usr)
if [ -n "$outside" ]; then
  echo "installed outside /usr: $outside"
  exit 1
fi
for bin in zeva zeva-setup zeva-solve zeva-library; do
  [ -x "$stage/usr/bin/$bin" ] || { echo "usr/bin/$bin is not executable"; exit 1; }
done
echo "staged: $(echo "$actual" | wc -l) files"
