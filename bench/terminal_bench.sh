#!/bin/sh
# Measures the terminal display in a tmux pane (not a test: the figures go to the README).
#   - bytes written to the terminal for one typed character in a text line
#   - bytes written for one Next from a full parameter set to another
# Usage: bench/terminal_bench.sh [build directory]   (default: build)
set -eu

BUILD=${1:-build}
BINARY=$BUILD/plx_cfg
[ -x "$BINARY" ] || { echo "no $BINARY: build first (make build)" >&2; exit 2; }
. "$(dirname "$0")/tmux_pane.sh"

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
