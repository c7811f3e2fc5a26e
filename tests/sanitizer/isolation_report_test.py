#!/usr/bin/env python3
"""What scripts/test-isolation prints under a failed program: the failures it picks out (a failed assertion's whole
message, the shuffle's seeds, a sanitizer's own fatal error with what to do about it) and, whatever these are, how the
program ended (its exit code, or the signal in words) and its last lines of output, so that an exit 1 after every test
passed still shows why.

ISOLATION_SCRIPT names another script to run the same table against (an older one, to see what it misses)."""

import importlib.machinery
import importlib.util
import os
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


if __name__ == "__main__":
    unittest.main()
