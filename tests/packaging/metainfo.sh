#!/usr/bin/env bash
# metainfo.sh STAGE_DIR SOURCE_DIR
#
# The staged program as software centres and a user's colleague see it: the
# AppStream metainfo validates without a warning and agrees with the rest of
# the package (it launches the staged desktop entry, offers the problem-file
# type the MIME package declares, names the version of the changelog and the
# licence of the copyright file, names no address that cannot exist (no host
# under a name reserved for examples and tests), shows a picture of the manual
# at its size if it shows one, and speaks English and Turkish); the desktop entry lists the program in one
# main menu category, the metainfo's; the copyright file is in Debian's
# machine-readable form and gives the GPL, version 3 or later, whose text the
# sources carry whole.
set -euo pipefail
stage=$1 source=$2
share=$stage/usr/share
meta=$share/metainfo/org.zeva.Zeva.metainfo.xml
entry=$share/applications/org.zeva.Zeva.desktop
copyright=$share/doc/zeva/copyright
fail=0
bad() { echo "FAIL: $*"; fail=1; }

[ -f "$meta" ] || { echo "FAIL: no $meta"; exit 1; }
out=$(appstreamcli validate --no-net --no-color "$meta" 2>&1) || bad "appstreamcli validate failed: $out"
# Pedantic notes aside, nothing is told: no info, warning or error.
told=$(grep -E '^[IWE]: ' <<<"$out" || true)
[ -z "$told" ] || bad "appstreamcli validate: $told"

# One value of the metainfo: the text of the first element matching a
# sed pattern on one line.
value() { sed -n "s|.*$1.*|\\1|p" "$meta" | head -n1; }
[ "$(value '<id>\([^<]*\)</id>')" = "$(basename "$meta" .metainfo.xml)" ] || bad "the id is not the file's name"
launchable=$(value '<launchable type="desktop-id">\([^<]*\)</launchable>')
[ -f "$share/applications/$launchable" ] || bad "launchable $launchable is not a staged desktop entry"
mime=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/zeva.xml")
grep -qF "<mediatype>$mime</mediatype>" "$meta" || bad "the metainfo does not offer $mime"
for bin in zeva zeva-setup zeva-solve zeva-library; do
  grep -qF "<binary>$bin</binary>" "$meta" || bad "the metainfo does not provide $bin"
  [ -x "$stage/usr/bin/$bin" ] || bad "the metainfo names $bin, which is not staged"
done
for element in summary p; do
  grep -qE "<$element xml:lang=\"tr\">" "$meta" || bad "no Turkish $element"
  grep -qE "<$element>" "$meta" || bad "no English $element"
done
grep -q '<content_rating type="oars-1.1"' "$meta" || bad "no content rating"

# The changelog's first entry is the build's: the project's version, then
# "+git" and the commit.
changelog_version=$(zcat "$share/doc/zeva/changelog.Debian.gz" | sed -n '1s/^zeva (\([^-)+]*\).*/\1/p')
release=$(value '<release version="\([^"]*\)"')
[ "$release" = "$changelog_version" ] || bad "the metainfo's release $release is not the changelog's $changelog_version"

# Every address the metainfo names (a web address or an e-mail address) has
# a host that can exist: none under the names reserved for examples and tests
# (RFC 2606, RFC 6761), which a validator that checks addresses refuses.
addresses=$(grep -oE '(https?|ftp)://[^"<> ]+|[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+' "$meta" || true)
for address in $addresses; do
  host=${address#*://}
  host=${host#*@}
  host=${host%%/*}
  host=${host%%:*}
  host=$(tr 'A-Z' 'a-z' <<<"${host%.}")
  case ".$host" in
    *.example | *.invalid | *.test | *.localhost | *.example.com | *.example.net | *.example.org)
      bad "the metainfo names $address, whose host $host cannot exist" ;;
  esac
done
echo "addresses in the metainfo: ${addresses:-none}"

# A screenshot, where there is one, is one of the manual's pictures, at the
# size the metainfo gives, behind an https address.
image=$(value '<image type="source"[^>]*>\([^<]*\)</image>')
if [ -n "$image" ]; then
  case "$image" in https://*) ;; *) bad "the screenshot $image is no https address" ;; esac
  png=$source/help/manual/images/$(basename "$image")
  if [ -f "$png" ]; then
    read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$png")"
    size="$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
    given="$(value '<image [^>]*width="\([0-9]*\)"')x$(value '<image [^>]*height="\([0-9]*\)"')"
    [ "$size" = "$given" ] || bad "the screenshot is $size, the metainfo says $given"
  else
    bad "the screenshot $(basename "$image") is none of the manual's pictures"
  fi
fi

# Exactly one of the desktop menus' main categories, the metainfo's, so
# that a menu lists the program once.
main='AudioVideo Audio Video Development Education Game Graphics Network Office Science Settings System Utility'
categories=$(sed -n 's/^Categories=//p' "$entry")
found=()
IFS=';' read -r -a listed <<<"$categories"
for c in "${listed[@]}"; do
  for m in $main; do [ "$c" = "$m" ] && found+=("$c"); done
done
[ "${#found[@]}" = 1 ] || bad "the desktop entry's main categories are '${found[*]}' (Categories=$categories)"
grep -qF "<category>${found[0]:-}</category>" "$meta" || bad "the metainfo's category is not the entry's ${found[0]:-}"

# The licence: the metainfo's, the copyright file's, and the text itself.
[ "$(value '<project_license>\([^<]*\)</project_license>')" = GPL-3.0-or-later ] || bad "project_license is not GPL-3.0-or-later"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  bad "the copyright file is not in the machine-readable format"
files_licence=$(awk '/^Files: \*$/ {f=1} f && /^License:/ {print $2; exit}' "$copyright")
[ "$files_licence" = GPL-3+ ] || bad "the copyright file gives '$files_licence' for the program's files"
grep -qx 'License: GPL-3+' "$copyright" && grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" ||
  bad "the copyright file does not give the GPL-3+ paragraph with the text's place on Debian"
grep -qi 'all rights reserved' "$copyright" && bad "the copyright file still reserves all rights"
grep -q '^ *Version 3, 29 June 2007$' "$source/LICENSE" && grep -q 'END OF TERMS AND CONDITIONS' "$source/LICENSE" ||
  bad "LICENSE is not the whole GPL version 3"
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s /usr/share/common-licenses/GPL-3 "$source/LICENSE" || bad "LICENSE differs from the GPL-3 text Debian ships"
fi
exit $fail
