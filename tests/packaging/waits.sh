# Waits of the installed-program tests, sourced by their scripts. A wait waits
# for its event and returns as soon as it comes; its limit is the base time
# times one factor: ZEVA_TEST_TIMEOUT_FACTOR where it is set to a whole number
# of at least 1, else the build's (ZEVA_BUILD_TIMEOUT_FACTOR, which CTest
# gives: larger in a sanitizer build), else 1.

timeout_factor() {
  local f
  for f in "${ZEVA_TEST_TIMEOUT_FACTOR:-}" "${ZEVA_BUILD_TIMEOUT_FACTOR:-}"; do
    f=${f%%.*}
    if [[ "$f" =~ ^[0-9]+$ ]] && [ "$f" -ge 1 ]; then
      echo "$f"
      return
    fi
  done
  echo 1
}

# scaled SECONDS: the limit of a wait whose base time is SECONDS.
scaled() { echo $(($1 * $(timeout_factor))); }

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds, for the scaled limit; answers whether it did.
wait_for() {
  local limit=$(($(scaled "$1") * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# wait_ended PID SECONDS: waits for a child of this shell to end, for the
# scaled limit; answers whether it ended (its status is then in $ended_status).
wait_ended() {
  local pid=$1
  ended_status=
  if timeout "$(scaled "$2")" tail --pid="$pid" -f /dev/null 2>/dev/null; then
    ended_status=0
    wait "$pid" 2>/dev/null || ended_status=$?
    return 0
  fi
  return 1
}

# stop PID: ends a child of this shell and waits until it has ended, killing
# it outright when it does not end on its own within the scaled limit.
stop() {
  local pid=$1
  kill "$pid" 2>/dev/null || true
  if ! wait_ended "$pid" 30; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}
