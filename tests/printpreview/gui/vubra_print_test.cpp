// Vubra32 run as a program to print without a dialog: to a file port (a PDF with one landscape page per
// list entry, checked with pdfinfo and pdftoppm) and to CUPS queues of a private cupsd (its own
// configuration, socket and a capturing backend in a temporary folder), and every failure ends with exit
// code 2 and a message within seconds instead of a wait without end. Each run is killed when it
// overstays its time limit, so a hang fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/pdf_words.h"
#include "support/private_cupsd.h"
#include "support/scoped_tmpdir.h"

// Starts the print program as a child process, waits for it with a time limit, and judges the run
// by its exit code, its error output and the pages it produced. RunProgram is the base for the
// print program and the PDF tools alike. A test writes a drawing list into its scratch folder,
// runs the program, then measures the resulting PDF through page sizes, dark pixel counts in parts
// of a page and the positions of words. The fixtures set environment variables in the test process
// itself, and every child inherits them unless a run overrides them.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

const fs::path kDemo = fs::path(QN_SOURCE_DIR) / "demo" / "drawings";
const fs::path kVubra = fs::path(QN_BINARY_DIR) / "bin" / "Ext" / "Vubra32";
constexpr auto kRunLimit = std::chrono::seconds(60);

// A file that cannot be opened reads as empty text, so a child that never started simply has no
// output.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Read `finished` before `exitCode`. A run that was killed or could not be started has finished
// false. A program that died from a signal of its own has finished true but still exit code -1.
struct ProgramRun {
  bool finished = false;  // ended within the limit
  int exitCode = -1;
  std::string out;
  std::string err;
  std::chrono::milliseconds took{0};
};

// Runs `program` with `arguments` in `folder` and the environment plus `env`; killed after `limit`.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
                      const std::map<std::string, std::string>& env = {}, std::chrono::seconds limit = kRunLimit) {
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of argvText, so that vector must be complete before this
  // loop and must outlive the spawn. The same holds for envText and envp below. Both pointer
  // arrays end with a null, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // Inherited entries are dropped when `env` names the same variable. Passing "CUPS_SERVER=..."
    // twice would leave it to the child's lookup which of the two counts.
    if (env.count(entry.substr(0, entry.find('='))) == 0) envText.push_back(entry);
  }
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The number keeps the output files of successive runs in one folder apart. Output goes to files
  // and not to pipes, because this process only polls and reads nothing until the child has ended;
  // a child with much to say would block on a full pipe.
  static int counter = 0;
  const std::string stem = "run" + std::to_string(++counter);
  const fs::path out = folder / (stem + ".out");
  const fs::path err = folder / (stem + ".err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they were added. Both files are opened before
  // the change of folder, so their paths are resolved from the caller's folder.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProgramRun run;
  const auto start = steady_clock::now();
  pid_t pid = 0;
  // A bare name such as "pdfinfo" is searched for in PATH, while a path with a slash is used as it
  // is. When the spawn fails, the block is skipped and `finished` stays false.
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    // With WNOHANG the call returns 0 as long as the child is running. The loop looks every 20 ms,
    // so `took` can exceed the real running time by about that much.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (steady_clock::now() - start > limit) {
        kill(pid, SIGKILL);
        // This second wait blocks until the killed child is gone and collects it, so no zombie
        // stays behind. The status is then overwritten with -1 as the mark of an overrun.
        waitpid(pid, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.finished = status != -1;
    if (run.finished && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start);
  run.out = ReadText(out);
  run.err = ReadText(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

// The print program; the toolkit's own caches are not ours to free.
ProgramRun RunVubra(const std::vector<std::string>& arguments, const fs::path& folder,
                    std::map<std::string, std::string> env = {}) {
  // Turns off the leak check of a build with AddressSanitizer, whose report would otherwise change
  // the exit code the tests compare. The entry replaces any inherited ASAN_OPTIONS as a whole.
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  return RunProgram(kVubra.string(), arguments, folder, env);
}

// Page sizes in points as pdfinfo reports them, rotation applied; empty when it cannot read the file.
std::vector<std::pair<double, double>> PdfPageSizes(const fs::path& pdf, const fs::path& folder) {
  // Given a page range, pdfinfo prints a numbered size line and a numbered rotation line for each
  // page, which is the form the two patterns expect. A last page beyond the end of the document is
  // cut to its real length.
  const ProgramRun info = RunProgram("pdfinfo", {"-f", "1", "-l", "1000", pdf.string()}, folder);
  std::vector<std::pair<double, double>> pages;
  if (!info.finished || info.exitCode != 0) return pages;
  const std::regex size(R"(Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+))");
  const std::regex rot(R"(Page\s+(\d+) rot:\s+(\d+))");
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, size)) pages.emplace_back(std::stod(m[2]), std::stod(m[3]));
    // The rotation line follows the size line of the same page, so it applies to the last pair
    // added. A quarter turn swaps the sides: 612 x 792 with rotation 90 becomes 792 x 612, and 270
    // / 90 = 3 is odd as well, while 180 / 90 = 2 leaves the page alone.
    if (std::regex_search(line, m, rot) && !pages.empty() && (std::stoi(m[2]) / 90) % 2 == 1)
      std::swap(pages.back().first, pages.back().second);
  }
  return pages;
}

