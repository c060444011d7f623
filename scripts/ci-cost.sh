#!/usr/bin/env bash
# What one CI run costs: clones the given revision of this repository (HEAD by
# default) into a fresh temporary folder, runs the test command there as CI
# runs it (CI=true, no standard input, no compiler cache), and prints the
# run's wall time and CPU time, user + system, as /usr/bin/time counts them
# for the whole run and everything it started. The budget is 5,000 CPU
# seconds on a quiet machine; on a busy one the figures come out higher.
#
#   bash scripts/ci-cost.sh [REV]
#
# The clone is removed at the end; ZEVA_CI_COST_KEEP=1 keeps it (its path is
# printed). The exit status is that of the test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
if [ ! -x /usr/bin/time ]; then
  echo "ci-cost: /usr/bin/time is missing: run scripts/install-deps.sh first" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zeva-ci-cost.XXXXXX")
if [ "${ZEVA_CI_COST_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$work"' EXIT
fi
git clone -q "$root" "$work/zeva"
git -C "$work/zeva" checkout -q --detach "$(git -C "$root" rev-parse "$rev")"
echo "clone of $(git -C "$work/zeva" rev-parse --short HEAD) in $work/zeva"

rc=0
(
  cd "$work/zeva"
  env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER CCACHE_DISABLE=1 CI=true \
    /usr/bin/time -f '%e %U %S' -o "$work/time" bash .ci/run </dev/null >"$work/ci.log" 2>&1
) || rc=$?
# The closing lines of the test command: each stage's result and the counts.
sed -n '/^== summary ==$/,$p' "$work/ci.log"
read -r wall user sys <"$work/time"
awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
  printf "ci-cost: wall %dm %02ds, CPU %.0f s (user %.0f s, system %.0f s), %d cores\n",
         w / 60, w % 60, u + s, u, s, '"$(nproc)"' }'
[ "${ZEVA_CI_COST_KEEP:-0}" = 1 ] && echo "log: $work/ci.log"
exit "$rc"
