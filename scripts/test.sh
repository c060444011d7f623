#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test, then the
# oracles of the solving engines against its programs (tests/oracle); then builds
# the same with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test again; then builds the fuzz targets with
# clang into build-fuzz/ and runs each for 20 seconds (scripts/fuzz.sh).
# Every stage runs whatever an earlier one gave (scripts/test-stages.sh). The
# closing lines tell each stage's result and the tests that did not pass; the
# last line counts the tests of both suite runs: "N passed, F failed, S
# skipped". The command fails when a stage or a test failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/test-stages.sh
run_all