// One page rendered in grey by pdftoppm: dark pixels are counted per region.
struct Gray {
  int width = 0;
  int height = 0;
  std::string pixels;
  // Dark pixels in the fractions [x0, x1) x [y0, y1) of the page.
  int Dark(double x0, double y0, double x1, double y1) const {
    // Fractions must stay within 0 to 1, since pixels are indexed without a range check. On a page
    // 1650 pixels wide, x from 0 to 0.01 covers columns 0 to 15. The cast to unsigned char
    // matters: where char is signed, white (255) would read as -1 and count as dark.
    int dark = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
        if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128) ++dark;
    return dark;
  }
};

Gray RenderPage(const fs::path& pdf, int page, const fs::path& folder) {
  const std::string n = std::to_string(page);
  const fs::path stem = folder / ("page" + n);
  Gray gray;
  // Smoothing is off for text and lines, so thin strokes come out black instead of a pale grey
  // that the limit of 128 would miss. With -singlefile the output is named stem.pgm, without a
  // page number added by the tool.
  const ProgramRun run = RunProgram("pdftoppm",
                                    {"-r", "150", "-gray", "-aa", "no", "-aaVector", "no", "-f", n, "-l", n,
                                     "-singlefile", pdf.string(), stem.string()},
                                    folder);
  if (!run.finished || run.exitCode != 0) return gray;
  std::istringstream pgm(ReadText(stem.string() + ".pgm"));
  std::string magic;
  int maxValue = 0;
  pgm >> magic >> gray.width >> gray.height >> maxValue;
  // Exactly one whitespace character separates the header from the raw bytes. If it were left in
  // the stream, the whole picture would be shifted by one pixel.
  pgm.get();
  gray.pixels.resize(static_cast<std::size_t>(gray.width) * gray.height);
  pgm.read(gray.pixels.data(), static_cast<std::streamsize>(gray.pixels.size()));
  fs::remove(stem.string() + ".pgm");
  // A short read puts the stream in a failed state. The result is then an empty picture of width
  // 0, which the tests catch with their check on the width before they count pixels.
  if (magic != "P5" || !pgm) gray = {};
  return gray;
}

// The demo list with absolute paths, a missing drawing and a DWG drawing of a release not read after it.
fs::path WriteList(const fs::path& folder) {
  // The order of the list fixes the page numbers the tests use: pages 1 to 4 are the demo
  // drawings, page 5 the missing file and page 6 this one, which has a version tag followed by
  // zero bytes. In each line the caption follows the semicolon, and its line break is written as a
  // backslash and an n, not as a real newline.
  std::ofstream(folder / "old.dwg", std::ios::binary) << "AC1018" << std::string(64, '\0');
  const fs::path list = folder / "list.txt";
  std::ofstream out(list, std::ios::binary);
  for (const char* name : {"shaft.dxf", "flange.dxf", "bracket.dxf", "every_entity.dxf"})
    out << (kDemo / name).string() << ";Quantrel GmbH\\nDrawing " << name << "\n";
  out << (folder / "missing.dxf").string() << ";Missing\\ndrawing\n";
  out << (folder / "old.dwg").string() << ";Old\\nDWG\n";
  return list;
}

