// The drawings a job keeps: one reading shared by the entries naming the same file, let go once no later
// entry names it, read anew when the list names another file; and the words on standard error for an
// entry without its drawing, whose page says why.
#include "printpreview/core/drawing_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "printpreview/core/dwg_renderer.h"
#include "printpreview/core/kit_services.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace vubra {
namespace {

const char* const kLine = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n0\nEOF\n";

class DrawingCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    StartDwgKit();
    StartViewGeneration();
    for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) std::ofstream(tmp_.path() / name) << kLine;
  }
  void TearDown() override {
    drawings_.Clear();
    StopViewGeneration();
    StopDwgKit();
  }
  // A list naming the files in this order.
  void Open(const std::vector<std::string>& names) {
    std::ofstream out(tmp_.path() / "list.txt", std::ios::trunc);
    for (const std::string& name : names) out << (tmp_.path() / name).string() << ";" << name << "\n";
    out.close();
    ASSERT_TRUE(list_.Open(tmp_.path() / "list.txt", false));
    ASSERT_EQ(list_.Count(), names.size());
  }
  void Spoil(const std::string& name) { std::ofstream(tmp_.path() / name, std::ios::trunc) << "no drawing"; }

  qn_test::scoped_tmpdir tmp_;
  CDrawingList list_;
  CDrawingCache drawings_;
};

TEST_F(DrawingCacheTest, ADrawingListedAgainIsSharedAndLetGoOnceNoLaterEntryNamesIt) {
  Open({"a.dxf", "b.dxf", "a.dxf", "c.dxf"});
  dwg_kit::drawing* a = drawings_.Get(list_, 0);
  ASSERT_NE(a, nullptr);
  Spoil("a.dxf");  // read again, the entry would now be refused
  ASSERT_NE(drawings_.Get(list_, 1), nullptr);
  EXPECT_EQ(drawings_.KeptCount(), 2u) << "a.dxf is named again later";
  EXPECT_EQ(drawings_.Get(list_, 2), a);
  EXPECT_EQ(drawings_.KeptCount(), 1u) << "b.dxf is named no more";
  ASSERT_NE(drawings_.Get(list_, 3), nullptr);
  EXPECT_EQ(drawings_.KeptCount(), 1u);
  // Going back (a preview paged backwards) reads the drawing let go anew.
  EXPECT_EQ(drawings_.Get(list_, 0), nullptr);
}

TEST_F(DrawingCacheTest, OneDrawingListedAThousandTimesIsReadOnce) {
  Open(std::vector<std::string>(1000, "a.dxf"));
  dwg_kit::drawing* a = drawings_.Get(list_, 0);
  ASSERT_NE(a, nullptr);
  for (std::size_t i = 1; i < list_.Count(); ++i) {
    ASSERT_EQ(drawings_.Get(list_, i), a) << i;
    ASSERT_EQ(drawings_.KeptCount(), 1u) << i;
  }
}

TEST_F(DrawingCacheTest, AListReadAgainNamingOtherFilesGetsTheirDrawings) {
  Open({"a.dxf", "b.dxf"});
  ASSERT_NE(drawings_.Get(list_, 0), nullptr);
  ASSERT_NE(drawings_.Get(list_, 1), nullptr);
  // The same entries now name a file that is no drawing and one that is missing: the drawings kept for
  // the old names must not stand in for them.
  Spoil("c.dxf");
  Open({"c.dxf", "gone.dxf"});
  EXPECT_EQ(drawings_.Get(list_, 0), nullptr);
  EXPECT_EQ(drawings_.Get(list_, 1), nullptr);
  EXPECT_EQ(drawings_.Get(list_, 2), nullptr);
}

