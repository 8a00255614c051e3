#!/usr/bin/env python3
"""Checks that every command of the program has one name, defined in one place, and that message
maps name their commands.

- The command names are the ID_ macros of the ids headers (resources/*_ids.h, and the
  framework's fx/CommandIds.h): a number given two ID_ names there is reported.
- The program's code (the folders of cmake/layers.txt) defines no command name of its own: an
  ID_ macro or constant, or a kCmd constant, with a number is reported where it is defined.
- A message map (BEGIN_MESSAGE_MAP .. END_MESSAGE_MAP, in the program and in tests/) names the
  commands of its ON_COMMAND, ON_COMMAND_EX, ON_COMMAND_RANGE, ON_COMMAND_EX_RANGE,
  ON_UPDATE_COMMAND_UI and ON_UPDATE_COMMAND_UI_RANGE entries: a bare number there is reported.

Each problem is printed as "file:line: ...". Exit status 0 when there is none, 1 when there is
one, 2 when the layer table cannot be read.

usage: check_command_ids.py [--root DIR]
"""
import argparse
import collections
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402  (the layer table reader and the report)

NUMBER = r'(?:0[xX][0-9A-Fa-f]+|\d+)'
DEFINE = re.compile(r'^\s*#\s*define\s+(ID_\w+)\s+\(?\s*(' + NUMBER + r')\s*\)?\s*(?://.*)?$')
# a name given a number in code: a macro, an enumerator or a constant
NAME = r'((?:ID_|kCmd)\w*)\b'
OWN_NAME = re.compile(r'#\s*define\s+' + NAME + r'\s+\(?\s*(' + NUMBER + r')\b|\b' + NAME + r'\s*=\s*(' + NUMBER + r')\b')
# command numbers: those the framework and the program give commands (control ids lie below)
FIRST_COMMAND = 0x8000
COMMAND_ENTRY = re.compile(
    r'\b(ON_COMMAND|ON_COMMAND_EX|ON_COMMAND_RANGE|ON_COMMAND_EX_RANGE|ON_UPDATE_COMMAND_UI|'
    r'ON_UPDATE_COMMAND_UI_RANGE)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)')
BARE = re.compile(r'^\s*\(?\s*' + NUMBER + r'\s*\)?\s*$')


def strip_comment(line):
    cut = line.find('//')
    return line if cut < 0 else line[:cut]


def ids_headers(root):
    headers = sorted(glob.glob(os.path.join(root, 'resources', '*_ids.h')))
    framework = os.path.join(root, 'fx', 'CommandIds.h')
    if os.path.isfile(framework):
        headers.append(framework)
    return headers


def layer_folders(root):
    """The folders of the layer table, in the table's order."""
    table = check_layers.read_layers(os.path.join(root, 'cmake', 'layers.txt'))
    return list(table)


def sources(root, folder, recursive=False):
    top = os.path.join(root, folder)
    if not os.path.isdir(top):
        return
    for directory, subdirs, names in os.walk(top):
        for name in sorted(names):
            if name.endswith(('.cpp', '.h')):
                yield os.path.join(directory, name)
        if not recursive:
            break


def rel(root, path):
    return os.path.relpath(path, root).replace(os.sep, '/')


def check_names(root):
    problems = []
    names = collections.defaultdict(list)
    for header in ids_headers(root):
        with open(header, encoding='utf-8', errors='replace') as text:
            for number, line in enumerate(text, 1):
                match = DEFINE.match(line)
                if match:
                    names[int(match.group(2), 0)].append((match.group(1), rel(root, header), number))
    for value, defined in sorted(names.items()):
        distinct = sorted({name for name, _, _ in defined})
        if len(distinct) > 1:
            where = ', '.join(f'{name} ({path}:{line})' for name, path, line in defined)
            problems.append(f'{defined[0][1]}:{defined[0][2]}: command {value} has {len(distinct)} names: {where}')
    return problems


def check_own_names(root, folders):
    problems = []
    framework = os.path.join(root, 'fx', 'CommandIds.h')
    for folder in folders:
        for path in sources(root, folder):
            if os.path.samefile(path, framework) if os.path.exists(framework) else False:
                continue
            with open(path, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    for match in OWN_NAME.finditer(strip_comment(line)):
                        name = match.group(1) or match.group(3)
                        value = int(match.group(2) or match.group(4), 0)
                        if value >= FIRST_COMMAND:
                            problems.append(f'{rel(root, path)}:{number}: command name {name} = {value} is defined '
                                            f'here; define it once in resources/*_ids.h')
    return problems


def check_message_maps(root, folders):
    problems = []
    paths = [p for folder in folders for p in sources(root, folder)]
    paths += [p for p in sources(root, 'tests', recursive=True)]
    for path in paths:
        if not path.endswith('.cpp'):
            continue
        with open(path, encoding='utf-8', errors='replace') as text:
            inside = False
            for number, line in enumerate(text, 1):
                code = strip_comment(line)
                if 'BEGIN_MESSAGE_MAP' in code:
                    inside = True
                if inside:
                    for match in COMMAND_ENTRY.finditer(code):
                        arguments = match.group(2).split(',')
                        ids = arguments[:2] if match.group(1).endswith('RANGE') else arguments[:1]
                        for argument in ids:
                            if BARE.match(argument):
                                problems.append(f'{rel(root, path)}:{number}: {match.group(1)} takes the bare number '
                                                f'{argument.strip()}; name the command')
                if 'END_MESSAGE_MAP' in code:
                    inside = False
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Checks that commands have one name and message maps use it.')
    parser.add_argument('--root', default=os.path.dirname(here), help='top of the source tree')
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        folders = layer_folders(root)
    except (OSError, ValueError) as error:
        print(f'check_command_ids: {error}', file=sys.stderr)
        return 2
    problems = check_names(root) + check_own_names(root, folders) + check_message_maps(root, folders)
    return check_layers.report(problems, 'check_command_ids', 'problem(s)')

if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
