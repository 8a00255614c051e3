#!/usr/bin/python3
"""Icons of the programs on the machine, read by the program and by icoutils.

Every .dll, .exe, .cpl, .ocx and .drv file of the Wine prefix's drive_c/windows/system32 and
syswow64 folders (its 64-bit and its 32-bit programs, which nobody here wrote; a prefix without
either is refused, but for the 32-bit half on a machine that runs no 32-bit programs) is read by the program's icon reader (iconprobe, several files a run, the
runs side by side) and by icoutils' wrestool, and the two must agree:
the same icon groups (name or number, and language); per group the same icon ids with the same
sizes; and each image of the group as `wrestool -x` extracts it, decoded by Pillow, the same
pixels as the program's decode. Pillow's pixels are changed first where the program decodes
differently by design, as for the ICO conformance table (tests/data/iconmodel). Files wrestool
cannot read are listed and left out.

usage: program_icons_conformance.py WINE_RUN ICONPROBE   (WINEPREFIX names the prefix)
Ends with the figures: files (per folder), groups, images, agreed; exit status 1 on any
disagreement.
"""
import concurrent.futures
import io
import json
import multiprocessing
import os
import re
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'iconmodel'))
from make_conformance_table import expected_pixels, fnv1a64, normalised  # noqa: E402
from PIL import IcoImagePlugin  # noqa: E402

EXTENSIONS = ('.dll', '.exe', '.cpl', '.ocx', '.drv')
LIST_LINE = re.compile(r"--type=14 --name=(?:'([^']*)'|(\d+)) --language=(\d+)")
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


FOLDERS = ('system32', 'syswow64')


def program_files(prefix):
    """{folder: [paths]} of both system folders."""
    out = {}
    for folder in FOLDERS:
        path = os.path.join(prefix, 'drive_c', 'windows', folder)
        out[folder] = sorted(os.path.join(path, n) for n in os.listdir(path)
                             if n.lower().endswith(EXTENSIONS) and os.path.isfile(os.path.join(path, n))) \
            if os.path.isdir(path) else []
    return out


def wrestool(*args):
    return subprocess.run(('wrestool',) + args, capture_output=True)


