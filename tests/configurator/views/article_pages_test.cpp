// The article list's rows, pages, thumbnails and records over the demo catalogue with articles of the
// test's own patched in: the layout, the row texts and their order, paging, the search rules, the
// pictures each page loads (counted through a spy loader) and the items of both kinds of record.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/vep_progress_util.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/article_page_manager.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/views/article_fixture.h"
#include "tests/configurator/views/gui_support.h"

namespace {

namespace fs = std::filesystem;
using qn_test::ArticleXml;

// Googletest takes ownership of the environment. The constant is there so that the registration
// runs during static initialisation, before the tests start.
const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::WxEnvironment);

// Counts the pictures a page loads, by file name, and the sizes asked for.
class SpyPages : public CArticlePageManager {
 public:
  // Keyed by the bare file name, so files of the same name in different folders share one count.
  // Reading with [] adds a zero entry; use count() where the absence of a name is the point.
  std::map<std::string, int> loads;
  // Kept in call order and not cleared by a test, so front() is the first load since the fixture
  // was made and back() the latest.
  std::vector<wxSize> sizes;

 protected:
  // Counts first and then lets the base class load the real bitmap, so the image lists hold true
  // pixels and a load that fails is counted as well.
  wxBitmap LoadPicture(const std::wstring& path, int width, int height) override {
    ++loads[fs::path(path).filename().string()];
    sizes.emplace_back(width, height);
    return CArticlePageManager::LoadPicture(path, width, height);
  }
};

// Every test works on its own copy of the catalogue in a temporary folder, so patched XML,
// overwritten pictures and deleted fallbacks don't reach the next test.
class ArticlePages : public ::testing::Test {
 protected:
  // The order matters: the XML is patched before LoadCatalogue reads it, and the pages get their
  // helper before BuildLayout needs the catalogue behind it.
  void SetUp() override {
    qn_test::CopyDemoCatalogue(data);
    const fs::path articles = data / "XML" / "Vep_XML_Artikel.xml";
    // One edge case per article: 98.765 has a dot in its number, letters where an EAN stands and a
    // price with unit 8; P-77 has a unit the catalogue does not know; P-0 has status "O", no price
    // and a picture name with parent folders; P-OFF is inactive.
    qn_test::InsertBefore(
        articles, "  <group ",
        ArticleXml("98.765", "xabcx", true, "N", "Dotted number", {{5, "W-1020.png"}, {20, "12.5@8"}}) +
            ArticleXml("P-77", "1", true, "N", "Unknown unit", {{20, "12.5@77"}, {2, "secretmodel"}}) +
            ArticleXml("P-0", "2", true, "O", "No price", {{7, "..\\..\\XML\\Vep_XML_PG.xml"}}) +
            ArticleXml("P-OFF", "3", false, "N", "Inactive", {}));
    ASSERT_TRUE(helper.LoadCatalogue());
    helper.SetLanguage(100);
    container = helper.GetDataContainer();
    pages.SetGUIHelper(&helper);
    pages.BuildLayout();
  }

  // Reads the whole row set in its own sort order, not the rows of the current page. For sub-group
  // pictures the number is the group's id as text.
  std::vector<std::string> Numbers() {
    std::vector<std::string> numbers;
    for (const CArticleViewDataEntry& row : pages.GetRowSet()) numbers.push_back(platform::wide_to_utf8(row.number));
    return numbers;
  }
  // Returns the first row with that number, or null. The pointer leads into the row set itself, so
  // fetch it again after a call that fills the list anew.
  const CArticleViewDataEntry* Row(const std::wstring& number) {
    for (const CArticleViewDataEntry& row : pages.GetRowSet())
      if (row.number == number) return &row;
    return nullptr;
  }
  // Gives different marker texts for a missing row and a missing value, so a failed comparison
  // shows which of the two happened.
  std::wstring Value(const std::wstring& number, int type) {
    const CArticleViewDataEntry* row = Row(number);
    if (row == nullptr) return L"<no row>";
    for (const auto& [text, id] : row->values)
      if (id == type) return text;
    return L"<no value>";
  }
  // Hands out the loaded group itself, not a copy: a change such as SetAktiv(false) acts on this
  // test's catalogue in memory and leaves the XML alone.
  CProductgroup* Group(int id) { return container->GetProductgroupList()->FindByPgId(id); }

