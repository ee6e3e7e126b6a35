#!/bin/sh
# Measures, in the terminal display in a tmux pane (not a test: the figures go to the README):
#   - Next commands per second while the left button is held on Next (SGR mouse reports)
#   - the commands one quick click gives (press and release in one write)
#   - wake-ups (voluntary context switches) and processor time over 10 idle seconds in the
#     mouse loop and in the keyboard walk
# Usage: bench/held_button_bench.sh [build directory] [seconds held]   (defaults: build, 6)
set -eu

BUILD=${1:-build}
HELD=${2:-6}
BINARY=$BUILD/plx_cfg
[ -x "$BINARY" ] || { echo "no $BINARY: build first (make build)" >&2; exit 2; }
. "$(dirname "$0")/tmux_pane.sh"
printf 'D 1,0\r\nOne set\r\n\r\n\r\nC:\\ONE.BAT\r\n' > "$WORK/plx.cfg"
cp "$BINARY" "$WORK/plx_cfg"
cp "$BUILD"/plx_cfg-*.so "$WORK/"  # the display modules beside it, as installed

# The set number on the form (row 2, after "Parameter Set:"), once it has stopped changing.
shown_set() {
  last=""
  while :; do
    now=$(screen | sed -n 2p | sed 's/.*Set://' | tr -cd '0-9')
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.5
  done
  echo "$now"
}
# SGR reports of the left button on the Next button (column 72, row 10).
press() { tmux_ send-keys -H 1b 5b 3c 30 3b 37 32 3b 31 30 4d; }
release() { tmux_ send-keys -H 1b 5b 3c 30 3b 37 32 3b 31 30 6d; }

echo "plx_cfg terminal display, in a tmux $(tmux -V | cut -d' ' -f2) pane of 80 x 25"

start
press
sleep "$HELD"
release
set=$(shown_set)
awk -v n=$((set - 1)) -v s="$HELD" \
  'BEGIN { printf "%-36s %5.2f per second (%d Next in %s s)\n", "held Next:", n / s, n, s }'

start
press
release
set=$(shown_set)
printf '%-36s %5d Next\n' "one quick click on Next:" $((set - 1))

wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$PID/status"; }
cpu_ns() { cut -d' ' -f1 "/proc/$PID/schedstat"; }
idle() {  # idle LABEL: over 10 seconds, after a second to settle
  sleep 1
  w0=$(wakeups); c0=$(cpu_ns); sleep 10; w1=$(wakeups); c1=$(cpu_ns)
  awk -v w=$((w1 - w0)) -v c=$((c1 - c0)) -v l="$1" \
    'BEGIN { printf "%-36s %5d wake-ups, %.2f %% of one core\n", l, w, 100 * c / 10e9 }'
}
start
idle "idle 10 s in the mouse loop:"
start /M
idle "idle 10 s in the keyboard walk:"
