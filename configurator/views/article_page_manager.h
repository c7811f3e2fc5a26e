// The article list's rows and pages: the column layout from the catalogue's attribute types, one row per
// listed article or product group, the ordered row set a listing collects (the articles of a group, its
// sub-groups as pictures, a search result or one article), cut into pages that hold the pictures of their
// rows in two image lists.
#pragma once

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "configurator/catalogue/records/article_layout_entry.h"
#include "configurator/catalogue/records/status_entry.h"

class CArticle;
class CDataContainer;
class CGUIHelper;
class CProductgroup;
class CVepProgressUtil;

// The file a catalogue picture name stands for below the preview folder of its kind (0 article pictures,
// 1 product-group pictures), found without regard to case or separator; empty for an empty, absolute or
// climbing name, one that leads out of the folder, or without helper.
std::wstring ResolvePreviewPicture(const CGUIHelper* helper, int kind, const std::wstring& name);

// A price value as the lists show it: two decimals, then " ", the currency and the unit's text when the
// catalogue knows the unit; the on-demand text for an empty value.
std::wstring FormatPriceValue(CGUIHelper* helper, CArticle& article, const std::wstring& value);

// One row of the article list.
class CArticleViewDataEntry {
 public:
  using Value = std::pair<std::wstring, int>;  // text, attribute type id
  virtual ~CArticleViewDataEntry() = default;
  CArticleViewDataEntry() = default;
  CArticleViewDataEntry(const CArticleViewDataEntry&) = default;
  CArticleViewDataEntry& operator=(const CArticleViewDataEntry&) = default;

  // By position, then by number; all rows ascend.
  bool operator<(const CArticleViewDataEntry& other) const;

  std::wstring number;
  std::wstring text3;
  std::wstring text8;
  int largePictureIndex = 0;
  std::wstring largePicture;
  int smallPictureIndex = 0;
  std::wstring smallPicture;
  std::vector<Value> values;
  int position = 0;
  CStatusEntry status;
};

// One page: its rows and the two image lists with their pictures.
class CArticlePage {
 public:
  virtual ~CArticlePage() = default;
  std::vector<CArticleViewDataEntry>& GetRows() { return Rows; }
  CArticleViewDataEntry* GetRow(int index);
  wxImageList& GetImageList(bool small) { return small ? Small : Large; }
  bool IsBuilt(bool small) const { return small ? SmallBuilt : LargeBuilt; }
  void SetBuilt(bool small, bool built) { (small ? SmallBuilt : LargeBuilt) = built; }
  void Clear();

 private:
  bool SmallBuilt = false;
  bool LargeBuilt = false;
  std::vector<CArticleViewDataEntry> Rows;
  wxImageList Small;
  wxImageList Large;
};

class CArticlePageManager {
 public:
  enum ListMode { TextList = 1, SmallPictures = 2, PictureGrid = 3 };
  enum DisplayMode { GroupArticles = 1, SearchResult = 2, SubGroups = 3 };

  virtual ~CArticlePageManager() = default;

  // Takes the page size and the preview sizes from the catalogue settings when the helper has a catalogue.
  void SetGUIHelper(CGUIHelper* helper);
  CGUIHelper* GetGUIHelper() const { return GUIHelper; }
  CDataContainer* GetDataContainer() const { return DataContainer; }

  // 3 for a list of sub-groups when asked for the list, else the list mode.
  int GetEffectiveMode(bool forList) const;
  int GetListMode() const { return ListMode; }
  void SetListMode(int mode) { ListMode = mode; }
  int GetDisplayMode() const { return DisplayMode; }
  void SetDisplayMode(int mode) { DisplayMode = mode; }
  int GetPageSize() const { return PageSize; }
  void SetPageSize(int size) { PageSize = size; }
  int GetSmallWidth() const { return SmallWidth; }
  int GetSmallHeight() const { return SmallHeight; }
  int GetLargeWidth() const { return LargeWidth; }
  int GetLargeHeight() const { return LargeHeight; }
  int GetGroupWidth() const { return GroupWidth; }
  int GetGroupHeight() const { return GroupHeight; }
  void SetSmallSize(int width, int height) { SmallWidth = width, SmallHeight = height; }
  void SetLargeSize(int width, int height) { LargeWidth = width, LargeHeight = height; }
  void SetGroupSize(int width, int height) { GroupWidth = width, GroupHeight = height; }
  void SetProgress(CVepProgressUtil* progress) { Progress = progress; }
  int GetRowCount() const { return RowCount; }
  CProductgroup* GetProductGroup() const { return ProductGroup; }

