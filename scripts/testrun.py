#!/usr/bin/env python3
"""Runs the tests of a build in parallel lanes (scripts/test.sh builds first and runs it).

Every lane has an X display of its own (Xvfb) and a Wine server and prefix of its own, copied
from one prefix made once a run, so programs that use the desktop, the focus or the clipboard
run side by side without seeing each other. A lane runs one job at a time:

- a GoogleTest program runs whole, in one Wine process; a case that runs longer than the case
  time-out is taken for hung: the program is stopped and the cases it had not reached run on in
  a new process. When cases fail, each runs once more on its own for the report (the failure
  stands: a case that fails beside the others of its program is a defect).
- the checks of the source tree and the PE test programs are commands (tests/programs.tsv).

With -R/-E only the test cases whose name (Suite.Case, or the command test's name) matches run;
the cases of a program are listed once and the list is kept until the program is rebuilt.

The run ends with the tests run, passed and failed, the line "N passed, N failed", the slowest
programs and the failures; its status is 1 when anything failed.
"""
import argparse
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

CASE_TIMEOUT = int(os.environ.get("ORV_CASE_TIMEOUT", "120"))  # seconds one test case may run
COMMAND_TIMEOUT = 600                                           # default of a command test
SKIPPED_STATUS = 77   # a command test that cannot run on this machine exits with it
FILTER_CHARS = 20000     # a Windows command line holds 32767 characters


def log(text):
    print(text, flush=True)


# ---------------------------------------------------------------------------------------------
# Jobs


class Program:
    """A GoogleTest program or a command test, as tests/CMakeLists.txt lists them."""

    def __init__(self, fields):
        self.kind, self.name, self.folder, self.timeout, self.flags = fields[:5]
        self.timeout = int(self.timeout)
        self.flags = set(f for f in self.flags.split(",") if f)
        self.args = fields[5:]
        self.cases = None   # selected cases, None for all


class Result:
    def __init__(self, program):
        self.program = program
        self.passed = []
        self.skipped = {}     # case -> the reason it gave
        self.failed = {}      # case -> reason ("failed", "crashed", "timed out")
        self.alone = {}       # case -> outcome when run on its own afterwards
        self.output = {}      # case -> its lines of the program's output
        self.seconds = 0.0
        self.notes = []


# GoogleTest's lines at the start and the end of a case. The end line of a failed case names
# its parameters before its time: "[  FAILED  ] Inst/Suite.Case/0, where GetParam() = 4 (1 ms)",
# "[  FAILED  ] Suite/0.Case, where TypeParam = int (0 ms)". A line may start with output the
# case left without a newline, so the markers are searched for, not matched at the start.
RUN = re.compile(r"\[ RUN      \] (\S+)")
END = re.compile(r"\[ +(OK|FAILED|SKIPPED) +\] (\S+?)(?:, where .*)? \(\d+ ms\)")


def case_line(line):
    """("run", case) or (state, case) for a case's start or end line, else None."""
    m = RUN.search(line)
    if m:
        return "run", m.group(1)
    m = END.search(line)
    if m:
        return {"OK": "passed", "SKIPPED": "skipped"}.get(m.group(1), "failed"), m.group(2)
    return None


def parse(lines):
    """(finished cases with their state, the case still running at the end or None, each
    case's lines of output)."""
    done, current, out = {}, None, {}
    for line in lines:
        m = case_line(line)
        if m and m[0] == "run":
            current = m[1]
            out[current] = [line]
            continue
        if m and m[1] == current:
            done[current] = m[0]
            out[current].append(line)
            current = None
            continue
        if current is not None:
            out[current].append(line)
    return done, current, out


# ---------------------------------------------------------------------------------------------
# Lanes


