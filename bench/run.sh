#!/usr/bin/env bash
# Measures the editor on this machine and prints a table; each figure is the median of
# several runs (peak memory: the largest of them). BENCH_RUNS (21) and BENCH_TERMINAL_RUNS
# (3, each about 20 seconds) set how many.
#   bench/run.sh [BUILD_DIR]      (default: build; `make bench` builds it first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${BENCH_RUNS:-21}

work=$(mktemp -d "${TMPDIR:-/tmp}/plx_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build/plx_cfg" "$work/plx_cfg"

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

# The headless display with its mouse driver, so that no start-up message and no pause
# comes before the form. An empty script ends the run at the mouse loop's first poll, once
# the form is complete (exit status 3: the script used up).
cd "$work"
# /bin/true and the start take turns, one run each, so that both meet the same load of the
# machine; the figures are the medians of each.
start_runs=${BENCH_START_RUNS:-20}
for _ in $(seq 1 "$start_runs"); do
  "$build/bench/bench_run" 1 /bin/true | sed 's/^/true /'
  BENCH_STATUS=3 "$build/bench/bench_run" 1 ./plx_cfg --display=headless --script=empty |
    sed 's/^/start /'
done >turns
median_of() {  # median_of NAME: the median time of those runs and their largest peak memory
  awk -v name="$1" '$1 == name { print $2, $3 }' turns | sort -n | awk '
    { ms[NR] = $1; if ($2 > kb) kb = $2 }
    END { m = NR % 2 ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2; print m, kb }'
}
read -r true_ms _ < <(median_of true)
read -r startup_ms startup_kb < <(median_of start)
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
