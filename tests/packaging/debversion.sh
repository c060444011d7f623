#!/usr/bin/env bash
# debversion.sh DEBVERSION_CMAKE PROJECT_VERSION
#
# The package's version of a build (packaging/DebVersion.cmake) on a git
# repository of the test's own: the project's version, the commit's time and
# its hash; a later commit (later the same day, or the next day) gives a later
# version, which dpkg takes as an upgrade, also over the first package
# (2.0-1); sources that are no git checkout give the project's version.
set -euo pipefail
script=$1 base=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

version() { cmake -D SOURCE_DIR="$1" -D BASE="$base" -P "$script" 2>&1; }

repo=$tmp/repo
git init -q "$repo"
commit() {
  echo "$1" >"$repo/file"
  git -C "$repo" add file
  GIT_COMMITTER_DATE="$1" GIT_AUTHOR_DATE="$1" git -C "$repo" -c user.name=t -c user.email=t@localhost \
    commit -q -m "$1"
  version "$repo"
}
# Committed in another time zone: the version counts in UTC.
v1=$(commit "2026-12-12T09:30:00+03:00")
v2=$(commit "2026-12-12T23:59:59+00:00")
v3=$(commit "2026-12-13T00:00:01+00:00")
hash=$(git -C "$repo" rev-parse --short=7 HEAD)
[[ "$v1" =~ ^${base//./\\.}\+git20261212\.063000\.[0-9a-f]{7}$ ]] || bad "first commit: $v1"
[ "$v3" = "$base+git20261213.000001.$hash" ] || bad "third commit: $v3, not $base+git20261213.000001.$hash"
dpkg --compare-versions "$v1-1" gt "$base-1" || bad "$v1-1 is no upgrade over $base-1"
dpkg --compare-versions "$v2-1" gt "$v1-1" || bad "$v2-1 is no upgrade over $v1-1"
dpkg --compare-versions "$v3-1" gt "$v2-1" || bad "$v3-1 is no upgrade over $v2-1"

mkdir "$tmp/plain"
[ "$(version "$tmp/plain")" = "$base" ] || bad "sources without git: $(version "$tmp/plain")"
exit $fail
