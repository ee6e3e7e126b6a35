# The tmux pane the terminal benchmarks run the editor in; sourced by them after they set
# BINARY. Gives WORK (a scratch directory, removed on exit), tmux_, screen, wait_for and
# start, which leaves the pane's process id in PID. A plx.cfg.orig in WORK is copied to
# plx.cfg before each start, so every run begins from the same file.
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
  sleep 0.3  # a server still going away refuses the new session
  [ ! -e "$WORK/plx.cfg.orig" ] || cp "$WORK/plx.cfg.orig" "$WORK/plx.cfg"
  tmux_ new-session -d -x 80 -y 25 -e COLORTERM= "cd '$WORK' && exec ./plx_cfg $*"
  wait_for "Parameter Set:"
  PID=$(tmux_ display-message -p '#{pane_pid}')
}
