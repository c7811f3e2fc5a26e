#!/usr/bin/env python3
"""What scripts/test-isolation prints under a failed program: the failures it picks out (a failed assertion's whole
message, the shuffle's seeds, a sanitizer's own fatal error with what to do about it) and, whatever these are, how the
program ended (its exit code, or the signal in words) and its last lines of output, so that an exit 1 after every test
passed still shows why.

How a program ended is told in words: the time limit, a signal xvfb-run gives as 128 + its number, a test that ended
the program before its tests were through, the test that was running, a process left behind that holds the output
(which the run waits for a few seconds only); the program's control characters are written out. Run on a small fake
build, the script counts a program CTest lists as not built as failed, takes -j N, -jN, --jobs N and --jobs=N and
refuses a bad number with a usage error, and prints its report whatever the terminal's encoding.

ISOLATION_SCRIPT names another script to run the same table against (an older one, to see what it misses)."""

import importlib.machinery
import importlib.util
import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

SCRIPT = os.environ.get("ISOLATION_SCRIPT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                             "scripts", "test-isolation")


def load_script():
    loader = importlib.machinery.SourceFileLoader("test_isolation", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("test_isolation", loader))
    loader.exec_module(module)
    return module


def passing_repeat(seed, cases):
    """GoogleTest's output for one repeat of `cases` passing cases."""
    lines = ["Note: Randomizing tests' orders with a seed of {} .".format(seed),
             "[==========] Running {} tests from 1 test suite.".format(cases)]
    for case in range(cases):
        lines += ["[ RUN      ] Suite.Case{:03d}".format(case), "[       OK ] Suite.Case{:03d} (1 ms)".format(case)]
    return lines + ["[==========] {} tests from 1 test suite ran. (9 ms total)".format(cases),
                    "[  PASSED  ] {} tests.".format(cases)]


def both_repeats(cases):
    return (["Running main() from ./googletest/src/gtest_main.cc"] + passing_repeat(34644, cases)
            + ["", "Repeating all tests (iteration 2) . . .", ""] + passing_repeat(34645, cases))


LEAK_CHECK_FATAL = ["Tracer caught signal 11: addr=0x6f0 pc=0x7ffff78e80f0 sp=0x7fffe9dffd10",
                    "==17703==LeakSanitizer has encountered a fatal error.",
                    "==17703==HINT: For debugging, try setting environment variable "
                    "LSAN_OPTIONS=verbosity=1:log_threads=1",
                    "==17703==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)"]
SEEDS = ["Note: Randomizing tests' orders with a seed of 34644 .", "Note: Randomizing tests' orders with a seed of 34645 ."]
FATAL_NOTE = "the sanitizer failed, not a test"

# (what, the program's output, its exit code as subprocess gives it, lines the report must show, texts it must not).
CASES = [
    ("every test passed, then the leak check's own fatal error", both_repeats(7) + LEAK_CHECK_FATAL, 1,
     SEEDS + LEAK_CHECK_FATAL + ["[  PASSED  ] 7 tests."], []),
    ("every test passed, then an exit 1 with a library's message far below the first lines",
     both_repeats(150) + ["GnuTLS: the random generator could not be released at exit"], 1,
     SEEDS + ["GnuTLS: the random generator could not be released at exit", "[  PASSED  ] 150 tests."],
     ["[ RUN      ] Suite.Case000", FATAL_NOTE]),
    ("a crash in the middle of a test", both_repeats(3)[:-6] + ["[ RUN      ] DwgKit.ReadsR2000Drawings"], -11,
     ["[ RUN      ] DwgKit.ReadsR2000Drawings"], [FATAL_NOTE]),
    ("a program stopped after the time limit", passing_repeat(7, 2)[:-2] + ["", "stopped after 1800 s"], -9,
     ["stopped after 1800 s"], [FATAL_NOTE]),
    ("a failed assertion far above the last lines, its whole message",
     ["Note: Randomizing tests' orders with a seed of 5 .", "[ RUN      ] DwgKit.Reads",
      "tests/outside/dwg_kit/dwg_kit_test.cpp:171: Failure", "Expected equality of these values:",
      "  error_number()", "    Which is: 3", "  kNoError", "    Which is: 0", "[  FAILED  ] DwgKit.Reads (5 ms)"]
     + passing_repeat(6, 100)[2:] + ["[  FAILED  ] 1 test, listed below:", "[  FAILED  ] DwgKit.Reads"], 1,
     ["tests/outside/dwg_kit/dwg_kit_test.cpp:171: Failure", "Expected equality of these values:", "    Which is: 3",
      "[  FAILED  ] DwgKit.Reads (5 ms)", "Note: Randomizing tests' orders with a seed of 5 .", "[  FAILED  ] DwgKit.Reads"],
     ["[ RUN      ] Suite.Case000", FATAL_NOTE]),
]

# How each case ended, in the words the report gives.
ENDINGS = {1: "exit 1", -11: "killed by signal 11 (SIGSEGV)", -9: "killed by signal 9 (SIGKILL)"}


# (what, the program's output, its exit code, how it ended besides, texts the report must show, texts it must not).
ENDED = [
    ("a test called exit(0): the premature-exit file stayed", passing_repeat(3, 2)[:2] + ["[ RUN      ] Early.A_Exits"],
     0, {"premature": True},
     ["--- exit 0 in Early.A_Exits: ended before its tests were through (a test called exit?)"], []),
    ("a test flooding its output, then exit(1)", ["[ RUN      ] Huge.Floods"]
     + ["progress line {} of the mesher".format(line) for line in range(100)], 1, {"premature": True},
     ["exit 1 in Huge.Floods: ended before its tests were through"], []),
    ("a line of stderr without its newline before a test's OK line",
     ["[ RUN      ] Weird.NoNewlineAtEnd", "last words[       OK ] Weird.NoNewlineAtEnd (0 ms)",
      "[  PASSED  ] 1 test."], 1, {}, ["--- exit 1;"], [" in Weird."]),
    ("the time limit stopped it", ["[ RUN      ] Hang.Forever", "waiting for the peer's answer"], -9,
     {"stopped_after": 5}, ["--- stopped after the 5 s time limit in Hang.Forever;"], ["SIGKILL"]),
    ("a crash under xvfb-run", ["[ RUN      ] Segv.Crashes"], 139, {"under_xvfb": True},
     ["exit 139 (the program killed by signal 11 (SIGSEGV), as xvfb-run reports it) in Segv.Crashes"], []),
    ("an exit 1 under xvfb-run", both_repeats(1), 1, {"under_xvfb": True}, ["--- exit 1;"], ["xvfb-run"]),
    ("every test passed, a process left behind kept the output open", both_repeats(1) + ["daemon started"], 0,
     {"held_open": True}, ["--- exit 0; but a process it started kept its output open"], [" in Suite."]),
    ("control characters in the output", ["[ RUN      ] Weird.Bytes", "nul byte here:\0: after",
                                          "\x1b[2K\x1b[1Aescape sequences that erase a line\tand a tab"], 1, {},
     ["nul byte here:\\x00: after", "\\x1b[2K\\x1b[1Aescape sequences that erase a line\tand a tab"], ["\0", "\x1b"]),
]

# A program that starts a process in a session of its own, out of reach of its process group, which keeps the
# output open for a minute; it writes a name in Latin-1 and the process's number (to end it), then ends 0.
LEAVES_A_PROCESS = textwrap.dedent("""\
    import os, sys, time
    sleeper = os.fork()
    if sleeper == 0:
        os.setsid()
        time.sleep(60)
        os._exit(0)
    sys.stdout.buffer.write(b"M\\xfcller\\n")
    print("sleeper", sleeper, flush=True)
    """)
HANGS = "import time\nprint('waiting for the peer', flush=True)\ntime.sleep(60)\n"


class FailureReport(unittest.TestCase):
    def test_cases(self):
        script = load_script()
        for what, lines, code, shown, hidden in CASES:
            with self.subTest(what):
                report = script.failure_report("\n".join(lines) + "\n", code)
                said = "\n".join(report)
                for line in shown:
                    self.assertIn(line, report, said)
                for text in hidden:
                    self.assertNotIn(text, said)
                self.assertIn(ENDINGS[code], said)
                # The last lines come last, whole: how the program ended is the report's end.
                self.assertEqual(report[-len(lines[-20:]):], lines[-20:], said)
                self.assertLessEqual(len(report), 300, said)

    def test_leak_check_failure_says_what_to_do(self):
        said = "\n".join(load_script().failure_report("\n".join(both_repeats(2) + LEAK_CHECK_FATAL), 1))
        self.assertIn(FATAL_NOTE, said)
        self.assertIn("intercept_tls_get_addr=0", said)
        self.assertIn("LSAN_OPTIONS=verbosity=1:log_threads=1", said)


    def test_how_it_ended(self):
        script = load_script()
        for what, lines, code, how, shown, hidden in ENDED:
            with self.subTest(what):
                report = script.failure_report("\n".join(lines) + "\n", code, **how)
                said = "\n".join(report)
                for text in shown:
                    self.assertIn(text, said)
                for text in hidden:
                    self.assertNotIn(text, said)


class Watch(unittest.TestCase):
    """The run of one program, on fake programs that take a second or two."""

    def watch(self, program, limit):
        script = load_script()
        script.OUTPUT_GRACE = 1
        with tempfile.TemporaryDirectory() as folder:
            start = time.monotonic()
            ended = script.watch([sys.executable, "-c", program], dict(os.environ), folder, limit)
            return ended, time.monotonic() - start

    def test_a_process_left_behind_holding_the_output_is_waited_for_a_second(self):
        (code, output, stopped, held), took = self.watch(LEAVES_A_PROCESS, 30)
        for line in output.splitlines():
            if line.startswith("sleeper "):
                try:
                    os.kill(int(line.split()[1]), signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.assertEqual((code, stopped, held), (0, False, True), output)
        self.assertIn("M\ufffdller", output)
        self.assertLess(took, 10)

    def test_the_time_limit_stops_a_program(self):
        (code, output, stopped, held), took = self.watch(HANGS, 1)
        self.assertEqual((code, stopped, held), (-signal.SIGKILL, True, False), output)
        self.assertIn("waiting for the peer", output)
        self.assertLess(took, 10)


# A test program that ends 1 after a name in Latin-1, control characters and a character the ASCII terminal lacks.
FAILS_WITH_ODD_BYTES = textwrap.dedent("""\
    #!{}
    import sys
    sys.stdout.buffer.write(b"[ RUN      ] Odd.Bytes\\nM\\xfcller \\x1b[2K\\x00 \\xe2\\x9c\\x93\\n")
    sys.exit(1)
    """).format(sys.executable)


class Script(unittest.TestCase):
    """The script on a fake build: one program CTest lists as not built, one that fails."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        build = self.folder.name
        program = os.path.join(build, "odd_test")
        with open(program, "w") as file:
            file.write(FAILS_WITH_ODD_BYTES)
        os.chmod(program, 0o755)
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as file:
            file.write("add_test(gone_test_NOT_BUILT gone_test_NOT_BUILT)\n"
                       "add_test(Odd.Bytes \"{}\" \"--gtest_filter=Odd.Bytes\")\n".format(program))

    def run_script(self, *args, encoding="utf-8"):
        environment = dict(os.environ, PYTHONIOENCODING=encoding)
        return subprocess.run([sys.executable, SCRIPT] + list(args), capture_output=True, env=environment,
                              text=True, errors="replace")

    def test_reports_whatever_the_terminal_and_counts_a_program_not_built(self):
        for encoding in ("utf-8", "ascii", "latin-1"):
            with self.subTest(encoding):
                done = self.run_script(self.folder.name, "-j", "1", encoding=encoding)
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertIn("FAILED  gone_test (not built: CTest lists gone_test_NOT_BUILT)", done.stdout)
                self.assertIn("FAILED  odd_test (exit 1 in Odd.Bytes)", done.stdout)
                self.assertIn("\\x1b[2K\\x00", done.stdout)
                self.assertIn("isolation: 0 passed, 2 failed, 1 at a time", done.stdout)

    def test_number_of_jobs(self):
        for args in (["-j2", self.folder.name], [self.folder.name, "--jobs", "2"], ["--jobs=2", self.folder.name]):
            with self.subTest(" ".join(args)):
                done = self.run_script(*args)
                self.assertIn("isolation: 0 passed, 2 failed, 2 at a time", done.stdout, done.stderr)
        for args in (["-j"], ["-j", "x"], ["-j", "0"], ["--jobs=-1"]):
            with self.subTest(" ".join(args)):
                done = self.run_script(self.folder.name, *args)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn("usage:", done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertNotIn("isolation:", done.stdout)


if __name__ == "__main__":
    unittest.main()