  qn_test::scoped_tmpdir tmp;
  // The members build on each other in declaration order: the folder, the path in it, the helper
  // over that path. The pages come last and are therefore destroyed before the helper they were
  // given.
  const fs::path data = tmp.path() / "data";
  CGUIHelper helper{data};
  CDataContainer* container = nullptr;
  SpyPages pages;
};

// The ids are compared in iteration order. 24 comes before 3, which shows that the list position
// sorts the layout and not the type id.
TEST_F(ArticlePages, TheLayoutHoldsTheTypesWithAListPositionInPositionOrder) {
  std::vector<int> types;
  for (const CArticleLayoutEntry& entry : pages.GetLayout()) types.push_back(entry.GetTypId());
  EXPECT_EQ(types, (std::vector<int>{24, 3, 8, 10, 20}));  // positions 1..5; pictures, model and weight have -1
  pages.BuildLayout();
  EXPECT_EQ(pages.GetLayout().size(), 5u) << "an entry equal in position and key is not added twice";
}

// The articles all go in at position 0, so the number alone decides the order: "9" sorts before
// "L" and "L" before "P", and "P-0" comes before "P-77" because '0' is less than '7'.
TEST_F(ArticlePages, RowsCarryTheLayoutValuesWithPricesFormatted) {
  for (const wchar_t* number : {L"98.765", L"P-77", L"P-0", L"P-OFF", L"L-6204", L"NOPE"})
    pages.AddArticleEntry(number, 0);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"98.765", "L-6204", "P-0", "P-77"})) << "inactive and unknown: no row";
  struct Case {
    const wchar_t* number;
    std::wstring price;
  };
  // "12.5@8" becomes two decimals with currency and unit, "12.50 EUR/m". With the unknown unit 77
  // the amount stands alone, without a currency, and an article without a price value reads "On
  // request".
  for (const Case& c : {Case{L"98.765", L"12.50 EUR/m"}, Case{L"P-77", L"12.50"}, Case{L"P-0", L"On request"},
                        Case{L"L-6204", L"8.90 EUR/pc"}}) {
    EXPECT_EQ(Value(c.number, 20), c.price) << platform::wide_to_utf8(c.number);
  }
  const CArticleViewDataEntry* row = Row(L"L-6204");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text3, L"Deep groove ball bearing 6204");
  EXPECT_EQ(row->text8, L"20 x 47 x 14 mm");
  EXPECT_EQ(row->largePicture, L"L-6204.png");
  EXPECT_EQ(row->smallPicture, L"L-6204.png");
  // The "O" written into the XML arrives as status 4.
  EXPECT_EQ(Row(L"P-0")->status.GetStatus(), 4);
}

// Position and number together are the key. L-6204 at 1 leads although it was added last, W-1020
// and W-1025 at 5 sort by number, the second W-1020 at 5 vanishes, and the one at 9 stays as a row
// of its own.
TEST_F(ArticlePages, RowsAscendByPositionThenNumberAndRepeatsAtOnePositionCollapse) {
  pages.AddArticleEntry(L"W-1025", 5);
  pages.AddArticleEntry(L"W-1020", 5);
  pages.AddArticleEntry(L"W-1020", 5);
  pages.AddArticleEntry(L"W-1020", 9);
  pages.AddArticleEntry(L"L-6204", 1);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"L-6204", "W-1020", "W-1025", "W-1020"}));
}

TEST_F(ArticlePages, AGroupListsItsPlacementsAndAParentItsActiveNamedSubGroups) {
  pages.ShowProductGroup(Group(21));
  EXPECT_EQ(pages.GetDisplayMode(), CArticlePageManager::GroupArticles);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"F-3050", "F-3080"}));

  // Switched off in memory after loading, so group 2 keeps 21 as its one active sub-group.
  Group(22)->SetAktiv(false);
  pages.ShowProductGroup(Group(2));
  EXPECT_EQ(pages.GetDisplayMode(), CArticlePageManager::SubGroups);
  EXPECT_EQ(pages.GetEffectiveMode(true), CArticlePageManager::PictureGrid);
  EXPECT_EQ(pages.GetEffectiveMode(false), pages.GetListMode());
  ASSERT_EQ(Numbers(), (std::vector<std::string>{"21"})) << "the inactive sub-group is left out";
  EXPECT_EQ(Row(L"21")->text3, L"Flanges");
  EXPECT_EQ(Row(L"21")->largePictureIndex, 120);

  helper.SetLanguage(109);  // a language no group has a name in
  pages.ShowProductGroup(Group(2));
  EXPECT_TRUE(Numbers().empty());
  // A null group is accepted and gives an empty list.
  pages.ShowProductGroup(nullptr);
  EXPECT_EQ(pages.GetRowCount(), 0);
}

