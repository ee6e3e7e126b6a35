#!/usr/bin/env bash
# Measures the editor on this machine and prints two tables: its own figures, and the
# figures beside its peers (a static C floor, dialog, whiptail, nano), each as a ratio with
# its target. Each figure is the median of several runs (peak memory: the largest of them).
# BENCH_RUNS (21), BENCH_START_RUNS (20), BENCH_PTY_RUNS (21), BENCH_SESSION_RUNS (3) and
# BENCH_TERMINAL_RUNS (3, each about 20 seconds) set how many.
#   bench/run.sh [BUILD_DIR]      (default: build; `make bench` builds it first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${BENCH_RUNS:-21}

for tool in dialog whiptail nano strace; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed (make deps installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/plx_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build/plx_cfg" "$work/plx_cfg"
cp "$build"/plx_cfg-*.so "$work/"  # the display modules beside it, as installed

# 100 sets with every text line full: the largest file the editor loads.
line() { printf '%s' "$1"; head -c "$2" /dev/zero | tr '\0' "$3"; printf '\r\n'; }
for i in $(seq 1 100); do
  letter=$(printf "\\$(printf '%03o' $((65 + i % 26)))")
  if ((i % 2)); then printf 'D 135,%d\r\n' $((i % 8)); else printf 'I 03-15-1994,%d\r\n' "$i"; fi
  line "1 " 78 "$letter"; line "2 " 78 "$letter"; line "3 " 78 "$letter"; line "C:" 78 "$letter"
done >"$work/plx.cfg"
: >"$work/empty"
# Next through the other 99 sets, then Save: the buttons' centres in the mouse loop.
{ for _ in $(seq 1 99); do echo "click 575 132"; done; echo "click 575 104"; } >"$work/next_all"
# 100 MB on one line, with nothing else: the reader must take it all in before it finds
# the record unfinished (exit status 1).
head -c 100000000 /dev/zero | tr '\0' 'A' >"$work/long.cfg"
printf '\r\n' >>"$work/long.cfg"
mkdir "$work/long"
cp "$work/plx_cfg" "$work/long/plx_cfg"
ln "$work/long.cfg" "$work/long/plx.cfg"

# The headless display with its mouse driver, so that no start-up message and no pause
# comes before the form. An empty script ends the run at the mouse loop's first poll, once
# the form is complete (exit status 3: the script used up).
cd "$work"
# /bin/true and the start take turns, one run each, so that both meet the same load of the
# machine; the figures are the medians of each. So do the floor (a static C program that
# reads the file and writes one screen), --version beside nano's, and the 100 MB line
# beside the floor's read of it.
start_runs=${BENCH_START_RUNS:-20}
for _ in $(seq 1 "$start_runs"); do
  "$build/bench/bench_run" 1 /bin/true | sed 's/^/true /'
  BENCH_STATUS=3 "$build/bench/bench_run" 1 ./plx_cfg --display=headless --script=empty |
    sed 's/^/start /'
  "$build/bench/bench_run" 1 "$build/bench/bench_floor" plx.cfg | sed 's/^/floor /'
  "$build/bench/bench_run" 1 ./plx_cfg --version | sed 's/^/version /'
  "$build/bench/bench_run" 1 nano --version | sed 's/^/nano /'
  (cd long && BENCH_STATUS=1 "$build/bench/bench_run" 1 ./plx_cfg --display=headless \
    --script=../empty) | sed 's/^/long /'
  "$build/bench/bench_run" 1 "$build/bench/bench_floor" long.cfg | sed 's/^/floor_long /'
done >turns
median_of() {  # median_of NAME: the median time of those runs and their largest peak memory
  awk -v name="$1" '$1 == name { print $2, $3 }' turns | sort -n | awk '
    { ms[NR] = $1; if ($2 > kb) kb = $2 }
    END { m = NR % 2 ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2; print m, kb }'
}
read -r true_ms _ < <(median_of true)
read -r startup_ms startup_kb < <(median_of start)
read -r floor_ms floor_kb < <(median_of floor)
read -r version_ms _ < <(median_of version)
read -r nano_ms _ < <(median_of nano)
read -r long_ms long_kb < <(median_of long)
read -r floor_long_ms floor_long_kb < <(median_of floor_long)
# --agenda=366 and --list on the 100 sets, taking turns in the same way: a year of due days
# should cost about what the list costs.
for _ in $(seq 1 "$start_runs"); do
  "$build/bench/bench_run" 1 ./plx_cfg --list --date=12-22-2026 | sed 's/^/list /'
  "$build/bench/bench_run" 1 ./plx_cfg --agenda=366 --date=12-22-2026 | sed 's/^/agenda /'
done >turns
read -r list_ms _ < <(median_of list)
read -r agenda_ms _ < <(median_of agenda)
# What the dynamic loader maps for the program before main (the vDSO and the loader
# included, as ldd lists them): all that --version loads, which loads no module.
objects=$(LD_TRACE_LOADED_OBJECTS=1 ./plx_cfg --version | grep -c '=>\|ld-linux\|vdso')
cp plx.cfg plx.cfg.orig
read -r _ session_kb < <("$build/bench/bench_run" 5 \
  sh -c 'cp plx.cfg.orig plx.cfg && exec ./plx_cfg --display=headless --script=next_all')
cd - >/dev/null

store=$("$build/bench/bench_store" --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true 2>/dev/null)
view=$("$build/bench/bench_cell_view" --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true 2>/dev/null)
median() { awk -v name="$1_median" '$1 == name { print $2 " " $3 }' <<<"$store"$'\n'"$view"; }

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "plx_cfg on ${cpu:-this machine}, $(nproc) cores, $(date +%Y-%m-%d); median of $runs runs"
echo
row() { printf '| %-72s | %-36s |\n' "$1" "$2"; }
row "Measure" "Value"
printf '|%s|%s|\n' "$(printf -- '-%.0s' $(seq 74))" "$(printf -- '-%.0s' $(seq 38))"
row "Start-up to the first complete form, 100 sets: the whole process" "$startup_ms ms"
row "... as a multiple of /bin/true in the same run (median of $start_runs each)" \
  "$(awk -v a="$startup_ms" -v b="$true_ms" 'BEGIN { printf "%.1fx (%.2f ms)", a / b, b }')"
row "... of which the program's own work (load, screen, form)" "$(median BM_StartUpToTheForm)"
row "--agenda=366 on 100 sets, as a multiple of --list in the same run" \
  "$(awk -v a="$agenda_ms" -v b="$list_ms" 'BEGIN { printf "%.2fx (%.2f ms / %.2f ms)", a / b, a, b }')"
row "Shared objects loaded for plx_cfg --version" "$objects"
row "Load of 100 sets (LoadConfiguration)" "$(median BM_Load100Sets)"
row "Save of 100 sets (SaveConfiguration, flushed to disk)" "$(median BM_Save100Sets)"
row "... the first Save after a load, with its check of the file" \
  "$(median BM_SaveAfterLoad100Sets)"
megabytes() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
row "Peak memory, start-up to the form on 100 sets" "$(megabytes "$startup_kb")"
row "Peak memory, Next through 100 sets and Save" "$(megabytes "$session_kb")"
row "Terminal: the whole form seen as cells (thin blocks / line drawing)" \
  "$(median BM_ViewThinBlocks) / $(median BM_ViewLineDrawing)"
row "Terminal: the view after a typed character (thin blocks / line drawing)" \
  "$(median BM_TypedCharacterThinBlocks) / $(median BM_TypedCharacterLineDrawing)"

# --- the terminal display's figures, from its own script ---
# bench/terminal_bench.sh prints "label: value" lines (bytes per typed character and per
# Next); each row here is the run whose first number is the median. The idle figures are
# held_button_bench.sh's, below.
terminal=$here/terminal_bench.sh
terminal_runs=${BENCH_TERMINAL_RUNS:-3}
if [ -x "$terminal" ] && command -v tmux >/dev/null; then
  for run in $(seq 1 "$terminal_runs"); do
    "$terminal" "$build" | awk -v run="$run" -F': *' 'NF > 1 { print NR "\t" run "\t" $1 "\t" $2 }'
  done | sort -t $'\t' -k1,1n -k4,4g | awk -F'\t' -v n="$terminal_runs" '
    { count[$1]++; if (count[$1] == int((n + 1) / 2)) print $3 "\t" $4 }' |
    while IFS=$'\t' read -r label value; do row "Terminal: $label" "$value"; done
else
  row "Terminal display figures (bench/terminal_bench.sh and tmux needed)" "not measured"
fi

# --- a held button and an idle editor in the terminal, from their own script (one run) ---
held=$here/held_button_bench.sh
if [ -x "$held" ] && command -v tmux >/dev/null; then
  "$held" "$build" | awk -F': *' 'NF > 1 { print $1 "\t" $2 }' |
    while IFS=$'\t' read -r label value; do row "Terminal: $label" "$value"; done
else
  row "Held button figures (bench/held_button_bench.sh and tmux needed)" "not measured"
fi

# --- the Ansible module on a fleet of local hosts, from its own script (one run, minutes) ---
fleet=$here/ansible_fleet.sh
if [ -x "$fleet" ] && command -v ansible-playbook >/dev/null; then
  "$fleet" "$build" | awk -F': *' 'NF > 1 { print $1 "\t" $2 }' |
    while IFS=$'\t' read -r label value; do row "$label" "$value"; done
else
  row "Ansible fleet figures (bench/ansible_fleet.sh and ansible-playbook needed)" "not measured"
fi

# --- beside its peers: the terminal on a pseudo-terminal of 80x25 of bench_pty's own ---
# Every command sees the same terminal: xterm-256color with nothing that says which
# emulator it is (so the editor asks it nothing), UTF-8. "First full frame": from the fork
# to the last byte written before the command falls silent for 150 ms, waiting for input.
# The peers show a form of as many fields as the editor's (18: the two schedules, seven
# days, the last day run, month, day, year, interval, three message lines, the path):
# dialog --form with those labels and set 1's values, and whiptail, which has no form,
# --checklist of the same 18 labels and values, its nearest.
pty() { env -u COLORTERM -u TMUX -u STY -u XTERM_VERSION -u VTE_VERSION -u TERM_PROGRAM \
  TERM=xterm-256color LANG=C.UTF-8 "$build/bench/bench_pty" "$@"; }
fields=("Day of Week Schedule" X "Sun" X "Mon" "" "Tue" X "Wed" "" "Thu" X "Fri" "" "Sat" ""
  "Last Day Run" Mon "Interval Schedule" "" "Month" 03 "Day" 15 "Year" 1994 "Interval" 365
  "Message 1" "$(printf 'B%.0s' $(seq 78))" "Message 2" "$(printf 'B%.0s' $(seq 78))"
  "Message 3" "$(printf 'B%.0s' $(seq 78))" "Path" "C:$(printf 'B%.0s' $(seq 78))")
dialog_form=(dialog --form "Parameter Set: 1 of 100" 25 80 18)
whiptail_list=(whiptail --checklist "Parameter Set: 1 of 100" 25 80 18)
for ((i = 0; i < ${#fields[@]}; i += 2)); do
  dialog_form+=("${fields[i]}" $((i / 2 + 1)) 1 "${fields[i + 1]}" $((i / 2 + 1)) 22 56 80)
  whiptail_list+=("${fields[i]}" "${fields[i + 1]:- }" OFF)
done
cd "$work"
pty_runs=${BENCH_PTY_RUNS:-21}
frame_of() { awk '$1 == "frame" { print $2 }'; }
for _ in $(seq 1 "$pty_runs"); do
  echo "floor $(pty frame -- "$build/bench/bench_floor" plx.cfg | frame_of)"
  echo "plx_cfg $(pty frame -- ./plx_cfg | frame_of)"
  echo "dialog $(pty frame -- "${dialog_form[@]}" | frame_of)"
  echo "whiptail $(pty frame -- "${whiptail_list[@]}" | frame_of)"
done >"$work/frames"
frame_median() {
  awk -v name="$1" '$1 == name { print $2 }' "$work/frames" | sort -g | awk '
    { v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
frame_floor=$(frame_median floor)
frame_plx=$(frame_median plx_cfg)
frame_dialog=$(frame_median dialog)
frame_whiptail=$(frame_median whiptail)

# SGR mouse reports of the left button, press and release, at a cell of the form (column,
# row from 1; the form fills the 80x25 terminal from its first cell).
click() { printf 'send \\e[<0;%d;%dM\\e[<0;%d;%dm' "$1" "$2" "$1" "$2"; }
median_list() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
session_runs=${BENCH_SESSION_RUNS:-3}
# A terminal session: Next through the other 99 sets, then Save (the saved file must be
# the one loaded); dialog's: the form, then OK. The largest peak of the runs.
next_all=(frame)
for _ in $(seq 1 99); do next_all+=("$(click 72 10)" 'sleep 15'); done
next_all+=("$(click 72 8)" exit)
terminal_kb=0 dialog_kb=0
for _ in $(seq 1 "$session_runs"); do
  cp plx.cfg.orig plx.cfg
  kb=$(pty "${next_all[@]}" -- ./plx_cfg | awk '$1 == "peak" { print $2 }')
  cmp -s plx.cfg plx.cfg.orig || { echo "bench: the session's Save changed plx.cfg" >&2; exit 1; }
  ((kb > terminal_kb)) && terminal_kb=$kb
  kb=$(pty frame 'send \r' exit -- "${dialog_form[@]}" | awk '$1 == "peak" { print $2 }')
  ((kb > dialog_kb)) && dialog_kb=$kb
done
cp plx.cfg.orig plx.cfg

# Wake-ups: the times the editor went to sleep and was woken (its voluntary context
# switches), between two moments of the session:
#   - a click on the Sunday check box, to 1 s later (the toggle's 0.3 s pause within);
#   - the closing second: from "Saving configuration..." on the screen to the exit;
#   - one timed wait: with /M the editor says the mouse is off and waits 1 s before the
#     form; from that message to the form.
switches_between() {  # switches_between FROM TO < bench_pty output (TO "end": the exit)
  awk -v from="$1" -v to="$2" '
    $1 == "mark" { at[$2] = $4 } $1 == "switches" { at["end"] = $2 }
    END { print at[to] - at[from] }'
}
for _ in $(seq 1 "$session_runs"); do
  cp plx.cfg.orig plx.cfg
  pty frame 'mark click' "$(click 9 4)" 'sleep 1000' 'mark after' "$(click 72 8)" \
    'expect Saving configuration' 'mark saving' exit -- ./plx_cfg >"$work/session"
  echo "click $(switches_between click after <"$work/session")"
  echo "closing $(switches_between saving end <"$work/session")"
  pty 'expect Mouse functions disabled' 'mark said' 'expect Parameter Set' 'mark form' -- \
    ./plx_cfg /M >"$work/session"
  echo "pause $(switches_between said form <"$work/session")"
done >"$work/wakeups"
cp plx.cfg.orig plx.cfg
wakeup_median() { awk -v name="$1" '$1 == name { print $2 }' "$work/wakeups" | median_list; }

# The same sessions once more under strace, for what the editor calls meanwhile; and ten
# characters typed into the first message line, a tenth of a second apart, for the
# system calls each costs.
calls=(poll ppoll select pselect6 epoll_wait epoll_pwait nanosleep clock_nanosleep read)
strace_calls=(strace -f -ttt -T -y -o "$work/trace")
between() {  # between FROM TO [waits]: the calls in the trace from mark FROM to mark TO
  local from to
  from=$(awk -v n="$1" '$1 == "mark" && $2 == n { print $3 }' "$work/session")
  to=$(awk -v n="$2" '$1 == "mark" && $2 == n { print $3 }' "$work/session")
  [ -n "$to" ] || to=$(awk '{ t = $2 } END { print t }' "$work/trace")
  awk -v from="$from" -v to="$to" -v waits="${3:-0}" -f "$here/system_calls.awk" "$work/trace"
}
typing=(frame "$(click 40 17)" 'sleep 300' 'send x' 'sleep 300' 'mark typing')
for c in a b c d e f g h i j; do typing+=("send $c" 'sleep 100'); done
typing+=('mark typed')
pty "${typing[@]}" -- "${strace_calls[@]}" ./plx_cfg >"$work/session"
typed_calls=$(between typing typed)
pty frame 'mark click' "$(click 9 4)" 'sleep 1000' 'mark after' "$(click 72 8)" \
  'expect Saving configuration' 'mark saving' exit -- \
  "${strace_calls[@]}" -e trace="$(IFS=,; echo "${calls[*]}")" ./plx_cfg >"$work/session"
click_calls=$(between click after 1)
closing_calls=$(between saving end 1)
cp plx.cfg.orig plx.cfg
pty 'expect Mouse functions disabled' 'mark said' 'expect Parameter Set' 'mark form' -- \
  "${strace_calls[@]}" -e trace="$(IFS=,; echo "${calls[*]}")" ./plx_cfg /M >"$work/session"
pause_calls=$(between said form 1)
cd - >/dev/null

# --- the table beside the peers, with the targets ---
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "?"; else printf "%.2fx", a / b }'; }
verdict() {  # verdict EXPRESSION...: PASS when every one holds (awk expressions)
  awk "BEGIN { print ($(printf '(%s) && ' "$@") 1) ? \"PASS\" : \"FAIL\" }"
}
ms() { printf '%.2f ms' "$1"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
echo
echo "Beside its peers, in this run (ratio: plx_cfg / the other; the floor: bench/floor.c, static)"
echo
peer() { printf '| %-50s | %-20s | %-18s | %-56s | %-31s | %-4s |\n' "$@"; }
peer "Figure" "plx_cfg" "floor" "peers" "target" ""
dashes() { printf -- '-%.0s' $(seq "$1"); }
printf '|%s|%s|%s|%s|%s|%s|\n' "$(dashes 52)" "$(dashes 22)" "$(dashes 20)" "$(dashes 58)" \
  "$(dashes 33)" "$(dashes 6)"
peer "Terminal: start to the first full frame, 100 sets" "$(ms "$frame_plx")" \
  "$(ms "$frame_floor") ($(ratio "$frame_plx" "$frame_floor"))" \
  "dialog --form $(ms "$frame_dialog") ($(ratio "$frame_plx" "$frame_dialog")), whiptail $(ms "$frame_whiptail") ($(ratio "$frame_plx" "$frame_whiptail"))" \
  "<= 1.0x dialog, <= 3x floor" \
  "$(verdict "$frame_plx <= $frame_dialog" "$frame_plx <= 3 * $frame_floor")"
peer "--version" "$(ms "$version_ms")" "$(ms "$floor_ms") ($(ratio "$version_ms" "$floor_ms"))" \
  "nano --version $(ms "$nano_ms") ($(ratio "$version_ms" "$nano_ms"))" "<= 1.5x nano --version" \
  "$(verdict "$version_ms <= 1.5 * $nano_ms")"
peer "Headless start, 100 sets" "$(ms "$startup_ms")" \
  "$(ms "$floor_ms") ($(ratio "$startup_ms" "$floor_ms"))" "-" "<= 2.5x floor" \
  "$(verdict "$startup_ms <= 2.5 * $floor_ms")"
peer "Peak memory, terminal session (Next to 100, Save)" "$(mb "$terminal_kb")" \
  "$(mb "$floor_kb")" "dialog --form, OK: $(mb "$dialog_kb") ($(ratio "$terminal_kb" "$dialog_kb"))" \
  "<= dialog" "$(verdict "$terminal_kb <= $dialog_kb")"
click_wakeups=$(wakeup_median click)
closing_wakeups=$(wakeup_median closing)
pause_wakeups=$(wakeup_median pause)
peer "Wake-ups, one check-box click (0.3 s pause)" "$click_wakeups" "-" "-" "<= 3" \
  "$(verdict "$click_wakeups <= 3")"
peer "Wake-ups, the closing \"Saving...\" second" "$closing_wakeups" "-" "-" "<= 3" \
  "$(verdict "$closing_wakeups <= 3")"
peer "Wake-ups, one timed wait (1 s, with /M)" "$pause_wakeups" "-" "-" "<= 2" \
  "$(verdict "$pause_wakeups <= 2")"
per_char=$(awk -v n="${typed_calls%% *}" 'BEGIN { printf "%.1f", n / 10 }')
peer "System calls per typed character" "$per_char" "-" "-" "<= 3" "$(verdict "$per_char <= 3")"
peer "Reading a 100 MB one-line plx.cfg" "$(ms "$long_ms"), $(mb "$long_kb")" \
  "$(ms "$floor_long_ms") ($(ratio "$long_ms" "$floor_long_ms"))" \
  "100-set start: $(mb "$startup_kb")" "<= 1.5x floor, memory unchanged" \
  "$(verdict "$long_ms <= 1.5 * $floor_long_ms" "$long_kb <= 1.1 * $startup_kb")"
echo
echo "Floor's peak memory: $(mb "$floor_kb"); a wake-up: a voluntary context switch (median of $session_runs sessions)."
echo "What the editor calls meanwhile (strace, one session; polls by their time limit):"
echo "  ten typed characters: $typed_calls"
echo "  one check-box click, to 1 s later: $click_calls"
echo "  the closing second: $closing_calls"
echo "  one timed wait of 1 s: $pause_calls"
