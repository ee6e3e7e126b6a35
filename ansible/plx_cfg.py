#!/usr/bin/python3
# -*- coding: utf-8 -*-
# The parameter sets of plx.cfg from a playbook. Everything is done by the plx_cfg program
# on the host (--apply, --set, --check, --list): this module never reads or writes plx.cfg
# itself, so the lock, the checks and the rescue file of the editor's Save hold here too.

DOCUMENTATION = r'''
---
module: plx_cfg
short_description: Change the parameter sets of plx.cfg with the plx_cfg program
description:
  - Changes the parameter sets of a program scheduler's C(plx.cfg) by running
    C(plx_cfg --apply) or C(plx_cfg --set) on the host, which writes the file with the
    editor's own Save (its lock, the check that nobody changed the file since it was read,
    its owner, group and mode, a rescue file when it cannot be written).
  - Values are held to what the editor's form takes; a value it would not take fails the
    task with the program's lines, and plx.cfg is left as it was.
  - Idempotent when every set is named by its number, or when the whole table is given.
    A set without C(set) is appended on every run.
  - Supports check mode (nothing written, the same lines) and diff mode (before and after
    as the C(plx_cfg --list=json) lines of the sets that change, every field of each).
options:
  dir:
    description: The directory that holds plx.cfg (C(plx_cfg --dir)).
    type: path
    required: true
  sets:
    description:
      - The changes in the layout of C(plx_cfg --list=json). A list of sets, each with
        C(set) (its number) to change the fields it gives, with C(set) and C(delete) true to
        delete it, or without C(set) to append it; numbers are those before the changes.
      - Or a dict with the one key C(sets), a list that replaces the whole table.
      - Keys C(schedule), C(nextDue), C(due) and C(daysUntil) are passed over.
    type: raw
  set:
    description:
      - Changes as C(N.FIELD=VALUE), one field of an existing set each
        (C(plx_cfg --set)), for example C(3.path=C:\NEW.BAT), C(1.days=135),
        C(2.lastRun=03-15-1994), C(1.lastDay=Mon), C(1.message2=Hello).
    type: list
    elements: str
  binary:
    description: The plx_cfg program; by default the one on the PATH.
    type: path
notes:
  - Needs nothing but ansible-core on the controller and plx_cfg on the host.
'''

EXAMPLES = r'''
- name: The whole table on every machine
  plx_cfg:
    dir: /srv/scheduler
    sets:
      sets:
        - daySchedule: 1
          dayOn: [0, 1, 0, 1, 0, 1, 0]
          message: ["Weekly backup of the office files.", "", ""]
          path: 'C:\BACKUP\RUNBAK.BAT'
        - intervalSchedule: 1
          intervalDays: 7
          lastRunMonth: 3
          lastRunDay: 15
          lastRunYear: 1994
          message: ["Virus scan of drive C:", "", ""]
          path: 'C:\SCAN\SCAN.EXE C: /NOMEM'

- name: One field of set 2
  plx_cfg:
    dir: /srv/scheduler
    set:
      - '2.path=C:\SCAN\NEWSCAN.EXE'
'''

RETURN = r'''
lines:
  description: The program's lines, one a changed field ("set 3 path: C:\OLD.BAT -> C:\NEW.BAT").
  returned: always
  type: list
  elements: str
'''

import json
import re

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.parsing.convert_bool import boolean

# The fields that hold numbers. A template gives a text ("{{ year }}" is "2026"); plx_cfg
# takes numbers only, so the digits of such a text are handed on as the number they are.
NUMBER_FIELDS = ('set', 'daySchedule', 'lastDayRun', 'intervalSchedule', 'intervalDays',
                 'lastRunMonth', 'lastRunDay', 'lastRunYear')

# plx_cfg's exit statuses.
WRITTEN = 0
WOULD_CHANGE = 4


def set_numbers(lines):
    """The sets the lines name ("set 3 path: ...", "set 9 added")."""
    numbers = set()
    for line in lines:
        match = re.match(r'set (\d+)[ :]', line)
        if match:
            numbers.add(int(match.group(1)))
    return numbers


