#!/usr/bin/env python3
"""The test runner reads every form of GoogleTest's case lines: a real GoogleTest program with
one case of each form (plain, fixture, parameterised, named parameters, typed, type-parameterised,
skipped, passing and failing, one that crashes and one that hangs) runs through the runner's
program job, natively instead of under Wine, and every case must end in its own state: a failure
as a failure, the crash and the hang as such, with the cases after them run in a new process."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
SAMPLE = os.path.join(ROOT, 'tests', 'data', 'testrun', 'cases.cpp')

os.environ['ORV_CASE_TIMEOUT'] = '10'     # read when the runner is imported; a loaded machine starts slowly
sys.path.insert(0, os.path.join(ROOT, 'scripts'))
import testrun  # noqa: E402

# every case of the sample and the state the runner must give it
EXPECTED = {
    'Plain.Passes': 'passed',
    'Plain.Fails': 'failed',
    'Plain.Skips': 'skipped',
    'Plain.PassesAfterPartialLine': 'passed',
    'Fixture.Passes': 'passed',
    'Typed/0.TruncatesAHalf': 'passed',
    'Typed/1.TruncatesAHalf': 'failed',
    'Sizes/TypedP/0.IsWide': 'passed',
    'Sizes/TypedP/1.IsWide': 'failed',
    'Crash.Stops': 'crashed',
    'Crash.After': 'passed',
    'Hang.Waits': 'timed out',
    'Hang.After': 'passed',
    'Numbers/Param.IsEven/0': 'passed',
    'Numbers/Param.IsEven/1': 'failed',
    'Named/Param.IsEven/five_0': 'failed',   # the program's last case
}


class NativeLane(testrun.Lane):
    """A lane without its own display and Wine server; it records the commands it runs."""

    def __init__(self, folder):
        super().__init__(0, folder, None)
        self.dir = folder
        self.env = dict(os.environ)
        self.commands = []

    def restart_server(self):
        pass

    def run(self, argv, logpath, case_timeout=None, total_timeout=None):
        self.commands.append((os.path.basename(logpath), argv[2:]))
        return super().run(argv, logpath, case_timeout, total_timeout)


class CaseLines(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='testrun-')
        cls.exe = os.path.join(cls.tmp, 'cases')
        subprocess.run(['g++', '-std=c++17', '-O0', SAMPLE, '-o', cls.exe,
                        '-lgtest', '-lgtest_main', '-pthread'], check=True)
        cls.saved_argv = testrun.gtest_argv
        testrun.gtest_argv = lambda program, extra: [program.args[0], '--gtest_color=no'] + extra

    @classmethod
    def tearDownClass(cls):
        testrun.gtest_argv = cls.saved_argv
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.build = tempfile.mkdtemp(dir=self.tmp)
        self.logs = os.path.join(self.build, 'logs')
        os.makedirs(self.logs)
        self.lane = NativeLane(self.build)
        self.program = testrun.Program(['gtest', 'sample', 'sample', '120', '', self.exe])

    def states(self, result):
        states = {c: 'passed' for c in result.passed}
        states.update({c: 'skipped' for c in result.skipped})
        states.update(result.failed)
        return states

    def test_each_case_ends_in_its_state_when_the_program_runs_whole(self):
        r = testrun.run_gtest(self.lane, self.program, self.build, self.logs)
        self.assertEqual(EXPECTED, self.states(r))
        # one process to the crash, one to the hang, one for the rest: no other restart
        runs = [c for log, c in self.lane.commands if log.startswith('sample.') and 'alone' not in log]
        self.assertEqual(3, len(runs), self.lane.commands)
        self.assertEqual(2, len(r.notes), r.notes)
        # each failure runs once more on its own and fails there too
        self.assertEqual({c for c, s in EXPECTED.items() if s not in ('passed', 'skipped')}, set(r.alone))
        self.assertEqual({'fails on its own too'}, {r.alone[c] for c, s in EXPECTED.items() if s == 'failed'})
        self.assertEqual('timed out on its own too', r.alone['Hang.Waits'])
        # a skipped case gives the reason it printed
        self.assertEqual('nothing to do here', r.skipped['Plain.Skips'])
        # a failure's output is its own lines, from its start line to its end line
        out = r.output['Numbers/Param.IsEven/1']
        self.assertIn('[ RUN      ] Numbers/Param.IsEven/1', out[0])
        self.assertIn('where GetParam() = 3', out[-1])

    def test_selected_cases_run_in_their_states(self):
        chosen = ['Typed/1.TruncatesAHalf', 'Crash.Stops', 'Numbers/Param.IsEven/1', 'Hang.After']
        self.program.cases = chosen
        r = testrun.run_gtest(self.lane, self.program, self.build, self.logs)
        self.assertEqual({c: EXPECTED[c] for c in chosen}, self.states(r))

    def test_listing_names_every_case_as_the_run_does(self):
        self.assertEqual(sorted(EXPECTED), sorted(testrun.list_cases(self.lane, self.program, self.build)))


if __name__ == '__main__':
    unittest.main()
