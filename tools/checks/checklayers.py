#!/usr/bin/env python3
"""Checks the include graph of src/ against tools/checks/layers.txt.

Every room of the table is a folder of src/. Every #include of a file of src/
that resolves to another file of src/ must run from a room to the same room
or to one on a lower floor. Header base names stay unique across src/ and
benchmarks/, so that an include names one file. Prints each include that
runs up and exits 1 when there is one.

    python3 tools/checks/checklayers.py [--repo DIR] [--counts]

--counts prints, for every room, how many includes run to each other room.
"""

import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc')
# Tests, a component's own test helpers and fuzz targets stand above what
# they test.
UNCHECKED = re.compile(r'/(tests|fuzz)/|^(?!libs/testsupport/)(libs|plugins|tools)/[^/]+/testsupport/')


def read_floors(path):
    floors = []
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.split('#', 1)[0].split()
            if line:
                floors.append(line)
    return floors


def component_root(relative):
    parts = relative.split('/')
    if parts[0] in ('libs', 'plugins', 'tools') and len(parts) > 2:
        return '/'.join(parts[:2])
    return parts[0] if len(parts) > 1 else ''


def room_of(relative, rooms):
    best = None
    for room in rooms:
        if relative.startswith(room + '/'):
            if best is None or len(room) > len(best):
                best = room
    return best


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--repo', default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument('--table', default=os.path.join(here, 'layers.txt'))
    parser.add_argument('--counts', action='store_true')
    args = parser.parse_args()

    src = os.path.join(args.repo, 'src')
    floors = read_floors(args.table)
    floor_of = {room: index for index, floor in enumerate(floors) for room in floor}
    files = []
    for directory, _, names in os.walk(src):
        for name in names:
            if name.endswith(SOURCE_ENDINGS):
                files.append(os.path.relpath(os.path.join(directory, name), src))
    known = set(files)

    problems = []
    for room in floor_of:
        if not os.path.isdir(os.path.join(src, room)):
            problems.append(f'{room}: a room of {os.path.basename(args.table)} that is no folder of src/')
    headers = collections.defaultdict(list)
    for top in ('src', 'benchmarks'):
        for directory, _, names in os.walk(os.path.join(args.repo, top)):
            for name in names:
                if name.endswith(('.h', '.hpp')):
                    headers[name].append(os.path.relpath(os.path.join(directory, name), args.repo))
    for name, paths in sorted(headers.items()):
        if len(paths) > 1:
            problems.append(f'header name {name} is used more than once: {", ".join(sorted(paths))}')

    counts = collections.Counter()
    for relative in sorted(files):
        if UNCHECKED.search(relative):
            continue
        room = room_of(relative, floor_of)
        if room is None:
            problems.append(f'{relative}: in no room of {os.path.basename(args.table)}')
            continue
        bases = [os.path.dirname(relative), component_root(relative), 'libs', 'plugins', 'tools', '']
        with open(os.path.join(src, relative), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = None
                for base in bases:
                    candidate = os.path.normpath(os.path.join(base, match.group(1)))
                    if candidate in known:
                        target = candidate
                        break
                if target is None or UNCHECKED.search(target):
                    continue
                target_room = room_of(target, floor_of)
                if target_room is None or target_room == room:
                    continue
                counts[(room, target_room)] += 1
                if floor_of[target_room] >= floor_of[room]:
                    problems.append(f'src/{relative}:{number}: {room} includes {target} of {target_room}, '
                                    'which is not on a lower floor')

    if args.counts:
        for (room, target), count in sorted(counts.items()):
            print(f'{room} -> {target}: {count}')
    for problem in problems:
        print(problem)
    if problems:
        print(f'checklayers: {len(problems)} problems')
        return 1
    print(f'checklayers: {len(files)} files, no include runs up')
    return 0


if __name__ == '__main__':
    sys.exit(main())
