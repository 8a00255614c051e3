#!/usr/bin/env python3
"""The layer check: it passes includes that keep to the order and reports those that do not,
on a small fixture tree and on a copy of the real tree with one wrong include planted."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_tree import make_fixture_tree  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check_layers.py')

TABLE = """# bottom to top
low    low
mid    mid mid/sub
high   high
"""

# The fixture before each case: every include keeps to the order.
BASE = {
    'low/Low.h': '#pragma once\n',
    'mid/Mid.h': '#pragma once\n#include "low/Low.h"\n',
    'mid/sub/Sub.cpp': '#include "mid/Mid.h"\n#include "../Mid.h"\n#include <vector>\n',
    'high/High.h': '#pragma once\n#include "mid/sub/Sub.h"\n',
    'high/High.cpp': '#include "High.h"\n#include "low/Low.h"\n',
    'mid/sub/Sub.h': '#pragma once\n',
    'other/Free.h': '#pragma once\n#include "high/High.h"\n',  # in no layer: not checked
}


def run_check(root, layers=None):
    command = [sys.executable, CHECK, '--root', root]
    if layers:
        command += ['--layers', layers]
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode, result.stdout


class FixtureTree(unittest.TestCase):
    def make_tree(self, changes):
        return make_fixture_tree(self, 'layers-', TABLE, BASE, changes)

    def test_includes_against_the_order_are_reported_where_they_are(self):
        cases = [
            # (what is planted, file: text, the lines reported)
            ('nothing', {}, []),
            ('a lower layer names a higher one', {'low/Low.cpp': '#include "low/Low.h"\n#include "mid/Mid.h"\n'},
             ['low/Low.cpp:2: includes mid/Mid.h']),
            ('a sub-folder of a lower layer', {'mid/Bad.cpp': '#include "high/High.h"\n'},
             ['mid/Bad.cpp:1: includes high/High.h']),
            ('a path relative to the file', {'mid/sub/Up.cpp': '#include "../../high/High.h"\n'},
             ['mid/sub/Up.cpp:1: includes high/High.h']),
            ('an angle-bracket include', {'low/Angle.h': '#include <high/High.h>\n'},
             ['low/Angle.h:1: includes high/High.h']),
            ('spaces inside the directive', {'low/Spaced.h': '  #  include   "mid/sub/Sub.h"\n'},
             ['low/Spaced.h:1: includes mid/sub/Sub.h']),
            ('a commented-out include', {'low/Note.h': '// #include "high/High.h"\n'}, []),
            ('a file that does not exist', {'low/Missing.h': '#include "high/Gone.h"\n'}, []),
            ('two wrong files', {'low/A.cpp': '#include "high/High.h"\n', 'mid/B.h': '\n#include "high/High.h"\n'},
             ['low/A.cpp:1: includes high/High.h', 'mid/B.h:2: includes high/High.h']),
        ]
        for what, changes, reported in cases:
            with self.subTest(what):
                code, out = run_check(self.make_tree(changes))
                lines = [line for line in out.splitlines() if line]
                self.assertEqual(code, 1 if reported else 0, out)
                self.assertEqual(len(lines), len(reported), out)
                for line, start in zip(sorted(lines), sorted(reported)):
                    self.assertTrue(line.startswith(start), line)

    def test_a_table_that_cannot_be_read_is_an_error_not_a_pass(self):
        root = self.make_tree({})
        for what, table in [('missing', None), ('a layer without folders', 'low\n'),
                            ('a folder in two layers', 'a low\nb low\n')]:
            with self.subTest(what):
                path = os.path.join(root, 'table.txt')
                if table is not None:
                    with open(path, 'w') as f:
                        f.write(table)
                elif os.path.exists(path):
                    os.remove(path)
                code, _ = run_check(root, path)
                self.assertEqual(code, 2)


class RealTree(unittest.TestCase):
    def test_a_wrong_include_planted_in_a_copy_of_the_tree_is_caught(self):
        root = tempfile.mkdtemp(prefix='layers-real-')
        self.addCleanup(shutil.rmtree, root)
        shutil.copytree(os.path.join(ROOT, 'cmake'), os.path.join(root, 'cmake'))
        # the top folders the table names, as they are
        with open(os.path.join(ROOT, 'cmake', 'layers.txt')) as table:
            tops = {field.split('/')[0] for line in table if line.strip() and not line.startswith('#')
                    for field in line.split()[1:]}
        for top in sorted(tops):
            source = os.path.join(ROOT, top)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(root, top), symlinks=True)
        self.assertEqual(run_check(root)[0], 0, 'the copy must pass before anything is planted')
        planted = os.path.join(root, 'image', 'Dib.cpp')
        with open(planted, 'a') as f:
            f.write('#include "ui/MessageBox.h"\n')
        code, out = run_check(root)
        self.assertEqual(code, 1)
        self.assertIn('image/Dib.cpp:', out)
        self.assertIn('includes ui/MessageBox.h of layer "ui", above its own layer "image"', out)


if __name__ == '__main__':
    unittest.main()
