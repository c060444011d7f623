# The stages of the test command (scripts/test.sh), sourced by it. Each stage
# is a shell function run by run_stage: it runs with `set -e` in a subshell of
# its own, its failure is noted, and the next stage runs whatever it gave. At
# the end the stages' results are told, then the tests of both suite runs are
# counted from their CTest logs (scripts/ctest-counts.sh); the last line is
# "N passed, F failed, S skipped". run_all answers non-zero when a stage or a
# test failed.
#
# The stage functions (install_deps, build_tree, list_tests, run_ctest,
# run_oracles, run_fuzzers) may be defined anew after this file is sourced, so
# that the order and the bookkeeping can be tried with stand-ins.

stages_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export stages_dir
stage_report=()
stage_cost=()
stage_failures=0

install_deps() { bash "$stages_dir/install-deps.sh"; }

# build_tree DIR CMAKE_ARGS...: as many compile jobs as scripts/build-jobs.sh
# says. Line tables as debug information (backtraces
# and sanitizer reports name files and lines; full -g costs a third more).
# With Ninja where it is installed: Make spends a minute of CPU time on the
# bookkeeping of every build, even one with nothing to do. A tree made
# earlier with another generator keeps it. In the plain build a warning is
# an error (ZEVA_WERROR), so that a new one fails the run; the sanitizer
# build (-O1, whose analysis warns otherwise) keeps warnings as warnings.
build_tree() {
  local dir=$1 werror=ON jobs
  jobs=$(bash "$stages_dir/build-jobs.sh")
  shift
  if [[ " $* " == *" -DZEVA_SANITIZE=ON "* ]]; then
    werror=OFF
  fi
  cmake -S . -B "$dir" $(tree_generator "$dir") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVA_DEBUG_INFO=lines -DZEVA_WERROR=$werror "$@"
  cmake --build "$dir" -j"$jobs"
}

# tree_generator DIR: "-G Ninja" for a new tree (or one made with Ninja) when
# ninja is installed, else nothing (CMake's default, or the tree's own).
tree_generator() {
  local cache=$1/CMakeCache.txt
  command -v ninja >/dev/null 2>&1 || return 0
  if [ ! -f "$cache" ] || grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    echo "-G Ninja"
  fi
}

# The tests a tree knows of, as "ctest -N" lists them.
list_tests() { (cd "$1" && ctest -N); }

# run_ctest DIR: every test of the tree, the output also in DIR/ctest.log.
# Batches of tests write their tests' results to DIR/test-results, which the
# count reads: an earlier run's results go first.
run_ctest() {
  local dir=$1
  rm -rf "$dir/test-results"
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)") | tee "$dir/ctest.log"
}

# run_oracles DIR: the oracles of the solving engines (tests/oracle/run.py)
# against the programs of the tree DIR, with each engine's CI seeds; the output
# also in DIR/oracle.log. Their "N passed, F failed" line is the oracles' own:
# the count line of the command stays the one of the CTest logs.
run_oracles() {
  local dir=$1 py=python3
  # Debian's interpreter, which has scipy (python3-scipy), before another one on PATH
  [ -x /usr/bin/python3 ] && py=/usr/bin/python3
  "$py" "$stages_dir/../tests/oracle/run.py" --bin "$dir/bin" | tee "$dir/oracle.log"
}

run_fuzzers() { bash "$stages_dir/fuzz.sh" 20; }

# run_stage TITLE FUNCTION ARGS...: answers what the stage gave. The stage runs
# in a shell of its own, which is given the functions defined here: there
# `set -e` holds even when run_stage is called where a failure is tested
# (as in "if run_stage ..."), which a subshell would ignore.
run_stage() {
  local title=$1
  shift
  echo "== $title =="
  local rc=0 before after
  children_cpu
  before=$cpu_now
  bash -c "$(declare -f)"$'\nset -eo pipefail\n"$@"' run_stage "$@" || rc=$?
  children_cpu
  after=$cpu_now
  stage_cost+=("$title $(awk -v a="$after" -v b="$before" 'BEGIN { split(a, x); split(b, y); printf "%.0f", x[1] + x[2] - y[1] - y[2] }') s")
  if [ "$rc" -eq 0 ]; then
    stage_report+=("$title: passed")
  else
    stage_report+=("$title: FAILED (exit status $rc)")
    stage_failures=$((stage_failures + 1))
    echo "== $title failed (exit status $rc); the next stage runs =="
  fi
  return "$rc"
}

