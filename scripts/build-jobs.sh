#!/usr/bin/env bash
# Prints how many compile jobs the test command's builds run at once:
# ZEVA_BUILD_JOBS when set, else half the processors nproc counts (at least
# 2). On a virtual machine whose processors share physical cores, as many
# compile jobs as processors cost some 40% more CPU time for the same work
# than half as many, and finish little sooner (measured on an 8-processor
# machine: a compile took 20 s of CPU time at 2 jobs, 22 s at 4, 29 s at 8).
set -euo pipefail
if [ -n "${ZEVA_BUILD_JOBS:-}" ]; then
  case $ZEVA_BUILD_JOBS in
    *[!0-9]* | 0*)
      echo "ZEVA_BUILD_JOBS must be a whole number above 0, not '$ZEVA_BUILD_JOBS'" >&2
      exit 2
      ;;
  esac
  echo "$ZEVA_BUILD_JOBS"
  exit 0
fi
n=$(nproc)
n=$(((n + 1) / 2))
[ "$n" -ge 2 ] || n=2
echo "$n"