  std::set<CArticleLayoutEntry>& GetLayout() { return Layout; }
  // One entry per attribute type whose list position is 0 or more.
  void BuildLayout();
  const std::set<CArticleViewDataEntry>& GetRowSet() const { return RowSet; }

  // Rows
  void AddArticleEntry(const std::wstring& number, int position);
  void AddGroupEntry(CProductgroup* group);
  // Re-reads texts 3 and 8 of the current page's rows in the current language.
  void RefreshRowTexts();

  // Listings; each starts from no rows.
  void ShowProductGroup(CProductgroup* group);
  void ShowGroupArticles(CProductgroup* group, const std::wstring& number);
  // Lists the article alone on one page (no row when the catalogue lacks it or it is inactive).
  void ShowSingleArticle(const std::wstring& number);
  void Search(const std::wstring& text);

  // Paging
  CArticlePage* GetCurrentPage();
  bool FirstPage();
  bool LastPage();
  bool NextPage();
  bool PreviousPage();
  bool IsFirstPage() const;
  bool IsLastPage() const;
  int GetPageNumber() const;
  int GetPageCount() const { return static_cast<int>(Pages.size()); }

  // Pictures of the current page in the small (true) or large (false) image list.
  void BuildPictures(bool small);
  // Adds the picture, stretched to width x height, with green as its transparent colour: its index, or 0
  // when it cannot be loaded. A picture file is read again only when it changed (time or size) since it
  // was read at that size.
  int AddPicture(const std::wstring& path, int width, int height, wxImageList& list);
  // Pictures kept ready at their sizes (at most kMaxPictures; all of them go when that is reached).
  static constexpr std::size_t kMaxPictures = 1024;
  std::size_t GetKeptPictureCount() const { return Pictures.size(); }

 protected:
  // The picture file stretched to width x height; invalid when it cannot be read.
  virtual wxBitmap LoadPicture(const std::wstring& path, int width, int height);

 private:
  void Clear();
  void ListGroup(CProductgroup* group, bool checkPlacements);
  void BuildPages();
  void CountRows();
  bool Matches(CArticle& article, const std::wstring& lowered) const;
  // The picture file a catalogue name stands for (ResolvePreviewPicture), remembered for the listing.
  const std::wstring& Resolve(int kind, const std::wstring& name);

  // A picture read at one size, ready for the image lists (green made transparent), with what the file
  // was like when it was read.
  struct KeptPicture {
    wxBitmap bitmap;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
  };

  int ListMode = PictureGrid - 1;
  int DisplayMode = GroupArticles;
  int PageSize = -1;
  int PageIndex = 0;
  int RowCount = 0;
  std::vector<std::unique_ptr<CArticlePage>> Pages;
  std::set<CArticleLayoutEntry> Layout;
  CVepProgressUtil* Progress = nullptr;
  CProductgroup* ProductGroup = nullptr;
  CDataContainer* DataContainer = nullptr;
  CGUIHelper* GUIHelper = nullptr;
  int SmallWidth = 43, SmallHeight = 32;
  int LargeWidth = 120, LargeHeight = 90;
  int GroupWidth = 120, GroupHeight = 90;
  std::set<CArticleViewDataEntry> RowSet;
  std::map<std::pair<int, std::wstring>, std::wstring> Resolved;
  std::map<std::tuple<std::wstring, int, int>, KeptPicture> Pictures;
};
