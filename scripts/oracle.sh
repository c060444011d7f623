#!/usr/bin/env bash
# Runs the oracles of the solving engines (tests/oracle/run.py) against the
# programs of a build tree:
#   scripts/oracle.sh [--long] [BUILD_DIR]
# BUILD_DIR defaults to build/. Each engine runs its CI seeds, or with --long
# its long run (some twenty times as many). A failure is told with its seed and
# the command that replays it in a folder that is kept. Further options go to
# run.py, e.g. --engine single --jobs 4.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
long=()
dir=
rest=()
while [ $# -gt 0 ]; do
  case $1 in
    --long) long=(--long) ;;
    -*) rest+=("$1") ;;
    *) if [ -z "$dir" ] && [ -z "${rest[*]:-}" ]; then dir=$1; else rest+=("$1"); fi ;;
  esac
  shift
done
dir=${dir:-$root/build}
py=python3
# Debian's interpreter, which has scipy (python3-scipy), before another one on PATH
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
exec "$py" "$root/tests/oracle/run.py" --bin "$dir/bin" "${long[@]}" "${rest[@]}"