class VubraPrint : public testing::Test {
 protected:
  void SetUp() override {
    // RunProgram copies the environment at each run, so setting the variables here is enough to
    // point the program's configuration and data folders at the scratch folder.
    setenv("XDG_CONFIG_HOME", tmp_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp_.path() / "data").c_str(), 1);
  }
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(VubraPrint, FilePortGetsOneLandscapePagePerDrawing) {
  const fs::path list = WriteList(tmp_.path());
  const fs::path out = tmp_.path() / "out" / "drawings.pdf";
  // The PDF gets a folder of its own, so that the listing further down shows just what the program
  // wrote there and not the list or the run's output files.
  fs::create_directories(out.parent_path());
  const ProgramRun run = RunVubra({"-pt", list.string(), "Some Printer", "some driver", out.string()}, tmp_.path());
  ASSERT_TRUE(run.finished) << "no end within " << kRunLimit.count() << " s";
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("DWG version AC1018 (R2004) is not read; save it as R2000 or DXF"), std::string::npos)
      << run.err;
  // Written under a temporary name and renamed: nothing else is left beside it.
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(out.parent_path())) written.push_back(entry.path());
  EXPECT_EQ(written, std::vector<fs::path>{out});

  const auto pages = PdfPageSizes(out, tmp_.path());
  // Six list entries give six pages. The two drawings that cannot be read keep their place instead
  // of being skipped.
  ASSERT_EQ(pages.size(), 6u);
  for (const auto& [w, h] : pages) EXPECT_GT(w, h) << "a portrait page";
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const Gray gray = RenderPage(out, page, tmp_.path());
    ASSERT_GT(gray.width, 0);
    if (page >= 5) {
      // A drawing that cannot be had, missing or refused: the reason where the drawing would stand, framed and
      // captioned like every page.
      EXPECT_GT(gray.Dark(0.02, 0.01, 0.6, 0.06), 20) << "the reason";
      // The strip spans 80 % of the page height, so an unbroken line one pixel wide gives about
      // 0.8 x height dark pixels. Asking for more than half the height accepts a thin frame but
      // not a few stray marks. The bottom edge is measured the same way against the width.
      EXPECT_GT(gray.Dark(0, 0.1, 0.01, 0.9), gray.height / 2) << "frame, left edge";
      EXPECT_GT(gray.Dark(0.1, 0.99, 0.9, 1), gray.width / 2) << "frame, bottom edge";
      EXPECT_GT(gray.Dark(0.55, 0.9, 0.99, 0.99), 20) << "caption box with its text";
      EXPECT_EQ(gray.Dark(0.05, 0.1, 0.95, 0.85), 0) << "no drawing";
      continue;
    }
    EXPECT_GT(gray.Dark(0, 0.1, 0.01, 0.9), gray.height / 2) << "frame, left edge";
    EXPECT_GT(gray.Dark(0.1, 0.99, 0.9, 1), gray.width / 2) << "frame, bottom edge";
    EXPECT_GT(gray.Dark(0.55, 0.9, 0.99, 0.99), 20) << "caption box with its text";
    EXPECT_GT(gray.Dark(0.05, 0.1, 0.95, 0.85), 50) << "the drawing";
    EXPECT_EQ(gray.Dark(0.05, 0.92, 0.45, 0.98), 0) << "nothing left of the caption box";
  }
  // The words of those pages: the reason at the top left, the caption at the bottom right.
  const qn_test::PdfWords words = qn_test::ReadPdfWords(out);
  struct refused_page {
    int page;
    std::vector<std::string> reason;
    std::vector<std::string> caption;
  };
  for (const refused_page& refused : std::vector<refused_page>{
           {5, {"No", "such", "file", "or", "directory"}, {"Missing", "drawing"}},
           {6,
            {"DWG", "version", "AC1018", "(R2004)", "is", "not", "read;", "save", "it", "as", "R2000"},
            {"Old", "DWG"}}}) {
    SCOPED_TRACE("page " + std::to_string(refused.page));
    // Looks for one whole word in the part of the page where it belongs: the reason in the top
    // tenth and starting in the left 60 %, the caption in the lowest 15 % and starting in the
    // right half. Words are checked one at a time, so their order is not tested.
    const auto on_page = [&](const std::string& text, bool top) {
      for (const qn_test::PdfWord& word : words.words) {
        if (word.page != refused.page || word.text != text) continue;
        if (top ? word.bottom < 0.1 * words.pageHeight && word.left < 0.6 * words.pageWidth
                : word.top > 0.85 * words.pageHeight && word.left > 0.5 * words.pageWidth)
          return true;
      }
      return false;
    };
    for (const std::string& text : refused.reason) EXPECT_TRUE(on_page(text, true)) << text << " of the reason";
    for (const std::string& text : refused.caption) EXPECT_TRUE(on_page(text, false)) << text << " of the caption";
  }
  // The missing file is also named on the error output, although the run as a whole ends with exit
  // code 0.
  EXPECT_NE(run.err.find((tmp_.path() / "missing.dxf").string() + ": No such file or directory; its page shows why"),
            std::string::npos)
      << run.err;
}