def listed_sets(listing, numbers):
    """The lines of these sets in plx_cfg --list=json, each set's object as it prints it
    (all of its fields; the table would not show message lines 2 and 3)."""
    kept = []
    keeping = False
    for line in listing.splitlines():
        start = re.match(r'  \{"set": (\d+),', line)
        if start:
            keeping = int(start.group(1)) in numbers
        elif line in ('[', ']', '[]'):
            keeping = False
        if keeping:
            kept.append(line[:-1] if line.endswith('},') else line)
    return ''.join(line + '\n' for line in kept)


def number(value):
    if isinstance(value, str) and re.fullmatch(r'-?[0-9]+', value.strip()):
        return int(value)
    return value


def typed(entry):
    """A set as YAML and templates give it, with numbers and true or false as such."""
    if not isinstance(entry, dict):
        return entry
    entry = dict(entry)
    for key in NUMBER_FIELDS:
        if key in entry:
            entry[key] = number(entry[key])
    if isinstance(entry.get('dayOn'), list):
        entry['dayOn'] = [number(day) for day in entry['dayOn']]
    if isinstance(entry.get('delete'), str):
        try:
            entry['delete'] = boolean(entry['delete'])
        except TypeError:
            pass
    return entry


def main():
    module = AnsibleModule(
        argument_spec=dict(
            dir=dict(type='path', required=True),
            sets=dict(type='raw'),
            set=dict(type='list', elements='str'),
            binary=dict(type='path'),
        ),
        mutually_exclusive=[('sets', 'set')],
        required_one_of=[('sets', 'set')],
        supports_check_mode=True,
    )
    params = module.params
    binary = params['binary'] or module.get_bin_path('plx_cfg', required=True)
    command = [binary, '--dir=' + params['dir']]
    data = None
    if params['sets'] is not None:
        sets = params['sets']
        if isinstance(sets, str):
            try:
                sets = json.loads(sets)
            except ValueError as error:
                module.fail_json(msg='sets: not JSON: %s' % error, lines=[])
        if isinstance(sets, list):
            sets = [typed(entry) for entry in sets]
        elif isinstance(sets, dict) and isinstance(sets.get('sets'), list):
            sets = dict(sets, sets=[typed(entry) for entry in sets['sets']])
        if isinstance(sets, list) and any(isinstance(s, dict) and 'set' not in s for s in sets):
            module.warn('a set without "set" is appended on every run; give its number, or '
                        'the whole table as {sets: [...]}')
        changes = ['--apply=-']
        data = json.dumps(sets, ensure_ascii=False)
    else:
        changes = ['--set=' + assignment for assignment in params['set']]

    def run(*extra):
        return module.run_command(command + list(extra) + changes, data=data)

    def fail(rc, err):
        lines = err.splitlines()
        module.fail_json(msg='; '.join(lines) or 'plx_cfg exited with %d' % rc, rc=rc,
                         lines=[], errors=lines)

    result = dict(changed=False, lines=[])
    if module.check_mode or module._diff:
        rc, out, err = run('--check')
        if rc not in (WRITTEN, WOULD_CHANGE):
            fail(rc, err)
        if rc == WRITTEN:
            module.exit_json(**result)
        result['lines'] = out.splitlines()
        if module._diff:
            numbers = set_numbers(result['lines'])
            before_rc, before, before_err = module.run_command(command + ['--list=json'])
            if before_rc != WRITTEN:
                fail(before_rc, before_err)
            after_rc, after, after_err = run('--list=json')
            if after_rc != WRITTEN:
                fail(after_rc, after_err)
            name = params['dir'].rstrip('/') + '/plx.cfg'
            result['diff'] = dict(before=listed_sets(before, numbers),
                                  after=listed_sets(after, numbers),
                                  before_header=name, after_header=name)
        if module.check_mode:
            result['changed'] = True
            module.exit_json(**result)

    rc, out, err = run()
    if rc != WRITTEN:
        fail(rc, err)
    for warning in err.splitlines():
        module.warn(warning)
    result['lines'] = out.splitlines()
    result['changed'] = bool(result['lines'])
    if not result['changed']:
        result.pop('diff', None)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
