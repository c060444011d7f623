#!/usr/bin/env bash
# Adds up the results of CTest runs from their logs:
#   ctest-counts.sh LOG...
# For each log it tells the tests that did not pass, one a line, then ends
# with the line "N passed, F failed, S skipped" for all the logs together.
#
# CTest's own line "P% tests passed, F tests failed out of T" counts a skipped
# test among the passed ones and leaves a disabled test out of T; both are
# listed under "The following tests did not run:", as "(Skipped)" and
# "(Disabled)", and are counted here as skipped. A test that could not be run
# ("Not Run": its program or a file it needs is missing) is among CTest's
# failed ones and counted as failed.
#
# A log that begins with the line "Build failed: the tests of this tree did
# not run." (written by the test command after a failed build, followed by
# what "ctest -N" lists) counts every test listed there as failed, at least
# one. A missing log, or one without CTest's closing line (a run that did not
# finish), counts as one failure.
set -euo pipefail
passed=0 failed=0 skipped=0
for log in "$@"; do
  if [ ! -f "$log" ]; then
    echo "$log: no log: the tests did not run (counted as 1 failed)"
    failed=$((failed + 1))
    continue
  fi
  if [ "$(head -n 1 "$log")" = "Build failed: the tests of this tree did not run." ]; then
    # Each listed test, a batch as the number of tests its name tells.
    listed=$(awk '/^[[:space:]]*Test +#[0-9]+: / {
        n = 1
        if (match($0, /\([0-9]+ tests?\)/)) { n = substr($0, RSTART + 1, RLENGTH - 1); sub(/ .*/, "", n) }
        sum += n
      }
      END { print sum + 0 }' "$log")
    [ -n "$listed" ] && [ "$listed" -gt 0 ] || listed=1
    echo "$log: the build failed: its $listed tests did not run (counted as failed)"
    failed=$((failed + listed))
    continue
  fi
  # From the last closing line on: the totals, then the lists of the tests
  # that did not run and of those that failed. A CTest test that runs a batch
  # of a program's tests tells how many in its name ("... (16 tests)"): it
  # counts as that many, and so do the progress lines of the run before the
  # closing line.
  read -r total fail skip disabled < <(awk '
    function weight(line,   m) {
      if (!match(line, /\([0-9]+ tests?\)/)) return 1
      m = substr(line, RSTART + 1, RLENGTH - 1); sub(/ .*/, "", m); return m + 0
    }
    /^[[:space:]]*[0-9]+\/[0-9]+ Test +#[0-9]+: / { extra += weight($0) - 1; next }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
      seen = 1; total = $NF + extra; extra = 0; fail = $4; skip = 0; disabled = 0; section = ""; next
    }
    !seen { next }
    /^The following tests did not run:/ { section = "notrun"; next }
    /^The following tests FAILED:/ { section = "failed"; next }
    /^[[:space:]]*[0-9]+ - .* \([^()]*\)$/ {
      if (section == "notrun" && $0 ~ /\(Skipped\)$/) skip += weight($0)
      else if (section == "notrun" && $0 ~ /\(Disabled\)$/) disabled += weight($0)
      else if (section == "failed") fail += weight($0) - 1
      next
    }
    /^[[:space:]]*$/ { next }
    { section = "" }
    END { if (seen) print total, fail, skip, disabled; else print "-" }
  ' "$log")
  if [ "$total" = "-" ]; then
    echo "$log: the run did not finish (counted as 1 failed)"
    failed=$((failed + 1))
    continue
  fi
  # The tests that did not pass, as CTest lists them.
  awk -v name="$log" '
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ { n = 0; section = ""; next }
    /^The following tests did not run:/ { section = "not run"; next }
    /^The following tests FAILED:/ { section = "failed"; next }
    section != "" && /^[[:space:]]*[0-9]+ - .* \([^()]*\)$/ {
      line = $0; sub(/^[[:space:]]+/, "", line)
      out[++n] = name ": " (section == "failed" ? "failed: " : "did not run: ") line; next
    }
    /^[[:space:]]*$/ { next }
    { section = "" }
    END { for (i = 1; i <= n; i++) print out[i] }
  ' "$log"
  passed=$((passed + total - fail - skip))
  failed=$((failed + fail))
  skipped=$((skipped + skip + disabled))
done
echo "$passed passed, $failed failed, $skipped skipped"