TEST_F(ArticlePages, PagesCutTheRowsAndCountThem) {
  struct Case {
    int pageSize;
    int rows;
    std::vector<int> pageRows;
  };
  // 45 placements of one group: its two and 43 more of one article at positions of their own.
  CProductgroup* group = Group(11);
  // The article is the same each time, but positions 100 to 142 differ, so the rows do not
  // collapse: 2 + 43 = 45.
  for (int index = 0; index < 43; ++index) {
    CProductgroupArtikelEntry entry;
    entry.SetArtikelNr(L"W-2030");
    entry.SetPgId(11);
    entry.SetSprache(100);
    entry.SetPos(100 + index);
    ASSERT_TRUE(container->AddProductgroupArtikelEntry(entry, true));
  }
  // 45 rows at 20 per page give 20, 20 and 5. A size of 0 or below means no paging, so the rows
  // share one page.
  for (const Case& c : {Case{20, 45, {20, 20, 5}}, Case{-1, 45, {45}}, Case{0, 45, {45}}}) {
    SCOPED_TRACE(c.pageSize);
    // The size is set before the group is shown, so that this fill is cut by it.
    pages.SetPageSize(c.pageSize);
    pages.ShowProductGroup(group);
    ASSERT_EQ(pages.GetPageCount(), static_cast<int>(c.pageRows.size()));
    EXPECT_EQ(pages.GetRowCount(), c.rows);
    pages.FirstPage();
    for (std::size_t page = 0; page < c.pageRows.size(); ++page) {
      EXPECT_EQ(static_cast<int>(pages.GetCurrentPage()->GetRows().size()), c.pageRows[page]);
      EXPECT_EQ(pages.GetPageNumber(), static_cast<int>(page) + 1);
      // NextPage tells whether it moved. With three pages the loop sees true, true, false, and the
      // failed step leaves the last page current for the checks after the loop.
      EXPECT_EQ(pages.NextPage(), page + 1 < c.pageRows.size());
    }
    EXPECT_TRUE(pages.IsLastPage());
    EXPECT_FALSE(pages.NextPage()) << "the last page stays";
    EXPECT_EQ(pages.GetPageNumber(), static_cast<int>(c.pageRows.size()));
  }
  // Group 3 has two sub-groups, which a page size of 1 would spread over two pages if it applied
  // to them.
  pages.SetPageSize(1);
  pages.ShowProductGroup(Group(3));
  EXPECT_EQ(pages.GetPageCount(), 1) << "sub-group pictures are never paged";
  EXPECT_EQ(pages.GetRowCount(), 2);
}

TEST_F(ArticlePages, SearchMatchesNumbersEansAndSearchableAttributesOnly) {
  struct Case {
    const wchar_t* text;
    std::vector<std::string> found;
  };
  // "98765" finds the number despite its dot, "ABC" finds the letters "xabcx" in the EAN, and the
  // description matches in either case. A model name and a picture name are values too but are not
  // searched; an inactive article stays out, and an empty text finds nothing instead of
  // everything.
  for (const Case& c : {Case{L"98.7", {"98.765"}}, Case{L"98765", {"98.765"}}, Case{L"ABC", {"98.765"}},
                        Case{L"dotted NUMBER", {"98.765"}}, Case{L"secretmodel", {}}, Case{L"W-1020.png", {}},
                        Case{L"Inactive", {}}, Case{L"", {}}, Case{L"6204", {"L-6204"}}}) {
    SCOPED_TRACE(platform::wide_to_utf8(c.text));
    pages.Search(c.text);
    EXPECT_EQ(pages.GetDisplayMode(), CArticlePageManager::SearchResult);
    EXPECT_EQ(Numbers(), c.found);
  }
}