class Lane:
    def __init__(self, index, build, base_prefix):
        self.index = index
        self.dir = os.path.join(build, "test-lanes", str(index))
        self.prefix = os.path.join(self.dir, "prefix")
        self.base_prefix = base_prefix
        self.xvfb = None
        self.display = None
        self.env = None

    def start_display(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    break
                number += c
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def start_wine(self):
        # Wine's system folders (nearly all of the prefix's 700 MB) are never written while tests
        # run: their files are hard links to the base prefix's; everything else is copied
        shared = tuple(os.sep + os.path.join("windows", d) + os.sep for d in ("system32", "syswow64", "winsxs"))

        def link_or_copy(src, dst):
            if any(s in src for s in shared):
                os.link(src, dst)
            else:
                shutil.copy2(src, dst)
        shutil.copytree(self.base_prefix, self.prefix, symlinks=True, copy_function=link_or_copy)
        self.env = dict(os.environ)
        self.env.pop("XAUTHORITY", None)
        self.env.update(DISPLAY=self.display, WINEPREFIX=self.prefix, ORV_WINEPREFIX=self.prefix,
                        ORV_TEST_LANE=str(self.index))
        self.start_server()

    def start_server(self):
        subprocess.run(["wineserver", "-p"], env=self.env)
        # Wine's services start now, not inside a test (they would hold its pipes)
        subprocess.run(["wineboot"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def restart_server(self):
        """After a hung program: every process of the lane ends, and a fresh server starts."""
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)
        self.start_server()

    def stop(self):
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()

    def run(self, argv, logpath, case_timeout=None, total_timeout=None):
        """Runs argv in the lane, its output into logpath. Returns (status, lines, timed_out).
        case_timeout: seconds one GoogleTest case may run; total_timeout: the whole command."""
        start = time.monotonic()
        with open(logpath, "wb") as out:
            p = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, start_new_session=True)
            timed_out = False
            case, case_start, seen = None, start, 0
            while True:
                try:
                    p.wait(0.5)
                    break
                except subprocess.TimeoutExpired:
                    pass
                now = time.monotonic()
                if case_timeout:
                    with open(logpath, "rb") as f:
                        f.seek(seen)
                        chunk = f.read()
                    cut = chunk.rfind(b"\n") + 1
                    seen += cut
                    for line in chunk[:cut].decode("utf-8", "replace").splitlines():
                        if case_line(line):
                            case, case_start = line, now
                    if now - case_start > case_timeout:
                        timed_out = True
                if total_timeout and now - start > total_timeout:
                    timed_out = True
                if timed_out:
                    try:
                        os.killpg(p.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    p.wait()
                    self.restart_server()
                    break
        with open(logpath, "rb") as f:
            lines = f.read().decode("utf-8", "replace").splitlines()
        return p.returncode, lines, timed_out


# ---------------------------------------------------------------------------------------------
# Running one job in a lane


# The loader of the test programs (64-bit Winelib programs): set by main() from the shared shell
# function, so that no start goes through Wine's 32-bit loader first.
WINE64 = "wine"


def wine64_loader(root):
    """Wine's 64-bit loader as scripts/wineprefix.sh finds it, "wine" where there is none."""
    r = subprocess.run(["sh", "-c", '. "$1/scripts/wineprefix.sh"; orv_wine64', "sh", root],
                       capture_output=True, text=True)
    found = r.stdout.strip()
    return found if r.returncode == 0 and found else "wine"


def gtest_argv(program, extra):
    return [WINE64, program.args[0], "--gtest_color=no"] + extra


def list_cases(lane, program, build):
    """Every case of a GoogleTest program, listed by the program (kept until it is rebuilt)."""
    exe = program.args[0]
    cache = os.path.join(build, "test-lists", program.name + ".txt")
    stamp = str(os.stat(exe).st_mtime_ns)
    try:
        with open(cache) as f:
            lines = f.read().splitlines()
        if lines and lines[0] == stamp:
            return lines[1:]
    except OSError:
        pass
    status, lines, _ = lane.run(gtest_argv(program, ["--gtest_list_tests"]),
                                os.path.join(lane.dir, "list.log"), total_timeout=120)
    cases, suite = [], None
    for line in lines:
        if not line.strip() or line.startswith("Running main"):
            continue
        if not line.startswith(" "):
            suite = line.split()[0]
        elif suite:
            cases.append(suite + line.split()[0])
    if status != 0:
        return None
    os.makedirs(os.path.dirname(cache), exist_ok=True)
    with open(cache, "w") as f:
        f.write("\n".join([stamp] + cases) + "\n")
    return cases


def chunks(cases):
    """The cases in lists whose --gtest_filter fits on a Windows command line."""
    chunk, size = [], 0
    for c in cases:
        if chunk and size + len(c) + 1 > FILTER_CHARS:
            yield chunk
            chunk, size = [], 0
        chunk.append(c)
        size += len(c) + 1
    if chunk:
        yield chunk


def run_gtest(lane, program, build, logs):
    res = Result(program)
    logpath = os.path.join(logs, program.name + ".log")
    todo = program.cases
    # batches of cases, each run in one process; None runs the whole program
    batches = [None] if todo is None else list(chunks(todo))
    part = 0
    while batches:
        batch = batches.pop(0)
        part += 1
        path = logpath if part == 1 else "%s.%d.log" % (logpath[:-4], part)
        args = [] if batch is None else ["--gtest_filter=" + ":".join(batch)]
        status, lines, timed_out = lane.run(gtest_argv(program, args), path, case_timeout=CASE_TIMEOUT)
        done, running, out = parse(lines)
        for case, state in done.items():
            res.output[case] = out.get(case, [])
            if state == "passed":
                res.passed.append(case)
            elif state == "skipped":
                said = [l.strip() for l in out.get(case, []) if l.strip() and not l.startswith("[")]
                res.skipped[case] = said[-1] if said else "no reason given"
            else:
                res.failed[case] = "failed"
        if running:
            res.failed[running] = "timed out" if timed_out else "crashed"
            res.output[running] = out.get(running, [])
            # the cases it had not reached run on in a new process
            everything = batch if batch is not None else list_cases(lane, program, build)
            seen = set(res.passed) | set(res.skipped) | set(res.failed)
            rest = [c for c in (everything or []) if c not in seen]
            if rest:
                batches[0:0] = list(chunks(rest))
                res.notes.append("the program stopped in %s; the cases after it ran in a new process" % running)
        elif (status != 0 or timed_out) and all(s != "failed" for s in done.values()):
            # the program failed before its first case or after its last
            name = program.name + " (the program)"
            res.failed[name] = "timed out" if timed_out else "exit status %d" % status
            res.output[name] = lines[-60:]
    # each failing case once more on its own, for the report
    if len(res.passed) + len(res.failed) > 1:
        for case in [c for c in res.failed if not c.endswith(" (the program)")]:
            status, lines, timed_out = lane.run(gtest_argv(program, ["--gtest_filter=" + case]),
                                                os.path.join(logs, program.name + ".alone.log"),
                                                case_timeout=CASE_TIMEOUT)
            done, running, _ = parse(lines)
            res.alone[case] = ("passes on its own" if done.get(case) == "passed" else
                               "timed out on its own too" if timed_out else "fails on its own too")
    return res


def run_command(lane, program, logs):
    res = Result(program)
    path = os.path.join(logs, program.name + ".log")
    status, lines, timed_out = lane.run(program.args, path, total_timeout=program.timeout)
    if status == 0 and not timed_out:
        res.passed.append(program.name)
    elif status == SKIPPED_STATUS and not timed_out:
        said = [l.strip() for l in lines if l.strip()]
        res.skipped[program.name] = said[-1] if said else "no reason given"
    else:
        res.failed[program.name] = "timed out" if timed_out else "exit status %d" % status
        res.output[program.name] = lines[-80:]
    return res


# ---------------------------------------------------------------------------------------------
# The run


def read_manifest(build):
    programs = []
    with open(os.path.join(build, "tests", "programs.tsv")) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 6:
                programs.append(Program(fields))
    return programs


def prepare_base_prefix(prefix, root, display):
    """The prefix every lane copies: made once (kept by the build folder), fresh program data."""
    if os.environ.get("ORV_FRESH_PREFIX") == "1":
        shutil.rmtree(prefix, ignore_errors=True)
    # the settings below are made once: lanes run in copies, so the base prefix stays as made
    script = r'''
. "$1/scripts/wineprefix.sh"
ready=$WINEPREFIX/orvanta-test-settings
orv_prefix_ready "$WINEPREFIX" && [ -f "$ready" ] && exit 0
rm -f "$ready"
orv_make_prefix || exit 1
wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# no window manager runs under Xvfb: unmanaged windows hide at once instead of waiting 2 s for one
wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wine reg delete "HKCU\\Software\\Quelvar" /f >/dev/null 2>&1
wineserver -w
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Quelvar "$WINEPREFIX"/drive_c/users/*/AppData/Local/Quelvar \
       "$WINEPREFIX"/drive_c/users/*/Temp/* "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp/* 2>/dev/null
: > "$ready"
'''
    env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display)
    env.pop("XAUTHORITY", None)
    if subprocess.run(["sh", "-c", script, "sh", root], env=env).returncode != 0:
        sys.exit("test: could not make the Wine prefix %s" % prefix)
    return prefix


def order(jobs, times):
    """Longest first (times of the last run; unknown ones by the program's size, first)."""
    def key(p):
        if p.name in times:
            return (1, -times[p.name])
        size = os.path.getsize(p.args[0]) if p.kind == "gtest" and os.path.exists(p.args[0]) else 0
        return (0, -size)
    return sorted(jobs, key=key)


def main():
    ap = argparse.ArgumentParser(prog="scripts/test.sh", description="Runs the tests in parallel lanes.")
    ap.add_argument("-R", dest="include", help="run only the tests whose name matches this regular expression")
    ap.add_argument("-E", dest="exclude", help="leave out the tests whose name matches this regular expression")
    ap.add_argument("-j", dest="jobs", type=int, help="lanes (default ORV_TEST_JOBS, else the processors)")
    ap.add_argument("--output-on-failure", action="store_true", help="accepted; failures always show their output")
    ap.add_argument("build")
    ap.add_argument("root")
    a = ap.parse_args(sys.argv[3:] + sys.argv[1:3])
    build, root = a.build, a.root
    started = time.monotonic()
    global WINE64
    WINE64 = wine64_loader(root)

    programs = read_manifest(build)
    include = re.compile(a.include) if a.include else None
    exclude = re.compile(a.exclude) if a.exclude else None
    selecting = include is not None or exclude is not None

    def wanted(name):
        return (include is None or include.search(name)) and not (exclude and exclude.search(name))

    lanes_wanted = a.jobs or int(os.environ.get("ORV_TEST_JOBS", "0") or 0) or len(os.sched_getaffinity(0))
    logs = os.path.join(build, "test-logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    shutil.rmtree(os.path.join(build, "test-tmp"), ignore_errors=True)
    times_path = os.path.join(build, "test-times.json")
    try:
        with open(times_path) as f:
            times = json.load(f)
    except (OSError, ValueError):
        times = {}

    lane_count = max(1, min(lanes_wanted, len(programs)))
    base = os.path.join(build, "wineprefix-lanes")   # apart from the prefix of the CTest run
    lanes = [Lane(i, build, base) for i in range(lane_count)]

    def each_lane(step):
        ts = [threading.Thread(target=step, args=(l,)) for l in lanes]
        for t in ts:
            t.start()
        for t in ts:
            t.join()

    try:
        each_lane(Lane.start_display)
        prepare_base_prefix(base, root, lanes[0].display)
        each_lane(Lane.start_wine)
    finally:
        if any(l.env is None for l in lanes):
            for l in lanes:
                l.stop()
            sys.exit("test: a lane did not start (Xvfb or Wine)")
    log("test: %d lanes, each with its own display and Wine prefix (ready after %.0f s)"
        % (len(lanes), time.monotonic() - started))

    def in_lanes(items, work):
        """Runs work(lane, item) for every item, one item at a time in each lane."""
        q = queue.Queue()
        for it in items:
            q.put(it)
        out, lock = [], threading.Lock()

        def worker(lane):
            while True:
                try:
                    it = q.get_nowait()
                except queue.Empty:
                    return
                r = work(lane, it)
                with lock:
                    out.append(r)
        ts = [threading.Thread(target=worker, args=(l,)) for l in lanes]
        for t in ts:
            t.start()
        for t in ts:
            t.join()
        return out

    try:
        if selecting:
            commands = [p for p in programs if p.kind != "gtest" and wanted(p.name)]
            gtests = [p for p in programs if p.kind == "gtest"]
            listed = in_lanes(gtests, lambda lane, p: (p, list_cases(lane, p, build)))
            jobs = list(commands)
            unlisted = []
            for p, cases in listed:
                if cases is None:
                    log("FAILED  %s: could not list its cases" % p.name)
                    r = Result(p)
                    r.failed[p.name] = "could not list its cases"
                    unlisted.append(r)
                    continue
                chosen = [c for c in cases if wanted(c)]
                if chosen:
                    p.cases = None if len(chosen) == len(cases) else chosen
                    jobs.append(p)
            if not jobs:
                log("test: no test matches")
        else:
            jobs = programs

        def work(lane, p):
            t0 = time.monotonic()
            r = run_gtest(lane, p, build, logs) if p.kind == "gtest" else run_command(lane, p, logs)
            r.seconds = time.monotonic() - t0
            n = len(r.passed) + len(r.failed)
            word = "FAILED " if r.failed else "passed "
            log("%s %-40s %7.1f s  %4d tests  lane %d" % (word, p.name, r.seconds, n, lane.index))
            return r

        results = unlisted if selecting else []
        results += in_lanes(order(jobs, times), work)
    finally:
        for l in lanes:
            l.stop()

    if not selecting:
        for r in results:
            times[r.program.name] = round(r.seconds, 1)
        with open(times_path, "w") as f:
            json.dump(times, f, indent=0, sort_keys=True)

    report(results, time.monotonic() - started, len(lanes), logs)


def report(results, seconds, lanes, logs):
    passed = sum(len(r.passed) for r in results)
    failed = sum(len(r.failed) for r in results)
    log("")
    log("==== Slowest test programs")
    for r in sorted(results, key=lambda r: -r.seconds)[:15]:
        log("  %7.1f s  %s" % (r.seconds, r.program.name))
    bad = [r for r in results if r.failed]
    if bad:
        log("")
        log("==== Failures (logs in %s)" % logs)
        for r in bad:
            for case, why in r.failed.items():
                alone = r.alone.get(case)
                log("---- %s: %s (%s)%s" % (r.program.name, case, why, "; " + alone if alone else ""))
                for line in [l for l in r.output.get(case, []) if l.strip()][-40:]:
                    log("     " + line)
            for note in r.notes:
                log("     note: " + note)
    skipped = [(c, why) for r in results for c, why in r.skipped.items()]
    if skipped:
        log("")
        log("==== Skipped on this machine")
        for case, why in sorted(skipped):
            log("  %s: %s" % (case, why))
    log("")
    log("==== %d tests run in %d programs, %d lanes, %.0f s" %
        (passed + failed + len(skipped), len(results), lanes, seconds))
    log("%d passed, %d skipped, %d failed" % (passed, len(skipped), failed))
    if failed:
        log("FAILED: " + ", ".join(sorted(c for r in bad for c in r.failed)))
    else:
        log("All tests passed.")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
