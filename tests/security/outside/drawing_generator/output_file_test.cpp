// The drawing generator's outputs where someone planted a link or a FIFO beside the target: under the
// name its temporary file once had, or as the target itself. The output is written whole into a file
// of its own; nothing is written through a link and no FIFO is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "outside/drawing_generator/sheet_composer.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string Head(const fs::path& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The generator in a child process, ended after 20 seconds: a FIFO opened for writing would block it.
int RunGenerator(const fs::path& layout) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    std::ostringstream errors;
    _exit(tarvik_mini::run(layout.string(), errors));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(DrawingGeneratorOutput, PlantedLinksAndFifosAreNeitherFollowedNorOpened) {
  struct Case {
    const char* name;
    const char* type;  // PDF or PNG
    const char* head;  // how the output begins
    std::function<void(const fs::path& target, const fs::path& precious)> plant;
  };
  const Case cases[] = {
      {"link at the temporary name", "PDF", "%PDF-",
       [](const fs::path& target, const fs::path& precious) {
         fs::create_symlink(precious, target.string() + ".part");
       }},
      {"FIFO at the temporary name", "PDF", "%PDF-",
       [](const fs::path& target, const fs::path&) {
         ASSERT_EQ(mkfifo((target.string() + ".part").c_str(), 0600), 0);
       }},
      {"link at the temporary name of a picture", "PNG", "\x89PNG",
       [](const fs::path& target, const fs::path& precious) {
         fs::create_symlink(precious, target.string() + ".part");
       }},
      {"link as the target", "PNG", "\x89PNG",
       [](const fs::path& target, const fs::path& precious) { fs::create_symlink(precious, target); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qn_test::scoped_tmpdir tmp;
    const fs::path precious = tmp.path() / "precious.txt";
    std::ofstream(precious) << "keep me\n";
    std::ofstream(tmp.path() / "single_line.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    const fs::path target = tmp.path() / (std::string("drawing.") + (c.type[1] == 'D' ? "pdf" : "png"));
    c.plant(target, precious);
    const fs::path layout = tmp.path() / "layout.xml";
    std::ofstream(layout) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<caddata><control><operation type=\"layout\">"
                          << "<output type=\"" << c.type << "\" file=\"" << target.string() << "\">"
                          << "<pixopt width=\"200\" height=\"140\" color=\"#FFFFFF\"/></output>"
                          << "<layout scheme=\"multigrid\" grids=\"1\" scaling=\"optimal\"><frame/><grids>"
                          << "<grid id=\"views\" rows=\"1\" cols=\"1\"><views><view id=\"front\" type=\"file\" file=\""
                          << (tmp.path() / "single_line.dxf").string()
                          << "\" row=\"0\" col=\"0\" scale=\"0\"/></views></grid></grids></layout>"
                          << "</operation></control></caddata>\n";

    EXPECT_EQ(RunGenerator(layout), tarvik_mini::exit_done);
    EXPECT_EQ(Head(precious, 100), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(Head(target, 4), std::string(c.head).substr(0, 4));
  }
}

}  // namespace
