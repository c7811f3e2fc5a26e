// The PDF document of a job written into a file port: the user's file is replaced only by a whole
// document, and a job that fails says why and leaves the file and its folder as they were.
#include "printpreview/pdf_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A page with a line on it.
void DrawLine(vubra::CPageDevice& device, int) {
  device.SelectPen(0x000000);
  device.MoveTo(100, 100);
  device.LineTo(2000, 1500);
}

// A page whose drawing puts the document's context into an error (a scale of nothing); the lines drawn
// after it and the pages after it cannot be drawn either.
void DrawBroken(vubra::CPageDevice& device, int page) {
  DrawLine(device, page);
  if (page == 2) device.SetAnisotropic(1, 0, 0);
  DrawLine(device, page);
}

TEST(PdfFile, AJobThatFailsLeavesTheFileAsItWasAndSaysWhy) {
  qn_test::scoped_tmpdir tmp;
  const struct {
    const char* what;
    const char* file;  // below the scratch folder
    void (*draw)(vubra::CPageDevice&, int);
    const char* said;  // in the error text; empty when the file is written
  } cases[] = {
      {"pages drawn", "out.pdf", DrawLine, ""},
      {"the second page fails to draw", "out.pdf", DrawBroken, "could not be drawn"},
      {"a folder that is not there", "gone/out.pdf", DrawLine, "gone/out.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = tmp.path() / "port";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / c.file;
    if (fs::is_directory(file.parent_path())) std::ofstream(file) << "the user's earlier file";
    const std::set<std::string> before = Listing(folder);
    const std::string error = WritePdfFile(file, 0600, PdfPaper{}, 3, c.draw);
    if (*c.said == '\0') {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(ReadText(file).starts_with("%PDF-"));
      EXPECT_NE(ReadText(file).find("%%EOF"), std::string::npos) << "a whole document";
    } else {
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
      if (fs::exists(file)) {
        EXPECT_EQ(ReadText(file), "the user's earlier file");
      }
    }
    EXPECT_EQ(Listing(folder), before) << "nothing left beside the file";
  }
}

}  // namespace
