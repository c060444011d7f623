#!/usr/bin/env bash
# Adds up the results of CTest runs from their logs:
#   ctest-counts.sh LOG...
# For each log it tells the tests that did not pass, one a line, then ends
# with the line "N passed, F failed, S skipped" for all the logs together.
# A batch of a program's tests (ZEVA_TEST_BATCH) is counted test by test from
# the framework's own results beside the log. The rules are told in
# ctest_counts.py.
set -euo pipefail
exec python3 "$(dirname "$0")/ctest_counts.py" "$@"