// The same files listed again in another order: what is kept, and what is let go, follows the list read
// last. A drawing still named later is not read again (its file is spoiled meanwhile, so a second reading
// would refuse it), and one no later entry of the new list names is let go.
TEST_F(DrawingCacheTest, AListReadAgainInAnotherOrderKeepsAndLetsGoByTheNewList) {
  const struct {
    const char* what;
    std::vector<std::string> before, after;
    std::size_t kept[2];  // drawings kept after asking for entries 0 and 1 of the new list
  } cases[] = {
      {"a.dxf moves behind b.dxf", {"a.dxf", "b.dxf"}, {"b.dxf", "a.dxf"}, {2, 1}},
      {"a.dxf is no longer named again", {"a.dxf", "b.dxf", "a.dxf"}, {"a.dxf", "b.dxf"}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drawings_.Clear();
    for (const char* name : {"a.dxf", "b.dxf"}) std::ofstream(tmp_.path() / name, std::ios::trunc) << kLine;
    Open(c.before);
    dwg_kit::drawing* a = drawings_.Get(list_, 0);
    ASSERT_NE(a, nullptr);
    Open(c.after);
    Spoil("a.dxf");
    for (std::size_t i = 0; i < 2; ++i) {
      dwg_kit::drawing* got = drawings_.Get(list_, i);
      if (c.after[i] == "a.dxf") {
        EXPECT_EQ(got, a) << "entry " << i << " shares the drawing read for the list before";
      } else {
        EXPECT_NE(got, nullptr) << "entry " << i;
      }
      EXPECT_EQ(drawings_.KeptCount(), c.kept[i]) << "after entry " << i;
    }
  }
}

TEST_F(DrawingCacheTest, AnEntryWithoutItsDrawingIsNamedWithItsReasonOnceAndKeepsIt) {
  std::ofstream(tmp_.path() / "long.dxf") << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" << std::string(5000, 'x') << "\n";
  std::filesystem::create_directory(tmp_.path() / "folder.dxf");
  Open({"gone.dxf", "long.dxf", "folder.dxf", "gone.dxf", "a.dxf"});
  testing::internal::CaptureStderr();
  std::vector<std::string> reasons;
  for (std::size_t i = 0; i < list_.Count(); ++i) {
    drawings_.Get(list_, i);
    reasons.push_back(drawings_.Reason(list_, i));
  }
  drawings_.Get(list_, 4);
  const std::string err = testing::internal::GetCapturedStderr();
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"gone.dxf", "No such file or directory"}, Case{"long.dxf", "line too long"},
                        Case{"folder.dxf", "folder"}}) {
    const std::string line = (tmp_.path() / c.name).string() + ": ";
    const std::size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << err;
    EXPECT_NE(err.find(c.reason, at), std::string::npos) << c.name << "\n" << err;
    EXPECT_NE(err.find("its page shows why", at), std::string::npos) << c.name << "\n" << err;
    // Every entry naming it has the reason for its page.
    for (std::size_t i = 0; i < list_.Count(); ++i) {
      if (std::filesystem::path(list_.Paths()[i]).filename() == c.name) {
        EXPECT_NE(reasons[i].find(c.reason), std::string::npos) << c.name << " entry " << i;
      }
    }
  }
  EXPECT_EQ(err.find((tmp_.path() / "gone.dxf").string() + ": ", err.find("gone.dxf") + 1), std::string::npos)
      << "kept while named again, a missing drawing is told once\n"
      << err;
  EXPECT_EQ(err.find("a.dxf"), std::string::npos) << err;
  EXPECT_EQ(reasons[4], "");
}

// A DWG drawing of a release the kit does not read: every entry naming it gets the kit's reason for its
// page, while standard error names it once, with the same words, as long as it is kept.
TEST_F(DrawingCacheTest, ARefusedDwgDrawingKeepsItsReasonForEveryEntryNamingIt) {
  std::ofstream(tmp_.path() / "old.dwg", std::ios::binary) << "AC1018" << std::string(200, '\x7f');
  Open({"old.dwg", "a.dxf", "old.dwg", "b.dxf"});
  const std::string reason = "DWG version AC1018 (R2004) is not read; save it as R2000 or DXF";
  testing::internal::CaptureStderr();
  EXPECT_EQ(drawings_.Get(list_, 0), nullptr);
  EXPECT_EQ(drawings_.Reason(list_, 0), reason);
  ASSERT_NE(drawings_.Get(list_, 1), nullptr);
  EXPECT_EQ(drawings_.Reason(list_, 1), "");
  EXPECT_EQ(drawings_.Get(list_, 2), nullptr);
  EXPECT_EQ(drawings_.Reason(list_, 2), reason);
  ASSERT_NE(drawings_.Get(list_, 3), nullptr);
  EXPECT_EQ(drawings_.KeptCount(), 1u) << "the refusal is let go once no later entry names it";
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Vubra32: " + (tmp_.path() / "old.dwg").string() + ": " + reason + "; its page shows why\n");
}

// Each list is a job of its own for the DWG drawings it refuses: a list read after one whose time for them
// was spent reads its DWG drawings again.
TEST_F(DrawingCacheTest, ANewListReadsDwgDrawingsAfterAJobThatSpentItsTime) {
  dwg_kit::set_find_file([](const char* name, std::string& found) {
    found = std::string(QN_BINARY_DIR) + "/bin/Ext/" + name;
    return FileExistsRegular(found);
  });
  std::filesystem::copy_file(std::string(QN_TEST_DATA_DIR) + "/dwg/1arc.dwg", tmp_.path() / "arc.dwg");
  Open({"arc.dwg"});
  dwg_kit::start_job(0);  // as after DWG drawings the job refused for a minute
  testing::internal::CaptureStderr();
  EXPECT_EQ(drawings_.Get(list_, 0), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(drawings_.Reason(list_, 0),
            "The DWG drawing is not read: this job already spent 0 s on DWG drawings it could not read");
  drawings_.Clear();
  Open({"arc.dwg"});
  EXPECT_NE(drawings_.Get(list_, 0), nullptr) << dwg_kit::error_text();
}

}  // namespace
}  // namespace vubra
