#!/usr/bin/env python3
"""The command-name check: on a small fixture tree it passes commands named once in the ids
headers and used by name, and reports a bare number in a message map, a number with two names
and a command name defined in the program's code, each at its line."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_tree import make_fixture_tree  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check_command_ids.py')

TABLE = 'low  low\nhigh high\n'

# The fixture before each case: every command has one name and the maps use it.
BASE = {
    'resources/low_ids.h': '#pragma once\n#define ID_LOW_OPEN 33010\n#define ID_LOW_SAVE 0x8101   // 33025\n',
    'resources/high_ids.h': '#pragma once\n#include "low_ids.h"\n#define ID_HIGH_SHOW 33254\n#define IDC_HIGH_LIST 101\n',
    'fx/CommandIds.h': '#pragma once\n#define ID_FILE_NEW 0xE100\n',
    'low/Low.cpp': ('#include "resources/low_ids.h"\n'
                    'BEGIN_MESSAGE_MAP(CLow, CView)\n'
                    '    ON_COMMAND(ID_LOW_OPEN, OnOpen)\n'
                    '    ON_COMMAND_RANGE(ID_LOW_OPEN, ID_LOW_SAVE, OnRange)\n'
                    '    ON_UPDATE_COMMAND_UI(ID_LOW_OPEN + 1, OnUpdate)   // 33011\n'
                    '    ON_NOTIFY(NM_CLICK, 101, OnClick)\n'
                    '    ON_MESSAGE(0x415, OnPrivate)\n'
                    'END_MESSAGE_MAP()\n'
                    'void CLow::Run() { SendMessage(WM_COMMAND, 33010); }\n'),
    'high/High.h': '#pragma once\n#define IDC_HIGH_EDIT 5000\n#define ID_SEPARATOR 0\nenum : UINT { kHighTimer = 33000 };\n',
    'tests/low/LowTest.cpp': 'BEGIN_MESSAGE_MAP(CFake, CWnd)\n    ON_COMMAND(ID_LOW_OPEN, OnOpen)\nEND_MESSAGE_MAP()\n',
}


def run_check(root):
    result = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
    return result.returncode, result.stdout


class FixtureTree(unittest.TestCase):
    def make_tree(self, changes):
        return make_fixture_tree(self, 'command-ids-', TABLE, BASE, changes)

    def test_problems_are_reported_where_they_are(self):
        map_with = lambda entry: ('BEGIN_MESSAGE_MAP(CHigh, CView)\n    ON_COMMAND(ID_HIGH_SHOW, OnShow)\n'
                                  + entry + 'END_MESSAGE_MAP()\n')
        cases = [
            # (what is planted, files, the reported places and words)
            ('nothing', {}, []),
            ('a bare number in a command entry',
             {'high/High.cpp': map_with('    ON_COMMAND(33254, OnShow)\n')}, [('high/High.cpp:3:', '33254')]),
            ('a bare hexadecimal number in an update entry',
             {'high/High.cpp': map_with('    ON_UPDATE_COMMAND_UI(0x81E6, OnUpdateShow)\n')}, [('high/High.cpp:3:', '0x81E6')]),
            ('bare numbers at both ends of a range',
             {'high/High.cpp': map_with('    ON_COMMAND_RANGE(33163, 33171, OnSize)\n')},
             [('high/High.cpp:3:', '33163'), ('high/High.cpp:3:', '33171')]),
            ('a bare number in a test\'s map', {'tests/low/LowTest.cpp': map_with('    ON_COMMAND_EX(33010, OnOpen)\n')},
             [('tests/low/LowTest.cpp:3:', '33010')]),
            ('a number with a second name in another ids header',
             {'resources/high_ids.h': BASE['resources/high_ids.h'] + '#define ID_HIGH_OPEN 33010\n'},
             [('resources/', 'command 33010 has 2 names')]),
            ('the same number written in hexadecimal under another name',
             {'resources/high_ids.h': BASE['resources/high_ids.h'] + '#define ID_HIGH_NEW 57600\n'},
             [('resources/', 'command 57600 has 2 names')]),
            ('a command macro of the program\'s own', {'high/High.h': BASE['high/High.h'] + '#define ID_HIGH_HIDE 33008\n'},
             [('high/High.h:5:', 'ID_HIGH_HIDE')]),
            ('a command enumerator of the program\'s own',
             {'low/Low.cpp': BASE['low/Low.cpp'] + 'enum : UINT {\n    kCmdOpen = 33010,\n};\n'},
             [('low/Low.cpp:11:', 'kCmdOpen')]),
            ('a command constant of the program\'s own',
             {'low/Low.cpp': BASE['low/Low.cpp'] + 'constexpr UINT ID_LOW_SHOW = 33254;\n'},
             [('low/Low.cpp:10:', 'ID_LOW_SHOW')]),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                code, output = run_check(self.make_tree(changes))
                lines = output.splitlines()
                self.assertEqual(code, 1 if expected else 0, output)
                self.assertEqual(len(lines), len(expected), output)
                for (place, word), line in zip(sorted(expected), sorted(lines)):
                    self.assertTrue(line.startswith(place) and word in line, (place, word, line))


class RealTree(unittest.TestCase):
    def test_the_tree_passes_and_a_planted_bare_number_is_caught(self):
        code, output = run_check(ROOT)
        self.assertEqual(code, 0, output)
        # a copy of the tree's sources with one map entry of the icon lists given its number
        copy = tempfile.mkdtemp(prefix='command-ids-tree-')
        self.addCleanup(shutil.rmtree, copy)
        for folder in ['cmake', 'resources', 'fx', 'iconlib']:
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(copy, folder),
                            ignore=shutil.ignore_patterns('*.png', '*.bmp', '*.ico', 'blankdll'))
        path = os.path.join(copy, 'iconlib', 'IconListView.cpp')
        with open(path) as f:
            text = f.read()
        planted = text.replace('ON_COMMAND(ID_ADD_TO_LIBRARIAN,', 'ON_COMMAND(32770,', 1)
        self.assertNotEqual(planted, text)
        with open(path, 'w') as f:
            f.write(planted)
        code, output = run_check(copy)
        self.assertEqual(code, 1, output)
        self.assertIn('iconlib/IconListView.cpp:', output)
        self.assertIn('32770', output)


if __name__ == '__main__':
    unittest.main()
