#!/bin/sh
# Measures the terminal display in a tmux pane (not a test: the figures go to the README).
#   - bytes written to the terminal for one typed character in a text line
#   - bytes written for one Next from a full parameter set to another
# Usage: bench/terminal_bench.sh [build directory]   (default: build)
set -eu

BUILD=${1:-build}
BINARY=$BUILD/plx_cfg
[ -x "$BINARY" ] || { echo "no $BINARY: build first (make build)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 2; }

WORK=$(mktemp -d)
SOCKET=plx-bench-$$
tmux_() { tmux -L "$SOCKET" -f "$WORK/tmux.conf" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$WORK" "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
}
trap cleanup EXIT INT TERM
printf 'set -g status off\nset -g default-terminal tmux-256color\nset -sg escape-time 0\n' > "$WORK/tmux.conf"

# Two full parameter sets: every text line 80 characters, both schedules shown.
line() { printf '%s' "$1" | awk '{ s = $0; while (length(s) < 80) s = s "." ; print substr(s, 1, 80) }'; }
{
  printf 'D 1357,3\r\n'
  for text in "First message line" "Second message line" "Third message line" 'C:\PROGRAMS\FIRST.BAT'; do
    printf '%s\r\n' "$(line "$text")"
  done
  printf 'I 12-31-1999,365\r\n'
  for text in "Another first line" "Another second line" "Another third line" 'D:\TOOLS\SECOND.EXE'; do
    printf '%s\r\n' "$(line "$text")"
  done
} > "$WORK/plx.cfg"
cp "$BINARY" "$WORK/plx_cfg"
cp "$BUILD"/plx_cfg-*.so "$WORK/"  # the display modules beside it, as installed
cp "$WORK/plx.cfg" "$WORK/plx.cfg.orig"

screen() { tmux_ capture-pane -p 2>/dev/null; }
wait_for() {  # wait_for TEXT: up to 20 seconds
  i=0
  until screen | grep -qF -- "$1"; do
    tmux_ has-session 2>/dev/null || { echo "plx_cfg ended while waiting for: $1" >&2; exit 1; }
    i=$((i + 1)); [ $i -lt 1000 ] || { echo "timed out waiting for: $1" >&2; screen >&2; exit 1; }
    sleep 0.02
  done
}
start() {  # start ARGS...
  tmux_ kill-server 2>/dev/null || true
  cp "$WORK/plx.cfg.orig" "$WORK/plx.cfg"
  tmux_ new-session -d -x 80 -y 25 -e COLORTERM= "cd '$WORK' && exec ./plx_cfg $*"
  wait_for "Parameter Set:"
  PID=$(tmux_ display-message -p '#{pane_pid}')
}
output_size() { stat -c %s "$WORK/out"; }
settle() { sleep 0.3; }  # let the pane's pipe catch up before counting

echo "plx_cfg terminal display, in a tmux $(tmux -V | cut -d' ' -f2) pane of 80 x 25, TERM=tmux-256color"

# Typing into a text line: open the first message line with the mouse, type one character
# (which clears the line), then count what each further character costs.
start
tmux_ pipe-pane -O "cat >> '$WORK/out'"
: > "$WORK/out"
tmux_ send-keys -H 1b 5b 3c 30 3b 34 30 3b 31 37 4d 1b 5b 3c 30 3b 34 30 3b 31 37 6d
tmux_ send-keys -l x
wait_for "x│"
settle
total=0
for c in a b c d e f g h i j; do
  before=$(output_size)
  tmux_ send-keys -l "$c"
  wait_for "x${typed:-}$c│"
  typed="${typed:-}$c"
  settle
  total=$((total + $(output_size) - before))
done
echo "bytes per typed character in a text line: $(awk -v t=$total 'BEGIN { printf "%.1f", t / 10 }') (10 characters, $total bytes)"
tmux_ send-keys Enter
settle

# One Next from set 1 to set 2, both full.
before=$(output_size)
tmux_ send-keys -H 1b 5b 3c 30 3b 37 32 3b 31 30 4d 1b 5b 3c 30 3b 37 32 3b 31 30 6d
wait_for "Another first line"
settle
echo "bytes for one Next between two full sets: $(( $(output_size) - before ))"