TEST_F(ArticlePages, ASingleArticleIsListedAloneOnItsPage) {
  pages.ShowSingleArticle(L"F-3050");
  pages.FirstPage();
  EXPECT_EQ(pages.GetRowCount(), 1);
  EXPECT_EQ(pages.GetPageCount(), 1);
  ASSERT_NE(pages.GetCurrentPage(), nullptr);
  ASSERT_EQ(pages.GetCurrentPage()->GetRows().size(), 1u);
  EXPECT_EQ(pages.GetCurrentPage()->GetRows()[0].number, L"F-3050");
  EXPECT_EQ(pages.GetPageNumber(), 1);
  // An article the catalogue does not have lists nothing.
  pages.ShowSingleArticle(L"NO-SUCH");
  // No rows also means no pages: the count is 0 here, not one empty page.
  EXPECT_EQ(pages.GetRowCount(), 0);
  EXPECT_EQ(pages.GetPageCount(), 0);
}

TEST_F(ArticlePages, ThumbnailsLoadOncePerPageAndSizeWithTheirFallbacks) {
  CVepProgressUtil progress;
  pages.SetProgress(&progress);
  // One row per page puts F-3050 and F-3080 on separate pages, so the counts show whether a page
  // loads more than its own pictures.
  pages.SetPageSize(1);
  pages.ShowProductGroup(Group(21));
  pages.FirstPage();
  pages.BuildPictures(true);
  // Only the current page's picture and the small fallback are read; F-3080 waits on page two.
  EXPECT_EQ(pages.loads, (std::map<std::string, int>{{"F-3050.png", 1}, {"empty_vsm.png", 1}}));
  EXPECT_EQ(pages.sizes.front(), wxSize(32, 32)) << "the catalogue's small preview size";
  // The fallback takes image 0, so the row's own picture is image 1 and the list holds two images.
  EXPECT_EQ(pages.GetCurrentPage()->GetRow(0)->smallPictureIndex, 1);
  EXPECT_EQ(pages.GetCurrentPage()->GetImageList(true).GetImageCount(), 2);
  pages.NextPage();
  pages.PreviousPage();
  pages.BuildPictures(true);
  EXPECT_EQ(pages.loads["F-3050.png"], 1) << "a page shown before costs nothing";
  // The large pictures have a list of their own with another size and another fallback, so the
  // same file is read a second time.
  pages.BuildPictures(false);
  EXPECT_EQ(pages.loads["F-3050.png"], 2);
  EXPECT_EQ(pages.loads["empty_sm.png"], 1);
  EXPECT_GE(progress.GetPos(), 99.0f);

  // Sub-group pictures are built anew at every fill, at the group preview size, from files read once while
  // they do not change; a changed file is read again.
  pages.ShowProductGroup(Group(2));
  pages.FirstPage();
  pages.BuildPictures(false);
  // A converted copy, which stays valid when the list is rebuilt below. Image 0 is the fallback,
  // so image 1 is the picture of group 21.
  const wxImage before = pages.GetCurrentPage()->GetImageList(false).GetBitmap(1).ConvertToImage();
  // A second build must neither lengthen the list (fallback plus groups 21 and 22 make 3) nor read
  // a file again.
  pages.BuildPictures(false);
  EXPECT_EQ(pages.GetCurrentPage()->GetImageList(false).GetImageCount(), 3);
  EXPECT_EQ(pages.loads["PG_21.png"], 1);
  EXPECT_EQ(pages.loads["empty.png"], 1);
  EXPECT_EQ(pages.sizes.back(), wxSize(48, 48));
  fs::copy_file(data / "Previews" / "PG" / "PG_1.png", data / "Previews" / "PG" / "PG_21.png",
                fs::copy_options::overwrite_existing);
  // The time is pushed an hour ahead so that the file counts as changed even where the file
  // system's clock is too coarse to tell two quick writes apart.
  fs::last_write_time(data / "Previews" / "PG" / "PG_21.png", fs::file_time_type::clock::now() + std::chrono::hours(1));
  pages.ShowProductGroup(Group(2));
  pages.FirstPage();
  pages.BuildPictures(false);
  EXPECT_EQ(pages.loads["PG_21.png"], 2);
  EXPECT_EQ(pages.loads["empty.png"], 1);
  const wxImage after = pages.GetCurrentPage()->GetImageList(false).GetBitmap(1).ConvertToImage();
  // A wxImage stores three bytes per pixel, so at 48 x 48 this compares 6912 bytes; a result other
  // than 0 means that the pixels differ.
  EXPECT_NE(0, memcmp(before.GetData(), after.GetData(), size_t(after.GetWidth()) * after.GetHeight() * 3))
      << "the changed picture is shown";
}

