#!/usr/bin/env python3
"""scripts/check-writers on a made-up checkout: every form of a call that writes or changes a file by name is found
with its file and line, however it is spelt (qualified, after a keyword, through an alias, after a digit separator,
a writer object however held, in any source's extension) and whichever linked library it belongs to, and so is a
writing function named but not called (taken by a pointer, behind a macro, passed on); comments, literals,
declarations, other classes' members, variables of those names and read-only opens are not; the one writer and the
tests are not looked at; each allow entry lets through exactly one call; and a build's object that calls a write
function the source check does not see, or comes from a source it does not read, fails.

CHECK_WRITERS_SCRIPT names another script to run the same table against (an older one, to see what it misses)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.environ.get("CHECK_WRITERS_SCRIPT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                 "..", "scripts", "check-writers")
MARK = "// writes"

# (what, files of the case, each {path: source}): the check must report exactly the lines marked MARK.
CASES = [
    # Each writes a file by name, or changes one.
    ("fopen for writing", 'void f(const char* p) { FILE* f = fopen(p, "w"); }  // writes'),
    ("open for writing without O_CREAT", "void f(const char* p) { int fd = open(p, O_WRONLY | O_TRUNC); }  // writes"),
    ("open for reading and writing", "void f(const char* p) { int fd = open(p, O_RDWR); }  // writes"),
    ("open over two lines", "void f(const char* p) {\n  int fd = ::open(p,  // writes\n    O_RDONLY | O_APPEND);\n}"),
    ("openat creating", "void f(int d, const char* p) { openat(d, p, O_CREAT | O_WRONLY, 0600); }  // writes"),
    ("creat", "void f(const char* p) { ::creat(p, 0600); }  // writes"),
    ("freopen appending", 'void f(const char* p) { freopen(p, "a", stdout); }  // writes'),
    ("fopen with a mode not known here", "void f(const char* p, const char* m) { fopen(p, m); }  // writes"),
    ("chmod", "void f(const char* p) { chmod(p, 0644); }  // writes"),
    ("truncate", "void f(const char* p) { truncate(p, 0); }  // writes"),
    ("link", "void f(const char* a, const char* b) { link(a, b); }  // writes"),
    ("utimensat", "void f(int d, const char* p) { utimensat(d, p, nullptr, 0); }  // writes"),
    ("mkstemp", "void f(char* p) { mkstemp(p); }  // writes"),
    ("rename after &&", 'void f(bool ok, const char* p) { if (ok && rename(p, "b") == 0) return; }  // writes'),
    ("a call below a preprocessor line", "void f(const char* p) {\n#ifdef QN_DEBUG\n  chmod(p, 0600);  // writes\n"
                                         "#endif\n}"),
    ("std::filesystem::permissions", "void f(const char* p) { std::filesystem::permissions(p, "
                                     "std::filesystem::perms::all); }  // writes"),
    ("last_write_time with a time", "void f(const fs::path& p, fs::file_time_type t) { fs::last_write_time(p, t); }"
                                    "  // writes"),
    ("rename through a namespace alias", "namespace stdfs = std::filesystem;\n"
                                         "void f(const char* a, const char* b) { stdfs::rename(a, b); }  // writes"),
    ("copy_file through an alias of an alias", "namespace one = std::filesystem;\nnamespace two = one;\n"
                                               "void f(const char* a, const char* b) { two::copy_file(a, b); }"
                                               "  // writes"),
    ("create_hard_link after using namespace", "using namespace std::filesystem;\n"
                                               "void f(const path& a, const path& b) { create_hard_link(a, b); }"
                                               "  // writes"),
    ("std::fstream for output", 'void f(const char* p) { std::fstream f(p, std::ios::out | std::ios::trunc); }'
                                "  // writes"),
    ("std::fstream in its default mode", "void f(const char* p) { std::fstream f(p); }  // writes"),
    ("std::fstream opened later", "void f(const char* p) {\n  std::fstream later;\n"
                                  "  later.open(p, std::ios::in | std::ios::out);  // writes\n}"),
    ("std::ofstream through an alias of its type", "using Log = std::ofstream;\n"
                                                   "void f(const char* p) { Log log(p); }  // writes"),
    ("std::ofstream member opened in another file", {
        "holder.h": "class CHolder {\n  std::ofstream m_journal;  // writes\n};\n",
        "holder.cpp": "void CHolder::Start(const char* p) { m_journal.open(p); }  // writes\n"}),
    ("fopen after a digit separator", "void f(const char* p) { int n = 1'000; FILE* f = fopen(p, \"w\"); }"
                                      "  // writes"),
    ("fopen after a hexadecimal digit separator", "void f(const char* p) { int n = 0x1'F; fopen(p, \"a\"); }"
                                                  "  // writes"),
    ("fopen after a character literal of a quote", "void f(const char* p) { char c = '\"'; fopen(p, \"w\"); }"
                                                   "  // writes"),
    ("sqlite3_open_v2 creating", "void f(const char* p) { sqlite3* d; sqlite3_open_v2(p, &d, SQLITE_OPEN_READWRITE"
                                 " | SQLITE_OPEN_CREATE, nullptr); }  // writes"),
    ("FreeImage_Save", "void f(FIBITMAP* b, const char* p) { FreeImage_Save(FIF_PNG, b, p, 0); }  // writes"),
    ("cairo_surface_write_to_png", "void f(cairo_surface_t* s, const char* p) { cairo_surface_write_to_png(s, p); }"
                                   "  // writes"),
    ("xmlNewTextWriterFilename", "void f(const char* p) { xmlTextWriterPtr w = xmlNewTextWriterFilename(p, 0); }"
                                 "  // writes"),
    ("xerces LocalFileFormatTarget", "void f(const XMLCh* p) { LocalFileFormatTarget target(p); }  // writes"),
    ("OpenCASCADE writer made by make_unique", "void f(const char* p) {\n"
                                               "  auto w = std::make_unique<STEPControl_Writer>();  // writes\n"
                                               "  w->Write(p);\n}"),
    ("OpenCASCADE writer held by value", 'void f(const char* p) {\n  IGESControl_Writer w("MM", 1);  // writes\n'
                                         "  w.Write(p);\n}"),
    ("StlAPI::Write", "void f(const TopoDS_Shape& s, const char* p) { StlAPI::Write(s, p); }  // writes"),
    ("wxFileOutputStream", 'void f(const wxString& p) { wxFileOutputStream o(p); o.Write("x", 1); }  // writes'),
    ("wxFile opened for writing", "void f(const wxString& p) {\n  wxFile target;\n"
                                  "  target.Open(p, wxFile::write);  // writes\n}"),
    ("wxFileConfig of a name", "void f(const wxString& p) { wxFileConfig profile(wxString(), wxString(), p); }"
                               "  // writes"),
    ("wxConfigBase::Get, which may make one", "void f() { wxConfigBase* c = wxConfigBase::Get(); c->Flush(); }"
                                              "  // writes"),
    ("SaveFile with a name", "void f(const wxImage& i, const wxString& p) { i.SaveFile(p, wxBITMAP_TYPE_PNG); }"
                             "  // writes"),
    # A writing function named anywhere but in a call the check judges is found, also beside a call of it that reads.
    ("open for writing beside a read", "void f(const char* p) {\n  int in = ::open(p, O_RDONLY);\n"
                                       "  int out = ::open(p, O_WRONLY | O_CREAT, 0644);  // writes\n}"),
    ("open taken by a pointer beside a read", "void f(const char* p) {\n  int in = ::open(p, O_RDONLY);\n"
                                              "  auto creating = &::open;  // writes\n"
                                              "  creating(p, O_WRONLY | O_CREAT, 0644);\n}"),
    ("fopen taken by a pointer beside a read", 'void f(const char* p) {\n  FILE* in = fopen(p, "r");\n'
                                               "  auto writing = fopen;  // writes\n"
                                               '  writing(p, "w");\n}'),
    ("fopen behind a macro beside a read", 'void f(const char* p) {\n  FILE* in = fopen(p, "r");\n'
                                           "#define QN_OPEN fopen  // writes\n"
                                           '  (void)in;\n  QN_OPEN(p, "w");\n}'),
    ("open passed as an argument", "void f(const char* p) { retry_on_interrupt(open, p, O_WRONLY | O_CREAT, 0644); }"
                                   "  // writes"),
    ("file streams held in containers", "void f(const char* p, std::fstream& journal) {\n"
                                        "  std::vector<std::fstream> streams(1);\n"
                                        "  streams[0].open(p);  // writes\n"
                                        "  std::vector<std::ofstream> outs(1);  // writes\n"
                                        "  outs[0].open(p);  // writes\n"
                                        "  std::vector<std::ifstream> ins(2);  // writes\n"
                                        "  for (auto& each : ins) each.open(p, std::ios::in | std::ios::out);\n}"),

    # None writes a file by name.
    ("calls in comments", '// FILE* f = fopen(p, "w");\n/* chmod(p, 0644);\n   rename(a, b); */\n'
                          "void f() {}  // fopen(p, \"w\")"),
    ("a comment continued by a backslash", '// a comment \\\nFILE* f = fopen(p, "w");\nvoid g() {}'),
    ("calls in strings", 'const char* a = "rename(a, b) and fopen(p, \\"w\\")";\n'
                         "const char* b = u8\"a\\\"b chmod(p, 0644)\";\nconst wchar_t* c = L\"truncate(p, 0)\";"),
    ("a call in a raw string", 'const char* s = R"x(fopen(p, "w")) " and )" link(a, b))x";\nvoid f() {}'),
    ("a header's name", "#include <STEPControl_Writer.hxx>\n#include <wx/wfstream.h>\nvoid f() {}"),
    ("reading opens", 'void f(const char* p, int d) {\n  FILE* a = std::fopen(p, "rb");\n  FILE* b = fopen(p, "r");\n'
                      "  int c = open(p, O_RDONLY | O_CLOEXEC);\n  int e = openat(d, p, O_RDONLY);\n"
                      "  std::ifstream in(p, std::ios::binary);\n  std::fstream io(p, std::ios::in);\n"
                      '  int n = ::open("/dev/null", O_WRONLY);\n}'),
    ("declarations", "int chmod(const char* path, mode_t mode);\nbool open(const std::string& path);\n"
                     "std::ofstream& Stream(std::ofstream& out);\nvoid Fill(STEPControl_Writer& writer);\n"
                     "class wxFileConfig;"),
    ("other classes' members of the same names", "void f(Node& node, Item* item, Player& player) {\n"
                                                 "  node.rename(a, b);\n  item->link(a, b);\n  player.open(p);\n"
                                                 "  qnDocument::open(p, flags);\n}"),
    ("own functions of the same names with other arguments", "struct K {\n  void link(int a, int b, int c);\n"
                                                             "  void truncate();\n"
                                                             "  void f() { link(1, 2, 3); truncate(); }\n};"),
    ("std::copy and removals", "void f(const char* p) {\n  std::copy(a, b, c);\n  unlink(p);\n  remove(p);\n"
                               "  rmdir(p);\n  std::filesystem::remove_all(p);\n}"),
    ("a save into a stream in memory", "void f(const wxImage& i) {\n  wxMemoryOutputStream encoded;\n"
                                       "  i.SaveFile(encoded, wxBITMAP_TYPE_PNG);\n}"),
    ("read-only libraries", "void f(const char* p, sqlite3** d) {\n"
                            "  sqlite3_open_v2(p, d, SQLITE_OPEN_READONLY, nullptr);\n"
                            "  cairo_pdf_surface_create_for_stream(write, &bytes, 10, 10);\n}"),
    ("last_write_time read", "void f(const fs::path& p) {\n  std::error_code error;\n"
                             "  auto t = std::filesystem::last_write_time(p, error);\n"
                             "  auto u = fs::last_write_time(p);\n}"),
    ("a profile read from a stream", "void f(const wxString& text) {\n  wxStringInputStream in(text);\n"
                                     "  wxFileConfig profile(in, wxConvUTF8);\n"
                                     "  wxConfigBase* installed = wxConfigBase::Get(false);\n}"),
    ("the functions' names in comments and strings", "// fopen and ::open are not called here\n"
                                                     'void f(int error) { report("fopen failed", error); }'),
    ("variables and members named like the functions", "struct Range { std::size_t open = 0; };\n"
                                                       "std::size_t Width(const std::string& text, const struct stat& "
                                                       "link) {\n  const std::size_t open = text.find('{');\n"
                                                       "  auto* copy = new Range{open};\n"
                                                       "  return link.st_size + copy->open + open;\n}"),
    ("a file stream read from a container", "void f(const char* p) {\n  std::vector<std::ifstream> ins(1);\n"
                                            "  ins[0].open(p, std::ios::binary);\n}"),
]


# Forms after a keyword and the write calls of the libraries the programs link, each beside a harmless look-alike (a
# read, a declaration, another class's member of the same name) that must not be reported: (what, writes, look-alike).
PAIRS = [
    ("::open after return", "int f(const char* p) { return ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0600); }  // writes",
     "int f(const char* p) { return ::open(p, O_RDONLY | O_CLOEXEC); }"),
    ("::chmod after else", "void f(const char* p, bool s) {\n  if (s) return;\n  else ::chmod(p, 0600);  // writes\n}",
     "void f(const char* p, bool s) {\n  if (s) return;\n  else qn::chmod(p, 0600);\n}"),
    ("::truncate after case", "void f(const char* p, int k) { switch (k) { case 1: ::truncate(p, 0); } }  // writes",
     "void f(const char* p, int k) { switch (k) { case 1: ::truncate(p); } }"),
    ("g_file_set_contents", "bool f(const char* p, const char* d, gssize n, GError** e) {\n"
                            "  return g_file_set_contents(p, d, n, e);  // writes\n}",
     "bool f(const char* p, gchar** d, gsize* n, GError** e) { return g_file_get_contents(p, d, n, e); }"),
    ("gdk_pixbuf_save", 'void f(GdkPixbuf* b, const char* p, GError** e) { gdk_pixbuf_save(b, p, "png", e, nullptr); }'
                        "  // writes",
     "void f(GdkPixbuf* b, gchar** d, gsize* n, GError** e) {\n"
     '  gdk_pixbuf_save_to_buffer(b, d, n, "png", e, nullptr);\n}'),
    ("GTK's print to a file", "void f(GtkPrintOperation* o, GtkPrintSettings* s, const char* p) {\n"
                              "  gtk_print_operation_set_export_filename(o, p);  // writes\n"
                              "  gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_URI, p);  // writes\n}",
     "void f(GtkPrintSettings* s, const char* p) { gtk_print_settings_set(s, GTK_PRINT_SETTINGS_PRINTER, p); }"),
    ("GDALCreateCopy", "void f(GDALDriverH d, GDALDatasetH s, const char* p) {\n"
                       "  GDALCreateCopy(d, p, s, FALSE, nullptr, nullptr, nullptr);  // writes\n}",
     "void f(const char* p) { GDALOpenEx(p, GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr); }"),
    ("VSIFOpenL for writing", 'void f(const char* p) { VSILFILE* o = VSIFOpenL(p, "wb"); }  // writes',
     'void f(const char* p) { VSILFILE* o = VSIFOpenL(p, "rb"); }'),
    ("dxflib's out", "void f(const char* p) {\n  DL_Dxf dxf;\n"
                     "  DL_WriterA* w = dxf.out(p, DL_Codes::AC1015);  // writes\n}",
     "void f(const char* p) {\n  DL_Dxf dxf;\n  CReport report;\n  report.out(p, 1);\n}"),
    ("wxFileName's Touch on a temporary", "void f(const wxString& p) { wxFileName(p).Touch(); }  // writes",
     "bool f(const wxString& p) { return wxFileName(p).FileExists(); }"),
    ("wxXmlDocument's Save by name", "bool f(wxXmlDocument& d, const wxString& p) { return d.Save(p); }  // writes",
     "bool f(wxXmlDocument& d, CBOMFilter& filter, const wxString& p) {\n  wxMemoryOutputStream bytes;\n"
     "  filter.Save(p);\n  return d.Save(bytes);\n}"),
    ("Image_AlienPixMap's Save through a Handle", "void f(const TCollection_AsciiString& p) {\n"
                                                  "  Handle(Image_AlienPixMap) picture = new Image_AlienPixMap();\n"
                                                  "  picture->Save(p);  // writes\n}",
     "void f(const TCollection_AsciiString& p, Image_AlienPixMap& picture, CDocument* document) {\n"
     "  picture.InitTrash(Image_Format_RGB, 1, 1);\n  document->Save(p);\n}"),
    ("Xerces' output by system id", "void f(xercesc::DOMLSOutput* output, const XMLCh* p) {\n"
                                    "  output->setSystemId(p);  // writes\n}",
     "void f(xercesc::InputSource& source, const XMLCh* p) { source.setSystemId(p); }"),
    ("an ofstream made, then opened", "void f(const std::string& p) {\n  auto out = std::ofstream();\n"
                                      "  out.open(p, std::ios::binary);  // writes\n}",
     "void f(const std::string& p) {\n  auto in = std::ifstream();\n  in.open(p, std::ios::binary);\n}"),
    ("posix_spawn opening a log", "void f(posix_spawn_file_actions_t* a, const char* log) {\n"
                                  "  posix_spawn_file_actions_addopen(a, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0600);"
                                  "  // writes\n}",
     'void f(posix_spawn_file_actions_t* a) { posix_spawn_file_actions_addopen(a, 1, "/dev/null", O_WRONLY, 0); }'),
    ("a source ending in .cxx", {"dump.cxx": 'void f(const char* p) { std::fopen(p, "w"); }  // writes'},
     {"dump.txt": 'fopen(p, "w") writes'}),
    ("open named outside the block of a variable of that name", "void f() {\n  bool open = true;\n  if (open) g();\n}\n"
                                                                "void h(const char* p) { retry(open, p, O_RDONLY); }"
                                                                "  // writes",
     "void h(const char* p, bool open) { retry(open, p, O_RDONLY); }"),
    ("writing members taken by pointers", "void f() {\n  auto save = &wxImage::SaveFile;  // writes\n"
                                          "  auto write = &StlAPI::Write;  // writes\n"
                                          "  auto reopen = &std::fstream::open;  // writes\n}",
     "void f() {\n  auto width = &wxImage::GetWidth;\n  auto read = &StlAPI::Read;\n"
     "  auto shut = &std::fstream::close;\n}"),
    ("link named in a member function of a class without such a member",
     {"report.cpp": "std::string Report::Reason() const { return Shown(link); }  // writes"},
     {"outcome.h": "struct Outcome {\n  std::filesystem::path link;\n  std::string Reason() const;\n};",
      "outcome.cpp": "std::string Outcome::Reason() const { return Shown(link); }"}),
]
for what, writes, alike in PAIRS:
    CASES.append((what, writes))
    CASES.append((what + ": its look-alike", alike))


def case_files(files):
    return files if isinstance(files, dict) else {"planted.cpp": files}


class CheckWriters(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.write("platform/replacement_file.cpp", 'void f() { renameat(a, b, c, d); fopen(p, "w"); }\n')
        # The one writer is several files; each is the door.
        self.write("platform/replacement_content.cpp", 'void g() { linkat(a, b, c, d, 0); openat(d, ".", O_TMPFILE); }\n')
        self.write("tests/writer_test.cpp", "void f() { std::ofstream out(path); }\n")
        self.write("scripts/check-writers.allow", "")

    def tearDown(self):
        self.folder.cleanup()

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def allow(self, *lines):
        self.write("scripts/check-writers.allow", "".join(line + "\n" for line in lines))

    def run_check(self, *arguments):
        done = subprocess.run([sys.executable, SCRIPT, "--root", self.root, *arguments], capture_output=True,
                              text=True, check=False)
        return done.returncode, done.stdout, done.stderr

    def test_each_form_is_reported_at_its_line_and_nothing_else(self):
        expected = {}
        for number, (what, files) in enumerate(CASES):
            for name, text in case_files(files).items():
                relative = f"configurator/case{number:03d}/{name}"
                self.write(relative, text + "\n")
                for line, content in enumerate(text.splitlines(), 1):
                    if content.endswith(MARK):
                        expected.setdefault(what, set()).add(f"{relative}:{line}")
        code, listed, said = self.run_check("--list")
        self.assertEqual(code, 1, said)
        reported = {}
        for line in listed.splitlines():
            found = re.match(r"(configurator/case(\d+)/[^:]+:\d+): .*NOT ALLOWED$", line)
            self.assertTrue(found, line)
            reported.setdefault(CASES[int(found.group(2))][0], set()).add(found.group(1))
        for what, _ in CASES:
            with self.subTest(what):
                self.assertEqual(reported.get(what, set()), expected.get(what, set()), listed)

    def test_a_failure_names_the_file_line_call_and_the_way_out_and_skips_the_writer_and_tests(self):
        self.write("outside/lib/log.cpp", "namespace {\nvoid Log(const char* p) {\n"
                                          "  FILE* f = fopen(p, mode_for(p));\n}\n}\n")
        code, out, said = self.run_check()
        self.assertEqual((code, out), (1, ""))
        self.assertIn("check-writers: outside/lib/log.cpp:3: Log: fopen(p, mode_for(p))  (its mode is not known here)",
                      said)
        self.assertIn("platform::replacement_file", said)
        self.assertIn("outside/lib/log.cpp:<piece of the call>", said)
        self.assertNotIn("replacement_file.cpp", said)
        self.assertNotIn("tests/", said)

    def test_each_entry_lets_through_exactly_one_call(self):
        self.write("outside/engine/log.cpp", textwrap.dedent("""\
            void Log(const std::string& path_) { std::ofstream(path_, std::ios::app) << "line"; }
            void Bill(const std::string& path_) { std::ofstream(path_, std::ios::app) << "the bill"; }
            """))
        self.allow("outside/engine/log.cpp:std::ofstream(path_, std::ios::app)  # log: the engine's call log")
        code, _, said = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("check-writers.allow:1: outside/engine/log.cpp:std::ofstream(path_, std::ios::app) matches 2 "
                      "calls (lines 1, 2): make the pattern longer", said)

        self.allow("outside/engine/log.cpp:Log: std::ofstream(  # log: the engine's call log")
        code, _, said = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("outside/engine/log.cpp:2: Bill: std::ofstream(path_, std::ios::app)\n", said)
        self.assertNotIn("log.cpp:1:", said)

        self.allow("outside/engine/log.cpp:Log: std::ofstream(  # log: the engine's call log",
                   "outside/engine/log.cpp:Bill: std::ofstream(  # log: a made-up second log")
        code, out, said = self.run_check()
        self.assertEqual((code, said), (0, ""))
        self.assertIn("2 call(s)", out)
        code, out, _ = self.run_check("--list")
        self.assertEqual(code, 0)
        self.assertIn("outside/engine/log.cpp:2: Bill: std::ofstream(path_, std::ios::app)  # log: a made-up second "
                      "log", out)

    def test_entries_that_name_no_call_twice_one_or_are_malformed_fail(self):
        self.write("kernel/base/lock.cpp", "void Lock(const char* p) { int fd = open(p, O_RDWR | O_CREAT); }\n")
        self.allow("kernel/base/lock.cpp:open(p, O_RDWR  # lock: the lock file",
                   "kernel/base/lock.cpp:Lock: open(  # lock: the same call again",
                   "kernel/base/lock.cpp:creat(  # log: nothing calls it",
                   "kernel/base/lock.cpp:open(  # because",
                   "kernel/base/lock.cpp open(  # log: no colon")
        code, _, said = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("is named by 2 entries (scripts/check-writers.allow:1, scripts/check-writers.allow:2): keep one",
                      said)
        self.assertIn("check-writers.allow:3: kernel/base/lock.cpp:creat( matches no call any more", said)
        self.assertIn("check-writers.allow:4: the reason must begin with a kind", said)
        self.assertIn("check-writers.allow:5: not \"path:pattern", said)

    @unittest.skipUnless(shutil.which("c++") and shutil.which("nm"), "needs a C++ compiler and nm")
    def test_the_build_objects_show_the_calls_the_source_hides(self):
        build = os.path.join(self.root, "build")
        code, _, said = self.run_check("--objects", build)
        self.assertEqual(code, 1)
        self.assertIn("holds no object made from the programs' sources: build it first", said)

        def compile_into_build(relative):
            folder, name = relative.split("/", 1)
            made = os.path.join(build, folder, "CMakeFiles", "programs.dir", name + ".o")
            os.makedirs(os.path.dirname(made), exist_ok=True)
            subprocess.run(["c++", "-std=c++20", "-x", "c++", "-I", self.root, "-c", os.path.join(self.root, relative),
                            "-o", made], check=True)

        self.write("configurator/hidden/reader.h",
                   "#include <fcntl.h>\ninline int ReadHeader(const char* p) { return ::open(p, O_RDONLY); }\n")
        self.write("configurator/hidden/hidden.cpp", textwrap.dedent("""\
            #include <sys/stat.h>
            #include "configurator/hidden/reader.h"
            #define JOINED(a, b) a##b
            void Settle(const char* p) { JOINED(ch, mod)(p, 0600); }
            int Read(const char* p) { return ReadHeader(p) + open(p, O_RDONLY); }
            """))
        self.write("configurator/hidden/table.def", '#include <cstdio>\nvoid Dump() { std::fopen("/tmp/x", "w"); }\n')
        # A stream's open or the C library's open judged in one place covers no other that the source hides.
        self.write("configurator/hidden/streams.cpp", textwrap.dedent("""\
            #include <fcntl.h>
            #include <fstream>
            #define JOINED(a, b) a##b
            void Reopen(std::fstream& kept) { auto& same = kept; same.open("/tmp/x", std::ios::out); }
            int Load(const char* p) {
              std::ifstream in;
              in.open(p);
              return JOINED(op, en)(p, O_WRONLY | O_CREAT, 0600);
            }
            """))
        for relative in ("configurator/hidden/hidden.cpp", "configurator/hidden/table.def",
                         "configurator/hidden/streams.cpp"):
            compile_into_build(relative)
        code, _, said = self.run_check("--objects", build)
        self.assertEqual(code, 1, said)
        self.assertIn("check-writers: configurator/hidden/hidden.cpp: its object "
                      "configurator/CMakeFiles/programs.dir/hidden/hidden.cpp.o calls chmod, which may write", said)
        self.assertIn("check-writers: configurator/hidden/table.def: compiled into "
                      "configurator/CMakeFiles/programs.dir/hidden/table.def.o, but the source check does not read it",
                      said)
        streams = "check-writers: configurator/hidden/streams.cpp: its object " \
                  "configurator/CMakeFiles/programs.dir/hidden/streams.cpp.o calls "
        self.assertIn(streams + "open, which may write", said)
        self.assertIn(streams + "std::basic_fstream<char, std::char_traits<char> >::open(char const*, "
                                "std::_Ios_Openmode), which may write", said)
        self.assertNotIn("hidden.cpp.o calls open", said)
        self.assertNotIn("basic_ifstream", said)
        self.assertEqual(said.count("check-writers: configurator/"), 4, said)

        self.write("configurator/hidden/hidden.cpp", '#include "configurator/hidden/reader.h"\n'
                                                     "int Read(const char* p) { return ReadHeader(p); }\n")
        for relative in ("configurator/hidden/table.def", "configurator/hidden/streams.cpp"):
            os.remove(os.path.join(self.root, relative))
        os.remove(os.path.join(build, "configurator/CMakeFiles/programs.dir/hidden/streams.cpp.o"))
        compile_into_build("configurator/hidden/hidden.cpp")
        code, out, said = self.run_check("--objects", build)
        self.assertEqual((code, said), (0, ""))
        self.assertIn("and 1 object(s) of the build", out)


if __name__ == "__main__":
    unittest.main()