# run_suite TITLE DIR CMAKE_ARGS...: builds the tree and runs its tests. After
# a failed build the tests do not run: the log says so and lists the tests the
# tree knows of, which are counted as failed.
run_suite() {
  local title=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  rm -f "$dir/ctest.log"
  if run_stage "$title build" build_tree "$dir" "$@"; then
    run_stage "$title tests" run_ctest "$dir" || true
  else
    stage_report+=("$title tests: NOT RUN (the build failed; counted as failed)")
    {
      echo "Build failed: the tests of this tree did not run."
      list_tests "$dir" 2>/dev/null || true
    } >"$dir/ctest.log"
  fi
}

# children_cpu: sets cpu_now to "USER SYSTEM", the seconds (with their
# fractions) of CPU time of this shell's finished children and theirs, as
# `times` counts them. It must run in this shell, not in a subshell such as
# $(...), whose `times` has no children of its own.
children_cpu() {
  local tmp
  tmp=$(mktemp)
  times >"$tmp"
  cpu_now=$(tail -n 1 "$tmp" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f %.3f", u[1] * 60 + u[2], s[1] * 60 + s[2] }')
  rm -f "$tmp"
}

# run_cost: the run's wall time since run_all began, and the CPU time (user
# and system) of everything it ran; each figure rounded from the sum of the
# exact ones (0.959 s + 0.930 s is 2 s, not 0).
run_cost() {
  local wall=$((SECONDS - ${run_started:-0}))
  children_cpu
  awk -v wall="$wall" -v cpu="$cpu_now" 'BEGIN {
    split(cpu, c)
    printf "Wall time: %dm %02ds; CPU time: %.0f s (user %.0f s, system %.0f s)\n", int(wall / 60), wall % 60, c[1] + c[2], c[1], c[2]
  }'
}

# finish_stages LOG...: tells the results; the count line comes last.
finish_stages() {
  echo "== summary =="
  printf '%s\n' "${stage_report[@]}"
  # Where the CPU time went, stage by stage.
  if [ "${#stage_cost[@]}" -gt 0 ]; then
    local joined
    joined=$(printf '%s, ' "${stage_cost[@]}")
    echo "CPU time by stage: ${joined%, }"
  fi
  run_cost
  local counts last failed
  if ! counts=$(bash "$stages_dir/ctest-counts.sh" "$@"); then
    counts="the CTest logs could not be counted"
  fi
  printf '%s\n' "$counts"
  last=${counts##*$'\n'}
  failed=$(sed -nE 's/^[0-9]+ passed, ([0-9]+) failed, [0-9]+ skipped$/\1/p' <<<"$last")
  [ "$stage_failures" -eq 0 ] && [ "${failed:-1}" = 0 ]
}

run_all() {
  run_started=$SECONDS
  run_stage "Debian packages" install_deps || true
  export QT_QPA_PLATFORM=offscreen
  # The print-queue test starts a print system of its own; here it must run.
  export ZEVA_PRINT_QUEUE_REQUIRED=1
  # The library's tests start a PostgreSQL server of their own; here they must run.
  export ZEVA_PG_REQUIRED=1
  # Both suites run their tests in batches of up to 16 a process (each
  # batch counts as the tests it runs): a process of its own for every test
  # cost the plain run more than half of its CPU time, mostly in starting
  # processes side by side.
  run_suite "plain" build -DZEVA_TEST_BATCH=16
  run_stage "oracles" run_oracles build || true

  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS="suppressions=$stages_dir/../tests/sanitizer.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite "sanitizer" build-asan -DZEVA_SANITIZE=ON -DZEVA_TEST_BATCH=16

  run_stage "fuzzers" run_fuzzers || true
  finish_stages build/ctest.log build-asan/ctest.log
}