def group_entries(raw):
    """(id, width, height) of each entry of a group directory."""
    count = struct.unpack_from('<H', raw, 4)[0] if len(raw) >= 6 else 0
    out = []
    for i in range(min(count, (len(raw) - 6) // 14)):
        w, h, _, _, _, _, _, ident = struct.unpack_from('<BBBBHHIH', raw, 6 + 14 * i)
        out.append((ident, w or 256, h or 256))
    return out


def image_hashes(ico):
    """The pixel hash of each image of an ICO file, in directory order (None: not decoded)."""
    fixed, entries = normalised(ico)
    frames = IcoImagePlugin.IcoFile(io.BytesIO(fixed))
    offsets = [e['offset'] for e in frames.entry]
    out = []
    for i, (kind, info) in enumerate(entries):
        try:
            frame = frames.frame(offsets.index(struct.unpack_from('<I', ico, 6 + 16 * i + 12)[0]))
            out.append((frame.size[0], frame.size[1], '%016x' % fnv1a64(expected_pixels(frame, kind, info, ico))))
        except Exception:
            out.append(None)
    return out


def list_with_wrestool(path):
    """(path, [(name, language, group directory, ICO file)]) as `wrestool -l` lists the groups
    and `wrestool -x` extracts them (with --raw: the directory itself), or (path, None) when
    wrestool cannot read the file."""
    listed = wrestool('-l', path)
    if listed.returncode != 0:
        return path, None
    keys = []
    for line in listed.stdout.decode('latin-1').splitlines():
        m = LIST_LINE.search(line)
        if m:
            keys.append((m.group(1) if m.group(1) is not None else int(m.group(2)), int(m.group(3))))
    groups = []
    if keys:
        with tempfile.TemporaryDirectory() as icons, tempfile.TemporaryDirectory() as raw:
            wrestool('-x', '--type=14', '-o', icons, path)
            wrestool('-x', '--raw', '--type=14', '-o', raw, path)
            base = os.path.basename(path)
            for name, lang in keys:
                file = '%s_14_%s_%d.ico' % (base, name, lang)
                groups.append((name, lang, read_bytes(os.path.join(raw, file)), read_bytes(os.path.join(icons, file))))
    return path, groups


def read_bytes(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except OSError:
        return b''


def decode_group(path, directory, ico):
    """[(id, width, height, hash or None)] of one group as wrestool extracted it."""
    entries = group_entries(directory)
    hashes = image_hashes(ico) if len(ico) >= 6 else []
    # wrestool leaves out entries whose icon the file lacks: the rest keep their order
    present = [e for e in entries if wrestool('-x', '--raw', '--type=3', '--name=%d' % e[0], path).stdout] \
        if len(hashes) != len(entries) else entries
    images, seen = [], set()
    for n, (ident, w, h) in enumerate(present):
        if ident in seen:
            continue
        seen.add(ident)
        hashed = hashes[n] if n < len(hashes) else None
        # the size of a decoded image is its own, whatever the directory says (0 stands for 256)
        images.append((ident, hashed[0], hashed[1], hashed[2]) if hashed else (ident, w, h, None))
    return images


def read_with_program(wine_run, probe, paths):
    """{path: {(name, language): [(id, width, height, hash)]}} through iconprobe."""
    run = subprocess.run([wine_run, probe] + paths, capture_output=True)
    out, current = {}, None
    for line in run.stdout.decode('utf-8', 'replace').splitlines():
        if not line.startswith('{'):
            continue
        item = json.loads(line)
        if 'file' in item:
            current = out.setdefault(item['file'], {})
            continue
        if current is None or 'res' not in item:
            continue
        current[(item['res'], item['lang'])] = [
            (image.get('id'), image['width'], image['height'], image['hash'].split(':')[1]) for image in item['images']]
    return out


def compare(path, theirs, ours):
    """Per group of the file: (groups, images, agreed groups, agreed images, notes)."""
    notes = []
    groups = images = agreed_groups = agreed_images = 0
    for key in sorted(set(theirs) | set(ours), key=str):
        groups += 1
        t, o = theirs.get(key), ours.get(key)
        if t is None or o is None:
            notes.append('%s group %s: only %s reads it' % (path, key, 'wrestool' if o is None else 'the program'))
            images += len(t or o)
            continue
        same_entries = sorted(e[:3] for e in t) == sorted(e[:3] for e in o)
        by_id = {e[0]: e for e in o}
        group_ok = same_entries
        for e in t:
            images += 1
            mine = by_id.get(e[0])
            if mine and mine[:3] == e[:3] and e[3] is not None and mine[3] == e[3]:
                agreed_images += 1
            else:
                group_ok = False
                notes.append('%s group %s icon %s: wrestool %s, the program %s' % (path, key, e[0], e[1:], mine and mine[1:]))
        if not same_entries:
            notes.append('%s group %s: entries %s against %s' % (path, key, sorted(e[:3] for e in t), sorted(e[:3] for e in o)))
        agreed_groups += group_ok
    return groups, images, agreed_groups, agreed_images, notes


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    wine_run, probe = sys.argv[1:]
    prefix = os.environ.get('WINEPREFIX') or os.environ.get('ORV_WINEPREFIX')
    by_folder = program_files(prefix) if prefix else {}
    # a machine whose kernel runs no 32-bit programs has a prefix without its 32-bit half
    # (scripts/wineprefix.sh sets ORV_WINE32)
    runs_32bit = os.environ.get('ORV_WINE32') != '0'
    for folder in FOLDERS:
        if not by_folder.get(folder):
            if folder == 'syswow64' and not runs_32bit:
                print('this machine\'s kernel does not run 32-bit programs: its prefix has no 32-bit '
                      'programs to read')
                by_folder[folder] = []
                continue
            sys.exit('no program files under %s/drive_c/windows/%s (a prefix without its %s programs)'
                     % (prefix, folder, '32-bit' if folder == 'syswow64' else '64-bit'))
    files = [f for folder in FOLDERS for f in by_folder[folder]]
    workers = max(2, os.cpu_count() or 2)
    # the program's runs, each reading a share of the files in one Wine process, go on beside
    # wrestool's, which take every processor
    shares = [files[i::workers] for i in range(workers)]
    with concurrent.futures.ThreadPoolExecutor(workers) as runs, multiprocessing.Pool(workers) as pool:
        program = [runs.submit(read_with_program, wine_run, probe, share) for share in shares if share]
        listed = pool.map(list_with_wrestool, files, chunksize=4)
        # the groups are decoded one by one: a file of many groups is shared out like the rest
        work = [(path, g[2], g[3]) for path, groups in listed if groups for g in groups]
        decoded = iter(pool.starmap(decode_group, work, chunksize=4))
        theirs = {path: None if groups is None else {(g[0], g[1]): next(decoded) for g in groups}
                  for path, groups in listed}
        ours = {}
        for part in program:
            ours.update(part.result())
    unreadable = [f for f in files if theirs[f] is None]
    totals = [0, 0, 0, 0]
    notes = []
    for f in files:
        if theirs[f] is None:
            continue
        if f not in ours:
            # a file the program's run never reported: every group of it disagrees
            ours[f] = {}
        figures = compare(os.path.relpath(f, prefix), theirs[f], ours[f])
        totals = [a + b for a, b in zip(totals, figures[:4])]
        notes += figures[4]
    for f in unreadable:
        print('left out (wrestool cannot read it): %s' % os.path.relpath(f, prefix))
    for note in notes:
        print('disagree: %s' % note)
    print('files %d (%s; left out %d), groups %d, images %d, agreed: groups %d of %d, images %d of %d'
          % (len(files) - len(unreadable), ', '.join('%s %d' % (f, len(by_folder[f])) for f in FOLDERS),
             len(unreadable), totals[0], totals[1], totals[2], totals[0], totals[3], totals[1]))
    sys.exit(1 if notes or totals[2] != totals[0] else 0)


if __name__ == '__main__':
    main()
