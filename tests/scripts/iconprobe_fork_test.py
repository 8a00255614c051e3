#!/usr/bin/python3
"""A resource fork read by the icon probe, which chooses its reader by the file's first bytes.

The probe writes the first icon of an ICO file (one of sizes a Mac icon holds) as a resource fork (--resave OUT.rsrc). Such a
fork begins with the bytes of an ICO file's header (00 00 01 00: its data starts at offset 256);
named .rsrc, .rsc or anything else it must give the same Mac icon, with exit code 0.

usage: iconprobe_fork_test.py WINE_RUN ICONPROBE SOURCE.ico
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def probe(wine_run, iconprobe, *args):
    run = subprocess.run((wine_run, iconprobe) + args, capture_output=True, text=True)
    return run.returncode, [json.loads(line) for line in run.stdout.splitlines() if line.startswith('{')]


def main():
    wine_run, iconprobe, source = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        fork = os.path.join(folder, 'icons.rsrc')
        code, _ = probe(wine_run, iconprobe, '--resave', fork, source)
        if code != 0 or not os.path.isfile(fork):
            print(f'the probe wrote no resource fork from {source}')
            return 1
        with open(fork, 'rb') as f:
            head = f.read(4)
        if head != b'\x00\x00\x01\x00':
            failures.append(f'the fork begins with {head.hex()}, not with the bytes of an ICO header')
        code, want = probe(wine_run, iconprobe, fork)
        if code != 0 or not want or any(icon.get('kind') != 'mac' or not icon.get('images') for icon in want):
            failures.append(f'icons.rsrc: exit code {code}, lines {want}')
        for name in ('icons.rsc', 'icons.dat', 'icons'):
            other = os.path.join(folder, name)
            shutil.copyfile(fork, other)
            code, got = probe(wine_run, iconprobe, other)
            if code != 0 or got != want:
                failures.append(f'{name}: exit code {code}, lines {got}, not those of icons.rsrc')
    for failure in failures:
        print(failure)
    print('FAILED' if failures else 'the fork was read under each of its four names')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
