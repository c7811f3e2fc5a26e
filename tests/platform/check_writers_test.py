#!/usr/bin/env python3
"""scripts/check-writers on a made-up checkout: each kind of call that writes a file by name is found with its
file and line, readers, declarations, member calls, comments and strings are not, the one writer and the tests
are not looked at, and the allow-list lets through what it names and nothing it no longer needs."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-writers")

WRITERS = textwrap.dedent("""\
    void Writers(const std::string& path, const char* mode) {
      std::ofstream out(path);
      FILE* appended = std::fopen(path.c_str(), "a");
      FILE* unknown = fopen(path.c_str(), mode);
      const int made = ::open(path.c_str(),
                              O_WRONLY | O_CREAT, 0600);
      char pattern[] = "x.XXXXXX";
      mkstemp(pattern);
      fs::rename(path, path + ".old");
      std::filesystem::copy_file(path, path + ".copy");
      cairo_surface_write_to_png(surface, path.c_str());
      picture.SaveFile(path);
      workbook_new(path.c_str());
      STEPControl_Writer writer;
      writer.Write(path.c_str());
      if (ok && rename(path.c_str(), "b") == 0) return;
    }
    """)

NOT_WRITERS = textwrap.dedent("""\
    // std::ofstream out(path); fopen(path, "w") in a comment
    bool open(const std::string& path);
    std::ofstream& Stream(std::ofstream& out);
    void Readers(const std::string& path) {
      FILE* read = fopen(path.c_str(), "rb");
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      stream.open(path);
      const char* text = "rename(a, b) and mkstemp(x)";
      cairo_surface_write_to_png_stream(surface, append, &bytes);
      std::copy(a.begin(), a.end(), b.begin());
    }
    """)


class CheckWriters(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.write("configurator/writers.cpp", WRITERS)
        self.write("outside/readers.h", NOT_WRITERS)
        self.write("platform/replacement_file.cpp", "void f() { renameat(a, b, c, d); }\n")
        self.write("tests/writer_test.cpp", "void f() { std::ofstream out(path); }\n")
        self.write("scripts/check-writers.allow", "")

    def tearDown(self):
        self.folder.cleanup()

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def run_check(self, *arguments):
        done = subprocess.run([sys.executable, SCRIPT, "--root", self.root, *arguments], capture_output=True,
                              text=True, check=False)
        return done.returncode, done.stdout, done.stderr

    def test_each_writer_is_named_with_its_line_and_nothing_else(self):
        code, _, said = self.run_check()
        self.assertEqual(code, 1, said)
        found = [line.split(": ", 2)[1] for line in said.splitlines() if line.startswith("check-writers: configurator")]
        expected = [f"configurator/writers.cpp:{line}" for line in (2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 15, 16)]
        self.assertEqual(found, expected, said)
        self.assertIn("(its mode is not known here)", said)
        self.assertIn("platform::replacement_file", said)
        self.assertNotIn("readers.h", said)
        self.assertNotIn("replacement_file.cpp", said)
        self.assertNotIn("tests/", said)

    def test_the_allow_list_lets_through_what_it_names_and_no_more(self):
        lines = [f"configurator/writers.cpp:{piece}  # log: a made-up log" for piece in
                 ("std::ofstream out(path)", "std::fopen(", "fopen(path.c_str(), mode)", "::open(", "mkstemp(",
                  "fs::rename(", "copy_file(", "cairo_surface_write_to_png(", "SaveFile(", "workbook_new(",
                  "writer.Write(", "rename(path.c_str(), \"b\")")]
        self.write("scripts/check-writers.allow", "\n".join(lines) + "\n")
        code, out, said = self.run_check()
        self.assertEqual((code, said), (0, ""))
        self.assertIn("12 call(s)", out)

        self.write("scripts/check-writers.allow", "\n".join(lines + [
            "configurator/writers.cpp:creat(  # log: nothing calls it",
            "configurator/writers.cpp:mkstemp(  # because",
            "configurator/writers.cpp mkstemp(  # log: no colon",
        ]) + "\n")
        code, _, said = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("check-writers.allow:13: configurator/writers.cpp:creat( matches no call any more", said)
        self.assertIn("check-writers.allow:14: the reason must begin with a kind", said)
        self.assertIn("check-writers.allow:15: not \"path:pattern", said)


if __name__ == "__main__":
    unittest.main()
