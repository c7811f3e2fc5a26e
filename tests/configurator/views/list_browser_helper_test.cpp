// The list browser's paging over a real list control, buttons and label: pages and their caption, the
// selected entry found by Refresh, the buttons at the ends, and a page size below 1 as one page.
#include "configurator/views/list_browser_helper.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "tests/configurator/views/gui_support.h"

namespace {

// Tests CListBrowserHelper through its public fields: the fixture gives it real controls, then a
// test points m_entries at its own vector, sets the page size and calls ShowPage, Refresh or
// Detach. Results are read back from the controls as well as from the helper. Pages count from 0
// in the helper and from 1 in the caption. The environment registered here belongs to gtest, which
// sets it up before the first test.
const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::WxEnvironment);

std::vector<std::wstring> Entries(int count) {
  std::vector<std::wstring> entries;
  for (int i = 0; i < count; ++i) entries.push_back(L"Entry " + std::to_wstring(i));
  return entries;
}

class ListBrowserPaging : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "paging", wxDefaultPosition, wxSize(400, 300));
    helper.m_list = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 40), wxSize(400, 220), wxLC_ICON);
    helper.m_previousButton = new wxButton(frame, wxID_ANY, "<", wxPoint(0, 0));
    helper.m_nextButton = new wxButton(frame, wxID_ANY, ">", wxPoint(60, 0));
    helper.m_pageLabel = new wxStaticText(frame, wxID_ANY, "", wxPoint(120, 5));
    helper.m_captionPrefix = L"Page";
    frame->Show();
  }
  void TearDown() override { frame->Destroy(); }

  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> shown;
    for (long i = 0; i < helper.m_list->GetItemCount(); ++i)
      shown.push_back(helper.m_list->GetItemText(i).ToStdWstring());
    return shown;
  }
  // Gives the row within the shown page, not an index into the entries, and -1 when nothing is
  // selected.
  long SelectedRow() const { return helper.m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
  std::wstring Label() const { return helper.m_pageLabel->GetLabel().ToStdWstring(); }

  wxFrame* frame = nullptr;
  CListBrowserHelper helper;
};

TEST_F(ListBrowserPaging, ThirdPageOfTwentyFiveShowsTheLastFiveWithTheirImages) {
  const auto entries = Entries(25);
  helper.m_entries = &entries;
  // SetPageSize counts the pages at once, so m_entries has to be set before it.
  helper.SetPageSize(10);
  EXPECT_EQ(helper.m_pageCount, 3);
  helper.ShowPage(2);
  EXPECT_EQ(Shown(), std::vector<std::wstring>(entries.begin() + 20, entries.end()));
  wxListItem item;
  item.SetId(4);
  // GetItem fills in just the fields the mask names. Row 4 of page 2 is entry 2 * 10 + 4 = 24, and
  // the image index follows the entry, not the row.
  item.SetMask(wxLIST_MASK_IMAGE);
  ASSERT_TRUE(helper.m_list->GetItem(item));
  EXPECT_EQ(item.GetImage(), 24);
  EXPECT_EQ(Label(), L"Page 3  /  3");
}

TEST_F(ListBrowserPaging, ButtonsAreEnabledOnlyTowardsExistingPages) {
  // Ten entries fill one page of 10 exactly, so neither button may lead anywhere.
  const struct {
    int entries, page;
    bool previous, next;
  } cases[] = {{25, 0, false, true}, {25, 1, true, true}, {25, 2, true, false}, {10, 0, false, false}};
  for (const auto& c : cases) {
    const auto entries = Entries(c.entries);
    helper.m_entries = &entries;
    helper.SetPageSize(10);
    helper.ShowPage(c.page);
    EXPECT_EQ(helper.m_previousButton->IsEnabled(), c.previous) << c.entries << " entries, page " << c.page;
    EXPECT_EQ(helper.m_nextButton->IsEnabled(), c.next) << c.entries << " entries, page " << c.page;
  }
}

TEST_F(ListBrowserPaging, RefreshShowsThePageOfTheLastEqualEntryAndSelectsIt) {
  auto entries = Entries(25);
  // Matching ignores case and the later entry wins: 22 rather than 3, so page 22 / 10 = 2 and row
  // 22 % 10 = 2.
  entries[3] = L"Twin";
  entries[22] = L"TWIN";
  helper.m_entries = &entries;
  helper.SetPageSize(10);
  helper.m_selectedText = L"twin";
  helper.Refresh();
  EXPECT_EQ(helper.m_currentPage, 2);
  EXPECT_EQ(SelectedRow(), 2);
  EXPECT_FALSE(helper.m_refreshing);

  // A text without a match goes back to the first page instead of staying on page 2.
  helper.m_selectedText = L"missing";
  helper.Refresh();
  EXPECT_EQ(helper.m_currentPage, 0);
  EXPECT_EQ(SelectedRow(), -1);
  qn_test::SaveShot(frame, "list_browser_first_page.png");
}

// A page size below 1 is one page holding every entry, also in Refresh and with no entries at all.
TEST_F(ListBrowserPaging, PageSizeBelowOneIsOnePage) {
  for (int size : {0, -1}) {
    auto entries = Entries(7);
    helper.m_entries = &entries;
    helper.SetPageSize(size);
    helper.m_selectedText = L"Entry 6";
    helper.Refresh();
    EXPECT_EQ(helper.m_pageCount, 1);
    EXPECT_EQ(helper.m_currentPage, 0);
    EXPECT_EQ(Shown().size(), 7u);
    EXPECT_EQ(SelectedRow(), 6);
    EXPECT_EQ(Label(), L"Page 1  /  1");
    // The helper points at this same vector, so the next Refresh finds it empty.
    entries.clear();
    helper.Refresh();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(helper.m_pageCount, 1);
  }
}

TEST_F(ListBrowserPaging, DetachEmptiesTheListAndKeepsNoEntries) {
  const auto entries = Entries(25);
  helper.m_entries = &entries;
  helper.SetPageSize(10);
  helper.ShowPage(1);
  helper.Detach();
  EXPECT_EQ(helper.m_entries, nullptr);
  EXPECT_TRUE(Shown().empty());
  // Detaching leaves 0 pages, unlike the empty vector above, which still counts as 1.
  EXPECT_EQ(Label(), L"Page 1  /  0");
  EXPECT_FALSE(helper.m_previousButton->IsEnabled());
  EXPECT_FALSE(helper.m_nextButton->IsEnabled());
}

}  // namespace