TEST_F(ArticlePages, PicturesKeptAtTheirSizesStayBounded) {
  const std::wstring path = platform::utf8_to_wide((data / "Previews" / "Article" / "W-1020.png").string());
  // Each call uses a fresh list, so the index returned is 0, and each new width is a new size of
  // the same file, which takes a place of its own in the store.
  const auto add = [&](int width) {
    wxImageList list(width, 1, true, 1);
    return pages.AddPicture(path, width, 1, list);
  };
  const int count = static_cast<int>(CArticlePageManager::kMaxPictures);
  for (int width = 1; width <= count; ++width) ASSERT_EQ(add(width), 0);
  EXPECT_EQ(pages.GetKeptPictureCount(), CArticlePageManager::kMaxPictures);
  add(count + 1);
  EXPECT_EQ(pages.GetKeptPictureCount(), 1u) << "a full store starts again";
  add(count + 1);
  add(5);
  // The sum: one load for each width up to the limit, one for the width past it, none for its
  // repeat, and one more for width 5, which was dropped when the store started again.
  EXPECT_EQ(pages.loads["W-1020.png"], count + 2);
}

TEST_F(ArticlePages, ARowWithoutItsOwnPictureShowsImageZeroWhateverTheFallbackFiles) {
  // 98.765 has only a large picture, P-0 a name that climbs out of the picture folder, P-77 none.
  pages.Search(L"98.765");
  pages.FirstPage();
  pages.BuildPictures(true);
  EXPECT_EQ(pages.loads["W-1020.png"], 1) << "the large picture serves the small list too";
  EXPECT_EQ(pages.GetCurrentPage()->GetRow(0)->smallPictureIndex, 1);

  // Lower case finds P-77 and P-0; P-OFF is inactive and stays out.
  pages.Search(L"p-");
  pages.FirstPage();
  pages.loads.clear();
  pages.BuildPictures(true);
  EXPECT_EQ(pages.loads.count("Vep_XML_PG.xml"), 0u) << "a name leading out of the folder is missing";
  for (const CArticleViewDataEntry& row : pages.GetCurrentPage()->GetRows()) EXPECT_EQ(row.smallPictureIndex, 0);

  // Without "empty_vsm.png" the small fallback is "empty.png"; without any fallback image 0 is blank green.
  fs::remove(data / "Previews" / "Article" / "empty_vsm.png");
  // Searching again builds new pages, so the pictures are looked up with the fallback file gone
  // instead of coming from the page filled before.
  pages.Search(L"98.765");
  pages.FirstPage();
  pages.loads.clear();
  pages.BuildPictures(true);
  EXPECT_EQ(pages.loads["empty.png"], 1);
  for (const char* name : {"empty.png", "empty_sm.png"}) fs::remove(data / "Previews" / "Article" / name);
  pages.Search(L"p-");
  pages.FirstPage();
  pages.BuildPictures(false);
  wxImageList& list = pages.GetCurrentPage()->GetImageList(false);
  // Neither P-77 nor P-0 has a usable picture, so the blank at index 0 is the one image in the
  // list.
  ASSERT_EQ(list.GetImageCount(), 1);
  const wxImage blank = list.GetBitmap(0).ConvertToImage();
  EXPECT_EQ(blank.GetWidth(), 64);
  // The conversion may deliver the transparency as a mask or as an alpha channel. Either will do,
  // and IsTransparent understands both.
  EXPECT_TRUE(blank.HasMask() || blank.HasAlpha());
  EXPECT_TRUE(blank.IsTransparent(10, 10)) << "the whole blank picture is the transparent green";
  EXPECT_TRUE(blank.IsTransparent(0, 0));
}

TEST_F(ArticlePages, APictureOfAnotherShapeIsStretchedToTheImageSize) {
  pages.ShowProductGroup(Group(21));
  pages.FirstPage();
  pages.BuildPictures(false);
  wxImageList& list = pages.GetCurrentPage()->GetImageList(false);
  // Index 0 is included, so the fallback is held to the same size as the articles' own pictures.
  for (int index = 0; index < list.GetImageCount(); ++index) EXPECT_EQ(list.GetBitmap(index).GetSize(), wxSize(64, 64));
}

