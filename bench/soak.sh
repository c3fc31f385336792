#!/usr/bin/env bash
# Soak run of the desktop client: the real client shows the simulated device's
# live stream under a private X server for MINUTES, with a key press and a mouse
# move into the console every few seconds, and reports the client's resident
# memory, open descriptors and threads at the start and after every minute.
#   bench/soak.sh MINUTES [BUILD_DIR]
# BUILD_DIR defaults to build/app (release). Fails when the memory grows by more
# than 2 MiB after the first minute, when descriptors or threads grow at all, or
# when the client ends.
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:?usage: bench/soak.sh MINUTES [BUILD_DIR]}
build=${2:-$root/build/app}
# shellcheck source=../tests/e2e/e2e_lib.sh
. "$root/tests/e2e/e2e_lib.sh"
use_build "$build"

[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || fail "MINUTES must be a whole number above 0, not '$minutes'"
INPUT_EVERY=4               # seconds between two inputs
MEMORY_ALLOWANCE_KIB=2048   # growth allowed after the first minute
ADDRESS=$(e2e_address)
TITLE='^IP KVM控制软件 当前登录用户:admin$'

# One line of figures of the client: resident KiB, descriptors, threads.
sample() {
  local rss
  rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$CLIENT_PID/status" 2>/dev/null) ||
    true
  [ -n "$rss" ] || fail "the client ended; its log: $(cat "$E2E_TMP/client.log")"
  echo "$rss $(find "/proc/$CLIENT_PID/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)" \
    "$(find "/proc/$CLIENT_PID/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)"
}

report() {  # label, rss, fds, threads
  printf '%-8s VmRSS %7d KiB (%+6d)  descriptors %3d  threads %3d\n' "$1" "$2" $(($2 - START_RSS)) "$3" "$4"
}

# True when the console's picture changes within 2 s: the device's clock and every
# newly encoded picture change it, a stream that stopped leaves it still.
picture_moves() {
  import -window "$FRAME" "$E2E_TMP/before.png" 2>/dev/null || return 1
  sleep 2
  import -window "$FRAME" "$E2E_TMP/after.png" 2>/dev/null || return 1
  local differing
  differing=$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/after.png" null: 2>&1) || true
  [ "${differing%% *}" != 0 ]
}

# A key press and a mouse move into the console, at a point that walks over it.
input_step() {
  local step=$1
  xdotool mousemove --window "$FRAME" $((100 + (step * 37) % 600)) $((120 + (step * 53) % 400))
  xdotool key --clearmodifiers x
}

start_x 1400x1100
# The device's own clock in the picture changes it every second.
start_sim "$ADDRESS"
start_client
login_via_dialog "$ADDRESS" admin admin123
FRAME=$(wait_window "$TITLE" 30) || fail "no main window; client: $(cat "$E2E_TMP/client.log")"
# A click into the console gives it the keyboard; then the stream settles.
window_geometry "$FRAME"
xdotool mousemove --window "$FRAME" $((WW / 2)) $((WH / 2)) click 1
sleep 5
grep -q " typed " "$E2E_TMP/trace" && fail "the target typed before the run began"
picture_moves || fail "the console shows no live picture at the start"

read -r START_RSS START_FDS START_THREADS < <(sample)
report start "$START_RSS" "$START_FDS" "$START_THREADS"
failures=()
step=0
for minute in $(seq "$minutes"); do
  end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    input_step "$step"
    step=$((step + 1))
    sleep "$INPUT_EVERY"
  done
  read -r rss fds threads < <(sample)
  report "minute $minute" "$rss" "$fds" "$threads"
  [ "$minute" -eq 1 ] && FIRST_RSS=$rss
  if [ "$minute" -gt 1 ] && [ $((rss - FIRST_RSS)) -gt "$MEMORY_ALLOWANCE_KIB" ]; then
    failures+=("minute $minute: memory grew by $((rss - FIRST_RSS)) KiB since minute 1")
  fi
  [ "$fds" -gt "$START_FDS" ] && failures+=("minute $minute: descriptors $START_FDS -> $fds")
  [ "$threads" -gt "$START_THREADS" ] && failures+=("minute $minute: threads $START_THREADS -> $threads")
done

picture_moves || failures+=("the console showed no live picture at the end")
# The input must have reached the target all along.
typed=$(typed_text | tr -cd x | wc -c)
echo "inputs sent $step, keys typed at the target $typed"
[ "$typed" -ge $((step * 9 / 10)) ] || failures+=("only $typed of $step key presses reached the target")
if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "soak passed: $minutes minutes"
