#!/usr/bin/env bash
# The Ansible module on a fleet of local hosts (BENCH_FLEET_HOSTS, 200): the playbook that
# gives every host the same two-set table, run once when it changes every host and once when
# it changes none, one host at a time (-f 1) and ten at a time (-f 10). Prints "label: value"
# lines: the time per host, and the part of it that plx_cfg itself takes, from the same
# plx_cfg runs (the program and the JSON the module gives it) made one after the other
# without Ansible.
#   bench/ansible_fleet.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
hosts=${BENCH_FLEET_HOSTS:-200}
command -v ansible-playbook >/dev/null || { echo "ansible-playbook: not installed"; exit 0; }

work=$(mktemp -d "${TMPDIR:-/tmp}/plx_fleet_XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build/plx_cfg" "$work/plx_cfg"
mkdir "$work/library" "$work/hosts"
cp "$here/../ansible/plx_cfg.py" "$work/library/"
printf '[defaults]\nretry_files_enabled = False\n' >"$work/ansible.cfg"
{
  echo "[fleet]"
  for i in $(seq -w 1 "$hosts"); do echo "host$i plx_dir=$work/hosts/host$i"; done
  echo "[fleet:vars]"
  echo "ansible_connection=local"
  echo "ansible_python_interpreter={{ ansible_playbook_python }}"
  echo "plx_binary=$work/plx_cfg"
} >"$work/inventory.ini"
# The playbook of the fleet test.
cp "$here/../tests/ansible/table.yml" "$work/table.yml"
# The JSON the module hands plx_cfg for a host (json.dumps of the templated sets).
json_for() {
  printf '{"sets": [{"daySchedule": 1, "dayOn": [0, 1, 0, 1, 0, 1, 0], "lastDayRun": 4, '
  printf '"message": ["Weekly backup of %s.", "", ""], "path": "C:\\\\BACKUP\\\\RUNBAK.BAT"}, ' "$1"
  printf '{"intervalSchedule": 1, "intervalDays": 7, "lastRunMonth": 3, "lastRunDay": 15, '
  printf '"lastRunYear": 1994, "message": ["Virus scan of drive C:", "", ""], '
  printf '"path": "C:\\\\HOSTS\\\\%s.BAT"}]}\n' "$1"
}
fresh() {
  for i in $(seq -w 1 "$hosts"); do
    mkdir -p "$work/hosts/host$i"
    cp "$here/../examples/plx.cfg" "$work/hosts/host$i/plx.cfg"
  done
}
now() { date +%s%N; }
playbook() {  # playbook FORKS: the run's wall time in ms; fails unless every host is ok
  local start end
  start=$(now)
  env ANSIBLE_CONFIG="$work/ansible.cfg" ANSIBLE_LIBRARY="$work/library" ANSIBLE_NOCOLOR=1 \
    LC_ALL=C.UTF-8 ansible-playbook -i "$work/inventory.ini" -f "$1" "$work/table.yml" \
    >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
  end=$(now)
  echo $(((end - start) / 1000000))
}
changed() { grep -c 'changed=1' "$work/out" || true; }
alone() {  # the plx_cfg runs of one playbook run, one after the other: wall time in ms
  local start end
  start=$(now)
  for i in $(seq -w 1 "$hosts"); do
    json_for "host$i" | "$work/plx_cfg" --dir="$work/hosts/host$i" --apply=- >/dev/null
  done
  end=$(now)
  echo $(((end - start) / 1000000))
}

fresh
first1=$(playbook 1)
[ "$(changed)" -eq "$hosts" ] || { echo "the first run did not change every host" >&2; exit 1; }
second1=$(playbook 1)
[ "$(changed)" -eq 0 ] || { echo "the second run changed a host" >&2; exit 1; }
fresh
first10=$(playbook 10)
second10=$(playbook 10)
fresh
alone_first=$(alone)
alone_second=$(alone)

per() { awk -v ms="$1" -v n="$hosts" 'BEGIN { printf "%.0f ms", ms / n }'; }
part() { awk -v a="$1" -v b="$2" -v n="$hosts" 'BEGIN { printf "%.1f%% (%.1f ms of %.0f ms a host)", 100 * a / b, a / n, b / n }'; }
echo "Ansible, $hosts local hosts one at a time, per host changed / unchanged: $(per "$first1") / $(per "$second1")"
echo "Ansible, $hosts local hosts ten at a time, per host changed / unchanged: $(per "$first10") / $(per "$second10")"
echo "... of which plx_cfg itself, a host changed: $(part "$alone_first" "$first1")"
echo "... of which plx_cfg itself, a host unchanged: $(part "$alone_second" "$second1")"
