#!/usr/bin/env python3
"""Adds up the results of CTest runs from their logs (scripts/ctest-counts.sh).

For each log it tells the tests that did not pass, one a line, then ends with
the line "N passed, F failed, S skipped" for all the logs together.

CTest's own line "P% tests passed, F tests failed out of T" counts a skipped
test among the passed ones and leaves a disabled test out of T; both are
listed under "The following tests did not run:", as "(Skipped)" and
"(Disabled)", and are counted here as skipped. A test that could not be run
("Not Run": its program or a file it needs is missing) is among CTest's
failed ones and counted as failed.

A CTest test that runs a batch of a program's tests tells how many in its
name ("test_core 3/9: A.x .. B.y (16 tests)"). Its tests are counted one by
one from GoogleTest's own result of the batch, test-results/PROGRAM-BATCH.json
beside the log: passed, failed or skipped as the framework says, whatever
else ran in the batch. A batch that failed although none of its tests did
(a leak or a crash at the end of the process), or one whose result is
missing or lists fewer tests than the batch ran, counts its unaccounted tests
as failed; without a result a batch counts as the tests its name tells, as
CTest judged the batch.

A log that begins with the line "Build failed: the tests of this tree did
not run." (written by the test command after a failed build, followed by
what "ctest -N" lists) counts every test listed there as failed, at least
one. A missing log, or one without CTest's closing line (a run that did not
finish), counts as one failure.
"""
import json
import os
import re
import sys

CLOSING = re.compile(r"^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)")
PROGRESS = re.compile(r"^\s*[0-9]+/[0-9]+ Test +#[0-9]+: (.*) \.+\s*(\*\*\*)?(\S.*?)\s+[0-9.]+ sec\s*$")
ENTRY = re.compile(r"^\s*[0-9]+ - (.*) \(([^()]*)\)$")
WEIGHT = re.compile(r"\(([0-9]+) tests?\)")
BATCH = re.compile(r"^(\S+) ([0-9]+)/[0-9]+: .*\(([0-9]+) tests?\)$")
LISTED = re.compile(r"^\s*Test +#[0-9]+: (.*)$")


def weight(line):
    m = WEIGHT.search(line)
    return int(m.group(1)) if m else 1


def batch_result(results, name):
    """(passed, failed, skipped, failed names, skipped names) from the batch's
    GoogleTest result, or None where there is none."""
    m = BATCH.match(name)
    if not m:
        return None
    path = os.path.join(results, "%s-%s.json" % (m.group(1), m.group(2)))
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    passed = failed = skipped = 0
    failed_names, skipped_names = [], []
    for suite in data.get("testsuites", []):
        for test in suite.get("testsuite", []):
            full = "%s.%s" % (suite.get("name", "?"), test.get("name", "?"))
            if test.get("status", "RUN") != "RUN":
                # A disabled test (DISABLED_) the batch named but the
                # framework did not run: skipped, as CTest counts it in a
                # tree of single tests.
                skipped += 1
                skipped_names.append(full + " (disabled)")
                continue
            if test.get("failures"):
                failed += 1
                failed_names.append(full)
            elif test.get("result") == "SKIPPED":
                skipped += 1
                skipped_names.append(full)
            else:
                passed += 1
    return passed, failed, skipped, failed_names, skipped_names


def count_log(log):
    """(passed, failed, skipped, lines to show) of one log."""
    if not os.path.isfile(log):
        return 0, 1, 0, ["%s: no log: the tests did not run (counted as 1 failed)" % log]
    with open(log, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    if lines and lines[0] == "Build failed: the tests of this tree did not run.":
        listed = sum(weight(l) for l in lines if LISTED.match(l))
        listed = max(listed, 1)
        return 0, listed, 0, ["%s: the build failed: its %d tests did not run (counted as failed)" % (log, listed)]
    closings = [i for i, l in enumerate(lines) if CLOSING.match(l)]
    if not closings:
        return 0, 1, 0, ["%s: the run did not finish (counted as 1 failed)" % log]
    end = closings[-1]
    start = closings[-2] + 1 if len(closings) > 1 else 0
    m = CLOSING.match(lines[end])
    fail, total = int(m.group(1)), int(m.group(2))

    # The run's tests as its progress lines tell them, a batch as its tests.
    progress = []
    for l in lines[start:end]:
        p = PROGRESS.match(l)
        if p:
            progress.append((p.group(1), p.group(3)))
            total += weight(p.group(1)) - 1

    skip = disabled = 0
    shown = []
    status = {}
    section = ""
    for l in lines[end + 1:]:
        if l.startswith("The following tests did not run:"):
            section = "not run"
            continue
        if l.startswith("The following tests FAILED:"):
            section = "failed"
            continue
        e = ENTRY.match(l) if section else None
        if e:
            name, why = e.group(1), e.group(2)
            if section == "not run" and why == "Skipped":
                skip += weight(name)
                status[name] = "skipped"
            elif section == "not run" and why == "Disabled":
                disabled += weight(name)
            elif section == "failed":
                fail += weight(name) - 1
                status[name] = "failed"
            shown.append("%s: %s: %s" % (log, "failed" if section == "failed" else "did not run", l.strip()))
            continue
        if l.strip() == "":
            continue
        section = ""
    passed = total - fail - skip

    # Batches: their tests one by one from the framework's own results.
    results = os.path.join(os.path.dirname(os.path.abspath(log)), "test-results")
    for name, word in progress:
        m = BATCH.match(name)
        if not m:
            continue
        got = batch_result(results, name)
        if got is None:
            continue
        ran = int(m.group(3))
        judged = status.get(name, "passed" if word == "Passed" else "failed")
        # Take back what the batch was counted as.
        if judged == "passed":
            passed -= ran
        elif judged == "skipped":
            skip -= ran
        else:
            fail -= ran
        p, f, s, failed_names, skipped_names = got
        unaccounted = max(ran - p - f - s, 0)
        if judged == "failed" and f == 0:
            # The process failed after its tests: none of them is known to pass.
            f, p, unaccounted = f + p + unaccounted, 0, 0
            shown.append("%s: failed at the end of its process (a leak or a crash): %s (its %d tests counted as failed)"
                         % (log, name, ran - s))
        passed += p
        fail += f + unaccounted
        skip += s
        for t in failed_names:
            shown.append("%s: failed: %s in %s" % (log, t, name))
        for t in skipped_names:
            shown.append("%s: skipped: %s in %s" % (log, t, name))
        if unaccounted:
            shown.append("%s: %d tests of %s have no result (counted as failed)" % (log, unaccounted, name))
    return passed, fail, skip + disabled, shown


def main(logs):
    passed = failed = skipped = 0
    for log in logs:
        p, f, s, shown = count_log(log)
        for line in shown:
            print(line)
        passed, failed, skipped = passed + p, failed + f, skipped + s
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))


if __name__ == "__main__":
    main(sys.argv[1:])