// ---- records ----

CArticleViewDataEntry Entry(const std::wstring& number, const std::wstring& text3,
                            std::vector<CArticleViewDataEntry::Value> values, int status = 1) {
  CArticleViewDataEntry entry;
  entry.number = number;
  entry.text3 = text3;
  entry.text8 = L"8:" + number;
  entry.values = std::move(values);
  // The two indexes differ on purpose: a record that takes the index of the wrong image list shows
  // up in the checks below.
  entry.smallPictureIndex = 3;
  entry.largePictureIndex = 2;
  entry.status.SetStatus(status);
  return entry;
}

// Collects the captions in item order, so a comparison also pins the number of items and the place
// of each one.
std::vector<std::string> Captions(const CVepReportRecord& record) {
  std::vector<std::string> captions;
  for (int index = 0; index < record.GetItemCount(); ++index)
    captions.push_back(record.GetItem(index)->GetCaption().utf8_string());
  return captions;
}

TEST(ArticleRecords, EveryValueStaysUnderItsOwnColumn) {
  struct Case {
    const char* what;
    std::vector<CArticleViewDataEntry::Value> values;
    std::vector<std::string> items;
  };
  // The picture, with an empty caption, and the number come first; value i then sits at item i +
  // 2. Neither a value equal to the description nor an empty one may be skipped, or the later
  // values would slide under the wrong column.
  for (const Case& c : {
           Case{"led by the description",
                {{L"Desc", 3}, {L"8mm", 8}, {L"1.00", 20}},
                {"", "A-1", "Desc", "8mm", "1.00"}},
           Case{"a value equal to the description",
                {{L"Id", 24}, {L"Desc", 3}, {L"Desc", 8}, {L"2.00", 20}},
                {"", "A-1", "Id", "Desc", "Desc", "2.00"}},
           Case{"empty values", {{L"", 24}, {L"", 3}}, {"", "A-1", "", ""}},
       }) {
    SCOPED_TRACE(c.what);
    CArticleListXTPRecord record(Entry(L"A-1", L"Desc", c.values), 2, 32, 32, nullptr);
    EXPECT_EQ(Captions(record), c.items);
    auto* picture = dynamic_cast<CVepImageItem*>(record.GetItem(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImageIndex(), 3);
    EXPECT_EQ(record.GetArticleNumber(), "A-1");
  }
}

TEST(ArticleRecords, APictureLineIsPaddedAndAnswersByColumn) {
  const std::vector<CArticleViewDataEntry> entries{Entry(L"A-1", L"One", {}), Entry(L"A-2", L"Two", {}, 4)};
  // Two entries in a line of four columns leave two padding items, with an empty caption and image
  // index -1.
  CArticleListThumbnailXTPRecord line(entries, 64, 64, 4, wxColour(128, 128, 128), nullptr, false);
  EXPECT_EQ(Captions(line), (std::vector<std::string>{"A-1\nOne\n8:A-1", "A-2\nTwo\n8:A-2", "", ""}));
  EXPECT_EQ(dynamic_cast<CVepImageItem*>(line.GetItem(2))->GetImageIndex(), -1);
  EXPECT_EQ(dynamic_cast<CVepImageItem*>(line.GetItem(1))->GetImageIndex(), 2);
  EXPECT_EQ(line.GetArticleNumberAt(1), "A-2");
  // Column 2 lies inside the line but has no entry behind it. It answers like a column out of
  // range: an empty number and, below, status 1.
  EXPECT_EQ(line.GetArticleNumberAt(2), "");
  EXPECT_EQ(line.GetArticleNumberAt(-1), "");
  EXPECT_EQ(line.GetStatusAt(1).GetStatus(), 4);
  EXPECT_EQ(line.GetStatusAt(7).GetStatus(), 1);

  // With the last argument true the caption leaves out the number, which is a group id here, yet
  // GetArticleNumberAt still answers with it for clicks.
  CArticleListThumbnailXTPRecord groups({Entry(L"21", L"Flanges", {})}, 48, 48, 2, *wxBLUE, nullptr, true);
  EXPECT_EQ(Captions(groups), (std::vector<std::string>{"Flanges\n8:21", ""}));
  EXPECT_EQ(groups.GetArticleNumberAt(0), "21");
}

}  // namespace