TEST_F(VubraPrint, DwgDrawingsOfReleaseR2000PrintLikeDxfOnes) {
  const fs::path list = tmp_.path() / "dwg.txt";
  // The temporary stream is closed at the end of this statement, so the list is complete on disk
  // before the program starts.
  std::ofstream(list) << QN_TEST_DATA_DIR << "/dwg/six_3dpolylines.dwg;Six\\npolylines\n"
                      << QN_TEST_DATA_DIR << "/dwg/4solids.dwg;Four\\nsolids\n";
  const fs::path out = tmp_.path() / "dwg.pdf";
  const ProgramRun run = RunVubra({"-pt", list.string(), "q", "d", out.string()}, tmp_.path());
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(PdfPageSizes(out, tmp_.path()).size(), 2u);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const Gray gray = RenderPage(out, page, tmp_.path());
    ASSERT_GT(gray.width, 0);
    EXPECT_GT(gray.Dark(0, 0.1, 0.01, 0.9), gray.height / 2) << "frame, left edge";
    EXPECT_GT(gray.Dark(0.55, 0.9, 0.99, 0.99), 20) << "caption box with its text";
    EXPECT_GT(gray.Dark(0.05, 0.1, 0.95, 0.85), 500) << "the drawing";
  }
}

TEST_F(VubraPrint, LogosAreDrawnAlongTheTopWhenAsked) {
  const fs::path list = tmp_.path() / "one.txt";
  std::ofstream(list) << (kDemo / "shaft.dxf").string() << ";A\\nB\n";
  const fs::path plain = tmp_.path() / "plain.pdf";
  const fs::path logos = tmp_.path() / "logos.pdf";
  // The two runs differ only in the logo switches and the output file, so dark pixels found in the
  // top corners of the second but not the first come from the logos.
  ASSERT_EQ(RunVubra({"-pt", list.string(), "q", "d", plain.string()}, tmp_.path()).exitCode, 0);
  ASSERT_EQ(RunVubra({"-Logo2", "-Logo3", "-pt", list.string(), "q", "d", logos.string()}, tmp_.path()).exitCode, 0);
  const Gray without = RenderPage(plain, 1, tmp_.path());
  const Gray with = RenderPage(logos, 1, tmp_.path());
  ASSERT_GT(with.width, 0);
  // Logo 104 at the top left, logo 106 at the top right, each about a tenth of the page wide.
  EXPECT_EQ(without.Dark(0.02, 0.02, 0.1, 0.04), 0);
  EXPECT_GT(with.Dark(0.01, 0.01, 0.11, 0.05), 5);
  EXPECT_GT(with.Dark(0.89, 0.01, 0.99, 0.05), 5);
}

