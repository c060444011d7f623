#!/usr/bin/env bash
# deb.sh BUILD_DIR EXPECTED_LIST CHANGELOG SOURCE_DIR PROJECT_VERSION
#
# The Debian package made from the build as the README makes it (cpack -G
# DEB, here into a folder of the test's own): its name and version follow the
# build's changelog, whose first entry is this build's (from a git checkout:
# the project's version and the commit built, "2.0+gitDATE.TIME.HASH-1"), and
# the package carries that changelog; its dependencies hold the libraries the binaries link (worked out
# by dpkg-shlibdeps) and what they need without linking; it holds exactly the
# installed files, owned by root, and no maintainer script; installed and
# removed again with dpkg it leaves nothing behind and a user's data
# directory as it was; lintian finds no error in it.
set -euo pipefail
build=$(cd "$1" && pwd) expected=$2 changelog=$3 source=$4 project_version=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
version=$(sed -n '1s/^zeva (\([^)]*\)).*/\1/p' "$changelog")
deb=$tmp/zeva_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $deb: $(ls "$tmp")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zeva ] || bad "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || bad "Version: $(field Version)"
# This build's own version, and its entry first in the packed changelog.
if commit=$(git -C "$source" rev-parse --short=7 HEAD 2>/dev/null); then
  [[ "$version" =~ ^${project_version//./\\.}\+git[0-9]{8}\.[0-9]{6}\.${commit}-1$ ]] ||
    bad "the version $version is not the project's $project_version with the commit $commit"
else
  [ "$version" = "$project_version-1" ] || bad "the version $version is not the project's $project_version"
fi
packed=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/zeva/changelog.Debian.gz | zcat | head -n1)
[[ "$packed" == "zeva ($version) "* ]] || bad "the packed changelog begins '$packed', not with $version"
depends=$(field Depends)
# The package names of Depends, without versions and alternatives.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort -u)
# GLPK's and CLP's libraries are the LP layer's solver module's (loaded by
# the program, not linked): dpkg-shlibdeps finds them in the module.
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6help6 libpulse0 libstdc++6 libc6 \
           libglpk40 coinor-libclp1 coinor-libcoinutils3v5 \
           fonts-liberation2 fonts-ebgaramond fonts-dejavu-core qt6-translations-l10n xdg-utils libqt6sql6-sqlite libpq5; do
  grep -qxF "$dep" <<<"$names" || bad "Depends lacks $dep: $depends"
done
# The proportional sans font the interface is drawn with here (and tested
# with) comes with the package's dependencies.
if sans=$(fc-match -f '%{file}' sans-serif 2>/dev/null) && owner=$(dpkg -S "$(readlink -f "$sans")" 2>/dev/null); then
  owner=${owner%%:*}
  grep -qxF "$owner" <<<"$names" || bad "the interface's sans font $sans ($owner) is not among Depends: $depends"
  fc-list -f '%{spacing}\n' "$(fc-match -f '%{family[0]}' sans-serif)" | grep -qx 100 &&
    bad "the sans font $sans is monospaced"
else
  bad "no package holds the sans font ${sans:-?}"
fi
dpkg-deb -I "$deb" >/dev/null || bad "dpkg-deb -I cannot read the package"

listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./usr/||' | LC_ALL=C sort)
if [ "$files" != "$(LC_ALL=C sort "$expected")" ]; then
  bad "the package's files differ from $expected (< expected, > packed):"
  diff <(LC_ALL=C sort "$expected") <(echo "$files") || true
fi
owners=$(awk '{print $2}' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || bad "files owned by $owners"
for bin in zeva zeva-setup zeva-solve zeva-library; do
  grep -qE "^-rwxr-xr-x .* \./usr/bin/$bin\$" <<<"$listing" || bad "usr/bin/$bin is not rwxr-xr-x"
done
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' || true)
[ -z "$scripts" ] || bad "maintainer scripts: $scripts"

# Installed and removed again with dpkg, in a root folder of the test's own
# beside a user's data directory (dpkg sets the files' owners: only as root).
if [ "$(id -u)" = 0 ]; then
  root=$tmp/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/home/kullanici/.local/share/zeva/Data"
  touch "$root/var/lib/dpkg/status"
  echo kendi > "$root/home/kullanici/.local/share/zeva/Data/KENDI.ZVF"
  dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
    bad "dpkg -i: $(cat "$tmp/dpkg.log")"
  installed=$(cd "$root/usr" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
  [ "$installed" = "$(LC_ALL=C sort "$expected")" ] || bad "dpkg -i installed other files than the list"
  dpkg --root="$root" --force-script-chrootless -r zeva >"$tmp/dpkg.log" 2>&1 || bad "dpkg -r: $(cat "$tmp/dpkg.log")"
  left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)
  [ "$left" = ./home/kullanici/.local/share/zeva/Data/KENDI.ZVF ] || bad "after dpkg -r: $left"
  [ "$(cat "$root/home/kullanici/.local/share/zeva/Data/KENDI.ZVF")" = kendi ] || bad "the user's file changed"
else
  echo "not root: the install and removal with dpkg are not tried"
fi

if command -v lintian >/dev/null; then
  lintian --no-cfg --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || bad "lintian: $(cat "$tmp/lintian.log")"
  cat "$tmp/lintian.log"
else
  bad "lintian is not installed"
fi
exit $fail
