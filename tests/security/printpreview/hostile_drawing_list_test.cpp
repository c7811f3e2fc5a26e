// Drawing lists made to stop the print program: entries naming a FIFO (the open would wait for a writer
// for good; one of them named like a DWG drawing), a folder or /proc/self/mem (their read fails, which
// once ended the whole job), a missing file, a drawing the reader refuses and a DWG drawing of a release
// not read, between good entries; and one drawing listed many times, whose readings were all kept until
// the job ended. Each bad entry costs its own page only and is named on standard error; the job's memory
// does not grow with the length of its list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"
#include "support/waiting_file.h"

namespace {

namespace fs = std::filesystem;

struct PrintRun {
  int exitCode = -1;  // -1: ended by a signal, the time limit's included
  long peakKilobytes = 0;
  std::string err;
  std::string pdf;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "Vubra32 -pt <list> printer driver <folder>/out.pdf" in `folder`, without a display, ended after 20
// seconds; its peak memory from the kernel's account of the child.
PrintRun PrintList(const fs::path& folder, const std::string& list) {
  const std::string program = std::string(QN_BINARY_DIR) + "/bin/Ext/Vubra32";
  const fs::path pdf = folder / "out.pdf";
  const fs::path err = folder / "stderr.txt";
  fs::remove(pdf);
  const pid_t child = fork();
  if (child == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Every start registers the document type; the entry goes to the test's folder, not the user's.
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    // Cairo's and fontconfig's caches live until the process ends; they are not ours to free. Freed
    // memory is given back at once, so the peak counts what the job holds, not the sanitizer's quarantine.
    setenv("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0", 1);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errFd < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(errFd, 2);
    alarm(20);
    execl(program.c_str(), program.c_str(), "-pt", list.c_str(), "printer", "driver", pdf.c_str(), nullptr);
    _exit(127);
  }
  PrintRun run;
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.peakKilobytes = usage.ru_maxrss;
  run.err = ReadAll(err);
  run.pdf = ReadAll(pdf);
  return run;
}

int PdfPages(const std::string& pdf) {
  const std::regex page("/Type\\s*/Page\\b");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

void WriteDrawing(const fs::path& path, int hiddenLines) {
  std::ofstream out(path);
  out << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nOFF\n70\n0\n62\n-7\n6\nCONTINUOUS\n"
         "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n";
  // Lines on a layer that is off: held in memory, not drawn.
  for (int i = 0; i < hiddenLines; ++i) out << "0\nLINE\n8\nOFF\n10\n" << i << "\n20\n0\n11\n" << i << "\n21\n1\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

class HostileDrawingList : public testing::Test {
 protected:
  void SetUp() override { WriteDrawing(tmp_.path() / "single_line.dxf", 0); }
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(HostileDrawingList, EachBadEntryCostsItsOwnPageAndIsNamed) {
  ASSERT_EQ(mkfifo((tmp_.path() / "fifo_drawing.dxf").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((tmp_.path() / "fifo_drawing.dwg").c_str(), 0600), 0);
  std::ofstream(tmp_.path() / "r2004.dwg", std::ios::binary) << "AC1018" << std::string(200, '\x7f');
  // An R2000 drawing with one bit flipped in its header variables: GDAL's DWG library complains on the
  // terminal itself and GDAL calls the file a version it does not support.
  {
    std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/dwg/triple_circles.dwg", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 19327u);
    bytes[19327] ^= 0x01;
    std::ofstream(tmp_.path() / "damaged.dwg", std::ios::binary) << bytes;
  }
  fs::create_directory(tmp_.path() / "a_folder");
  std::ofstream(tmp_.path() / "long_line.dxf") << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n"
                                               << std::string(5000, 'x') << "\n0\nENDSEC\n0\nEOF\n";
  struct Entry {
    const char* path;
    const char* reason;  // null: a good page
  };
  const Entry entries[] = {
      {"single_line.dxf", nullptr},
      {"fifo_drawing.dxf", "not a regular file"},
      {"fifo_drawing.dwg", "not a regular file"},
      {"r2004.dwg", "DWG version AC1018 (R2004) is not read"},
      {"damaged.dwg", "The DWG drawing is damaged (HEADERVARS section CRC doesn't match)"},
      {"a_folder", "folder"},
      {"/proc/self/mem", "cannot be read"},
      {"missing.dxf", "No such file or directory"},
      {"long_line.dxf", "line too long"},
      {"single_line.dxf", nullptr},
  };
  std::ofstream list(tmp_.path() / "list.txt");
  for (const Entry& entry : entries) list << entry.path << ";page of " << entry.path << "\n";
  list.close();

  const PrintRun run = PrintList(tmp_.path(), "list.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(PdfPages(run.pdf), 10) << "every entry has its page";
  EXPECT_EQ(run.err.find("Critical error"), std::string::npos) << run.err;
  // Only our own lines: nothing GDAL or its DWG library says reaches the terminal.
  for (const char* theirs : {"corrupted", "does not support", "Supported formats"})
    EXPECT_EQ(run.err.find(theirs), std::string::npos) << run.err;
  for (const Entry& entry : entries) {
    const std::size_t named = run.err.find(std::string(entry.path) + ": ");
    if (entry.reason == nullptr) {
      EXPECT_EQ(named, std::string::npos) << entry.path << "\n" << run.err;
      continue;
    }
    ASSERT_NE(named, std::string::npos) << entry.path << "\n" << run.err;
    const std::string line = run.err.substr(named, run.err.find('\n', named) - named);
    EXPECT_NE(line.find(entry.reason), std::string::npos) << line;
    // Every drawing that cannot be had has its reason on its page.
    EXPECT_NE(line.find("its page shows why"), std::string::npos) << line;
  }
}

// A regular file whose reading waits for data that may never come (/proc/kmsg, files of FUSE or tracing file
// systems), named as the list or as a drawing in it, is not waited for: as the list it ends the program with
// the reason and exit code 2; as a drawing its page says why, and the job goes on.
TEST_F(HostileDrawingList, AFileWhoseReadingWaitsIsRefusedWithTheReason) {
  const fs::path folder = tmp_.path();
  std::string why;
  const int result = qn_test::with_waiting_file(
      folder / "tracing",
      [&](const fs::path& pipe) {
        std::ofstream(folder / "list.txt") << "single_line.dxf;first\n"
                                           << pipe.string() << ";waiting\nsingle_line.dxf;last\n";
        const PrintRun asList = PrintList(folder, pipe.string());
        std::ofstream(folder / "as_list.txt") << asList.exitCode << "\n" << asList.err;
        const PrintRun asDrawing = PrintList(folder, "list.txt");
        std::ofstream(folder / "as_drawing.txt") << asDrawing.exitCode << " " << PdfPages(asDrawing.pdf) << "\n"
                                                 << asDrawing.err;
        return 0;
      },
      60, why);
  if (result == qn_test::kNoWaitingFile) GTEST_SKIP() << why;
  ASSERT_EQ(result, 0) << "a run still waited after 60 s";
  const std::string pipe = (folder / "tracing" / "trace_pipe").string();
  const std::string waits = "its reading would wait for data that may never come";
  EXPECT_EQ(ReadAll(folder / "as_list.txt"),
            "2\nVubra32: Could not open the drawing list \"" + pipe + "\": it cannot be read: " + waits + ".\n");
  EXPECT_EQ(ReadAll(folder / "as_drawing.txt"),
            "0 3\nVubra32: " + pipe + ": The file cannot be read: " + waits + "; its page shows why\n");
}

// One drawing of 4,000 lines listed 80 times: once each entry's reading was kept until the job ended
// (some hundreds of kilobytes each); now the entries share one reading.
TEST_F(HostileDrawingList, MemoryDoesNotGrowWithTheListsLength) {
  WriteDrawing(tmp_.path() / "large.dxf", 4000);
  std::ofstream(tmp_.path() / "once.txt") << "large.dxf;entry\n";
  std::ofstream often(tmp_.path() / "often.txt");
  for (int i = 0; i < 80; ++i) often << "large.dxf;entry " << i << "\n";
  often.close();

  const PrintRun once = PrintList(tmp_.path(), "once.txt");
  ASSERT_EQ(once.exitCode, 0) << once.err;
  const PrintRun often80 = PrintList(tmp_.path(), "often.txt");
  ASSERT_EQ(often80.exitCode, 0) << often80.err;
  EXPECT_EQ(PdfPages(often80.pdf), 80);
  EXPECT_LT(often80.peakKilobytes - once.peakKilobytes, 16 * 1024)
      << "kilobytes beyond a job of one entry: " << once.peakKilobytes << " -> " << often80.peakKilobytes;
}

}  // namespace