TEST_F(VubraPrint, FilePortThatCannotBeWrittenEndsWithExitCode2) {
  const fs::path list = WriteList(tmp_.path());
  // The parent folder is left out on purpose. The check at the end makes sure the program did not
  // create it to get the file written.
  const fs::path out = tmp_.path() / "no such folder" / "out.pdf";
  const ProgramRun run = RunVubra({"-pt", list.string(), "q", "d", out.string()}, tmp_.path());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 2);
  // The file and the system's reason, in the words the window's print to a file uses too.
  EXPECT_NE(run.err.find("Vubra32: Could not start print job. The PDF file " + out.string() +
                         " could not be written: No such file or directory\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(out.parent_path()));
}

TEST_F(VubraPrint, AListThatCannotBeOpenedIsNamedAndEndsWithExitCode2) {
  const fs::path list = tmp_.path() / "no such list.txt";
  const fs::path out = tmp_.path() / "out.pdf";
  const ProgramRun run = RunVubra({"-pt", list.string(), "q", "d", out.string()}, tmp_.path());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Could not open the drawing list \"" + list.string() + "\""), std::string::npos) << run.err;
  // A list that cannot be opened must not leave an empty PDF behind.
  EXPECT_FALSE(fs::exists(out));
}

using qn_test::PrivateCupsd;

class VubraCupsPrint : public VubraPrint {
 protected:
  // The base set-up comes first for the environment. If the print server is not running, the fatal
  // assertion ends the set-up and the test body is not run; the server's log appears in the
  // message.
  void SetUp() override {
    VubraPrint::SetUp();
    ASSERT_TRUE(cupsd_.Running()) << cupsd_.Log();
    list_ = WriteList(tmp_.path());
  }
  PrivateCupsd cupsd_;
  fs::path list_;
};

TEST_F(VubraCupsPrint, QueuesGetThePagesAsOnePdfJob) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"default destination", {"-p", list_.string()}},
      {"named queue, driver and port ignored", {"-pt", list_.string(), "capture", "some driver", "LPT1:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the job captured in the previous case, which could otherwise be taken for the result
    // of this one.
    fs::remove(cupsd_.Captured());
    // CUPS_SERVER directs the program to the private server's socket, in place of any server the
    // machine has configured.
    const ProgramRun run = RunVubra(c.arguments, tmp_.path(), {{"CUPS_SERVER", cupsd_.Socket().string()}});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err << cupsd_.Log();
    const std::string job = cupsd_.WaitForJob();
    // An empty job gives an empty substring and fails the comparison here, with the server's log,
    // before any page is measured.
    ASSERT_EQ(job.substr(0, 5), "%PDF-") << cupsd_.Log();
    const auto pages = PdfPageSizes(cupsd_.Captured(), tmp_.path());
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_GT(pages.front().first, pages.front().second);
  }
}

TEST_F(VubraCupsPrint, FailuresEndWithExitCode2WithinSeconds) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    // Differs between the cases: the first reaches the running server but asks for a queue it does
    // not have, the second names a socket path in the scratch folder where no server listens.
    std::string server;
    const char* message;
  } cases[] = {
      {"unknown queue",
       {"-pt", list_.string(), "no-such-queue", "d", "p"},
       cupsd_.Socket().string(),
       "No printer \"no-such-queue\""},
      {"no server", {"-p", list_.string()}, (tmp_.path() / "no-cupsd_.sock").string(), "Cannot reach the print server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunVubra(c.arguments, tmp_.path(), {{"CUPS_SERVER", c.server}});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(std::string("Vubra32: Could not start print job. ") + c.message), std::string::npos)
        << run.err;
    // Stricter than the 60 seconds after which a run is killed, so a slow failure is caught even
    // though the program does end by itself.
    EXPECT_LT(run.took, std::chrono::seconds(20));
  }
}

}  // namespace
