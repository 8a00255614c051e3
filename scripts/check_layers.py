#!/usr/bin/env python3
"""Checks that the program's code includes only its own layer and those below it.

The layers, bottom to top, are the table cmake/layers.txt (the build reads the same table):
each line names a layer and its folders. Every .cpp and .h file in a folder of the table is read;
each #include of a project file (found beside the including file or from the top of the tree)
whose folder belongs to a higher layer is reported as "file:line: ...". Folders that are in no
layer (native/, resources/, tests/, ...) are neither checked nor reported. Exit status 0 when
every include keeps to the order, 1 when one does not, 2 when the table cannot be read.

usage: check_layers.py [--root DIR] [--layers FILE]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = ('.cpp', '.h')


def read_layers(path):
    """The table as {folder: (layer index, layer name)}; folders use '/'."""
    folders = {}
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            fields = line.split()
            if len(fields) < 2:
                raise ValueError(f'{path}:{number}: a layer needs a name and at least one folder')
            name, dirs = fields[0], fields[1:]
            index = len({v[0] for v in folders.values()})
            for folder in dirs:
                folder = folder.strip('/')
                if folder in folders:
                    raise ValueError(f'{path}:{number}: folder {folder} is in two layers')
                folders[folder] = (index, name)
    return folders


def included_file(root, including_dir, name, quoted):
    """The project file an include names (relative to root, '/'-separated), or None."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(root, including_dir, name))
    candidates.append(os.path.join(root, name))
    for candidate in candidates:
        if os.path.isfile(candidate):
            rel = os.path.relpath(os.path.normpath(candidate), root)
            if not rel.startswith('..'):
                return rel.replace(os.sep, '/')
    return None


def check(root, folders):
    """Every include against the order, as a list of messages."""
    problems = []
    for folder in sorted(folders):
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        own_index, own_name = folders[folder]
        for entry in sorted(os.listdir(directory)):
            path = os.path.join(directory, entry)
            if not entry.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
                continue
            with open(path, encoding='utf-8', errors='replace') as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    name = match.group(1) or match.group(2)
                    target = included_file(root, folder, name, match.group(1) is not None)
                    if target is None:
                        continue
                    target_folder = os.path.dirname(target)
                    if target_folder not in folders:
                        continue
                    index, layer = folders[target_folder]
                    if index > own_index:
                        problems.append(f'{folder}/{entry}:{number}: includes {target} of layer '
                                        f'"{layer}", above its own layer "{own_name}"')
    return problems


def report(problems, program, what):
    """Prints each problem on a line of its own and a count on standard error; the exit status."""
    for problem in problems:
        print(problem)
    if problems:
        print(f'{program}: {len(problems)} {what}', file=sys.stderr)
        return 1
    return 0


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Checks the includes against the layer table.')
    parser.add_argument('--root', default=os.path.dirname(here), help='top of the source tree')
    parser.add_argument('--layers', help='the layer table (default: ROOT/cmake/layers.txt)')
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        folders = read_layers(args.layers or os.path.join(root, 'cmake', 'layers.txt'))
    except (OSError, ValueError) as error:
        print(f'check_layers: {error}', file=sys.stderr)
        return 2
    return report(check(root, folders), 'check_layers', 'include(s) against the layer order')

if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
