/*
 * Turns catalogue records into paged listings and builds the image lists for their pictures. A
 * listing sets its mode, clears the former one, collects rows in the ordered RowSet, and then
 * BuildPages copies them into pages and CountRows counts them. The paging methods only move
 * PageIndex; BuildPictures fills the image list of the current page alone, so it has to run again
 * after a page change. SetGUIHelper must come first, as it supplies the container and the sizes,
 * and BuildLayout before a listing, as article rows take one value per layout entry.
 */
#include "configurator/views/article_page_manager.h"

#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <algorithm>
#include <cwctype>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_attribute.h"
#include "configurator/catalogue/records/article_language_attribute.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/base_type.h"
#include "configurator/catalogue/records/base_type_list.h"
#include "configurator/catalogue/records/base_unit.h"
#include "configurator/catalogue/records/base_unit_list.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_artikel_entry_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/vep_image_util.h"
#include "configurator/services/vep_progress_util.h"
#include "configurator/services/vep_string_util.h"
#include "platform/confined_path.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

namespace {

// Attribute type ids: 3 and 8 fill a row's text3 and text8, 5 and 7 name its large and small
// picture, and 20 holds the price.
constexpr int kDescription = 3;
constexpr int kLargePicture = 5;
constexpr int kSmallPicture = 7;
constexpr int kSecondText = 8;
constexpr int kPrice = 20;
const wxColour kTransparent(0, 255, 0);

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// The second argument must already be in lower case, since only the first is converted here.
bool Contains(const std::wstring& text, const std::wstring& lowered) {
  return !text.empty() && Lower(text).find(lowered) != std::wstring::npos;
}

// Walks a catalogue list, handing each record of type T to visit.
template <typename T, typename List, typename Visit>
void ForEach(List* list, Visit visit) {
  if (list == nullptr) return;
  // A list may give no iterator; it is then walked by index. Null records and those of another
  // type are passed over.
  const CDataListIteratorPtr iterator = list->MakeIterator();
  if (iterator) {
    for (iterator->First(); iterator->IsValid(); iterator->Next())
      if (auto* record = dynamic_cast<T*>(iterator->Current())) visit(*record);
    return;
  }
  for (int index = 0; index < list->GetCount(); ++index)
    if (auto* record = dynamic_cast<T*>(list->GetAt(index))) visit(*record);
}

// The pictures' paths are kept as wide text; they become file-system paths through UTF-8, as they were made,
// never through the locale, whose classic one refuses every letter beyond ASCII.
std::filesystem::path FilePath(const std::wstring& path) { return std::filesystem::path(platform::wide_to_utf8(path)); }

bool Exists(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(FilePath(path), error);
}

}  // namespace

// Gives the full path of a picture in the preview folder of that kind, or an empty text when the
// folder is missing or confined_path gives nothing. An existing folder does not mean that the
// picture exists, so BuildPictures tests the path with Exists.
std::wstring ResolvePreviewPicture(const CGUIHelper* helper, int kind, const std::wstring& name) {
  if (helper == nullptr || name.empty()) return {};
  const std::wstring folder = helper->GetExeRelativePath(helper->GetPreviewFolder(kind));
  if (folder.empty()) return {};
  std::error_code error;
  if (!std::filesystem::is_directory(FilePath(folder), error)) return {};
  const auto confined = platform::confined_path(FilePath(folder), ToNarrow(name));
  return confined ? platform::utf8_to_wide(confined->string()) : std::wstring();
}

std::wstring FormatPriceValue(CGUIHelper* helper, CArticle& article, const std::wstring& value) {
  // An empty price means on demand and gets neither currency nor unit.
  if (value.empty()) return helper != nullptr ? helper->GetText(L"Text_OnDemand") : std::wstring();
  std::wstring text = CVepStringUtil::FormatDoubleFixed(CVepStringUtil::WStringToDouble(value), 2, L"");
  CDataContainer* container = helper != nullptr ? helper->GetDataContainer() : nullptr;
  CBaseUnit unit;
  if (container != nullptr && container->GetBaseUnitList() != nullptr &&
      container->GetBaseUnitList()->GetByEid(article.GetAttributeUnit(kPrice, CArticle::LanguageFirst), &unit)) {
    text += L" " + container->GetCurrency() + helper->GetText(unit.GetEText());
  }
  return text;
}

// ---- rows and pages ----

bool CArticleViewDataEntry::operator<(const CArticleViewDataEntry& other) const {
  // Numbers compare as text, so at the same position "10" comes before "9". Search hits all have
  // position 0 and are therefore ordered by number alone.
  if (position != other.position) return position < other.position;
  return number < other.number;
}

CArticleViewDataEntry* CArticlePage::GetRow(int index) {
  return index >= 0 && index < static_cast<int>(Rows.size()) ? &Rows[static_cast<std::size_t>(index)] : nullptr;
}

void CArticlePage::Clear() {
  SmallBuilt = LargeBuilt = false;
  Rows.clear();
  Small.RemoveAll();
  Large.RemoveAll();
}

// ---- the page manager ----

void CArticlePageManager::SetGUIHelper(CGUIHelper* helper) {
  GUIHelper = helper;
  if (helper == nullptr || helper->GetDataContainer() == nullptr) return;
  DataContainer = helper->GetDataContainer();
  PageSize = DataContainer->GetPageSizeOffline();
  GroupWidth = DataContainer->GetPgPrevWidth();
  GroupHeight = DataContainer->GetPgPrevHeight();
  SmallWidth = DataContainer->GetSmallArtikelPrevWidth();
  SmallHeight = DataContainer->GetSmallArtikelPrevHeight();
  LargeWidth = DataContainer->GetLargeArtikelPrevWidth();
  LargeHeight = DataContainer->GetLargeArtikelPrevHeight();
}

int CArticlePageManager::GetEffectiveMode(bool forList) const {
  // Sub-groups appear in the list as a picture grid whatever ListMode says; ListMode itself is
  // left as it was.
  return forList && DisplayMode == SubGroups ? PictureGrid : ListMode;
}

void CArticlePageManager::BuildLayout() {
  if (DataContainer == nullptr || DataContainer->GetBaseTypeList() == nullptr) return;
  CBaseTypeList* types = DataContainer->GetBaseTypeList();
  for (int index = 0; index < types->GetCount(); ++index) {
    const CBaseType* type = types->GetAt(index);
    if (type == nullptr || type->GetPosLa() < 0) continue;
    Layout.insert(CArticleLayoutEntry(L"Artikel", type->GetTypId(), type->GetRessourcenId(), 100, type->GetPosLa(),
                                      false, type->GetAlignLa(), false, false));
  }
}

void CArticlePageManager::AddArticleEntry(const std::wstring& number, int position) {
  if (DataContainer == nullptr || DataContainer->GetArticleList() == nullptr) return;
  CArticle* article = DataContainer->GetArticleList()->FindByArtikelNr(number);
  // An unknown or inactive article is left out without a message.
  if (article == nullptr) return;
  if (GUIHelper != nullptr) article->SetLanguage(GUIHelper->GetLanguage());
  if (!article->GetAktiv()) return;
  CArticleViewDataEntry row;
  row.number = number;
  row.position = position;
  row.status = article->GetStatus();
  // Each layout entry adds one value, empty ones included, so value k belongs to the k-th entry;
  // RefreshRowTexts counts on this.
  for (const CArticleLayoutEntry& entry : Layout) {
    std::wstring value = article->GetAttributeValue(entry.GetTypId(), CArticle::LanguageFirst);
    if (entry.GetTypId() == kPrice) value = FormatPriceValue(GUIHelper, *article, value);
    if (entry.GetTypId() == kDescription) row.text3 = value;
    if (entry.GetTypId() == kSecondText) row.text8 = value;
    row.values.emplace_back(value, entry.GetTypId());
  }
  row.largePicture = article->GetAttributeValue(kLargePicture, CArticle::LanguageFirst);
  row.smallPicture = article->GetAttributeValue(kSmallPicture, CArticle::LanguageFirst);
  RowSet.insert(std::move(row));
}

void CArticlePageManager::AddGroupEntry(CProductgroup* group) {
  if (group == nullptr || !group->GetAktiv()) return;
  const std::wstring name = group->GetBezeichnung();
  if (name.empty()) return;
  CArticleViewDataEntry row;
  row.number = std::to_wstring(group->GetPgId());
  row.text3 = name;
  row.position = group->GetReihenfolge();
  row.largePicture = row.smallPicture = group->GetInfoPicLocalized();
  // Placeholders until BuildPictures sets the index for the size it builds.
  row.largePictureIndex = row.smallPictureIndex = 120;
  row.values.emplace_back(name, kDescription);
  RowSet.insert(std::move(row));
}

// Reads attributes 3 and 8 again, in the current language, for the rows of the current page. Other
// pages, the remaining values and the row order stay as they are.
void CArticlePageManager::RefreshRowTexts() {
  CArticlePage* page = GetCurrentPage();
  if (DataContainer == nullptr || DataContainer->GetArticleList() == nullptr || page == nullptr) return;
  // Places in Layout are also places in values: a layout of the types 3, 20, 8 gives index3 = 0
  // and index8 = 2. With -1 replace does nothing.
  int index8 = -1;
  int index3 = -1;
  int index = 0;
  for (const CArticleLayoutEntry& entry : Layout) {
    if (entry.GetTypId() == kSecondText) index8 = index;
    if (entry.GetTypId() == kDescription) index3 = index;
    ++index;
  }
  for (CArticleViewDataEntry& row : page->GetRows()) {
    CArticle* article = DataContainer->GetArticleList()->FindByArtikelNr(row.number);
    if (article == nullptr) continue;
    if (GUIHelper != nullptr) article->SetLanguage(GUIHelper->GetLanguage());
    auto replace = [&row](int at, int type, const std::wstring& text) {
      if (at >= 0 && at < static_cast<int>(row.values.size())) row.values[static_cast<std::size_t>(at)] = {text, type};
    };
    row.text8 = article->GetAttributeValue(kSecondText, CArticle::LanguageFirst);
    replace(index8, kSecondText, row.text8);
    row.text3 = article->GetAttributeValue(kDescription, CArticle::LanguageFirst);
    replace(index3, kDescription, row.text3);
  }
}

// ---- listings ----

void CArticlePageManager::Clear() {
  // Names are resolved again for each listing: picture files may have come or gone in between.
  Resolved.clear();
  // The pages go too, so pointers from GetCurrentPage end here. Pictures is kept: a bitmap already
  // read serves the next listing while its file is unchanged.
  RowSet.clear();
  Pages.clear();
  PageIndex = 0;
  RowCount = 0;
}

// Lists the group's articles or, failing that, its sub-groups. With checkPlacements a group for
// which HasArticles fails goes on to the sub-groups; without it the listing simply stays empty. If
// neither case applies, the mode is GroupArticles with no pages.
void CArticlePageManager::ListGroup(CProductgroup* group, bool checkPlacements) {
  DisplayMode = GroupArticles;
  ProductGroup = group;
  Clear();
  if (group != nullptr && DataContainer != nullptr) {
    const int language = GUIHelper != nullptr ? GUIHelper->GetLanguage() : group->GetLanguage();
    group->SetLanguage(language);
    if (group->GetKind() && (!checkPlacements || group->HasArticles())) {
      DisplayMode = GroupArticles;
      ForEach<CProductgroupArtikelEntry>(group->GetArtikelEntryList(language),
                                         [this](CProductgroupArtikelEntry& placement) {
                                           AddArticleEntry(placement.GetArtikelNr(), placement.GetPos());
                                         });
    } else if (DataContainer->GetBrowseGroups()) {
      DisplayMode = SubGroups;
      ForEach<CProductgroup>(DataContainer->GetProductgroupList(), [this, group, language](CProductgroup& child) {
        if (child.GetVater() != group->GetPgId()) return;
        // The language must be set before AddGroupEntry, which reads the localized picture.
        child.SetLanguage(language);
        AddGroupEntry(&child);
      });
    }
  }
  // DisplayMode must be final by now, as BuildPages puts sub-groups on one page.
  BuildPages();
  CountRows();
}

void CArticlePageManager::ShowProductGroup(CProductgroup* group) { ListGroup(group, true); }

void CArticlePageManager::ShowGroupArticles(CProductgroup* group, const std::wstring& /*number*/) {
  ListGroup(group, false);
}

void CArticlePageManager::ShowSingleArticle(const std::wstring& number) {
  wxBusyCursor wait;
  DisplayMode = GroupArticles;
  Clear();
  if (!number.empty()) AddArticleEntry(number, 0);
  // The article that a start request named is listed alone on its page, so that the list shows what the
  // document shows.
  BuildPages();
  CountRows();
}

bool CArticlePageManager::Matches(CArticle& article, const std::wstring& lowered) const {
  if (Contains(article.GetArtikelNr(), lowered) || Contains(article.GetEan(), lowered)) return true;
  // The number 62.105.4 becomes 621054, so "1054" finds it. Only the article number loses its
  // dots; dots in the search text stay.
  std::wstring plain = article.GetArtikelNr();
  plain.erase(std::remove(plain.begin(), plain.end(), L'.'), plain.end());
  if (Contains(plain, lowered)) return true;
  CBaseTypeList* types = DataContainer->GetBaseTypeList();
  auto searchable = [types](int type) {
    // Types 1 and 2 are left out here even if their base type is marked searchable, and a type
    // without a base type never matches.
    if (type == 1 || type == 2 || types == nullptr) return false;
    CBaseType base;
    return types->GetByTypId(type, &base) && base.GetSearchable();
  };
  bool found = false;
  ForEach<CArticleAttribute>(article.GetAttributeList(), [&](CArticleAttribute& attribute) {
    if (!found && searchable(attribute.GetTypId()) && Contains(attribute.GetWert(), lowered)) found = true;
  });
  if (found) return true;
  const int master = DataContainer->GetMasterLanguage();
  ForEach<CArticleLanguageAttribute>(article.GetLanguageAttributeList(), [&](CArticleLanguageAttribute& attribute) {
    // Language texts count only in the master language, whatever language is shown.
    if (!found && attribute.GetSpracheId() == master && searchable(attribute.GetTypId()) &&
        Contains(attribute.GetWert(), lowered))
      found = true;
  });
  return found;
}

void CArticlePageManager::Search(const std::wstring& text) {
  wxBusyCursor wait;
  DisplayMode = SearchResult;
  Clear();
  // An empty search text lists nothing; as a substring it would be found in any article number.
  if (DataContainer != nullptr && DataContainer->GetArticleList() != nullptr && !text.empty()) {
    const std::wstring lowered = Lower(text);
    CArticleList* list = DataContainer->GetArticleList();
    list->SetSearchText(lowered);
    list->SetSearchMode(1);
    std::vector<std::wstring> hits;
    ForEach<CArticle>(list, [&](CArticle& article) {
      if (article.GetAktiv() && Matches(article, lowered)) hits.push_back(article.GetArtikelNr());
    });
    for (const std::wstring& number : hits) AddArticleEntry(number, 0);
  }
  BuildPages();
  DisplayMode = SearchResult;
  CountRows();
}

void CArticlePageManager::BuildPages() {
  for (const CArticleViewDataEntry& row : RowSet) {
    // 60 rows at a page size of 25 give pages of 25, 25 and 10. A page size of 0 or less puts all
    // rows on one page, as does the listing of sub-groups.
    const bool full = !Pages.empty() && PageSize > 0 && static_cast<int>(Pages.back()->GetRows().size()) == PageSize;
    if (Pages.empty() || (DisplayMode != SubGroups && full)) Pages.push_back(std::make_unique<CArticlePage>());
    Pages.back()->GetRows().push_back(row);
  }
}

void CArticlePageManager::CountRows() {
  if (Pages.empty()) {
    RowCount = 0;
  } else if (PageSize == -1 || Pages.size() == 1) {
    RowCount = static_cast<int>(Pages.front()->GetRows().size());
  } else {
    // Every page but the last is full: 60 rows at 25 give 10 + 2 * 25 = 60.
    RowCount = static_cast<int>(Pages.back()->GetRows().size()) + static_cast<int>(Pages.size() - 1) * PageSize;
  }
}

// ---- paging ----

CArticlePage* CArticlePageManager::GetCurrentPage() {
  return PageIndex >= 0 && PageIndex < GetPageCount() ? Pages[static_cast<std::size_t>(PageIndex)].get() : nullptr;
}

bool CArticlePageManager::FirstPage() {
  // The return value tells whether there is a page to show; NextPage and PreviousPage tell whether
  // the page changed.
  PageIndex = 0;
  return !Pages.empty();
}

bool CArticlePageManager::LastPage() {
  PageIndex = std::max(0, GetPageCount() - 1);
  return !Pages.empty();
}

bool CArticlePageManager::NextPage() {
  if (IsLastPage()) return false;
  ++PageIndex;
  return true;
}

bool CArticlePageManager::PreviousPage() {
  if (IsFirstPage()) return false;
  --PageIndex;
  return true;
}

bool CArticlePageManager::IsFirstPage() const { return Pages.empty() || PageIndex <= 0; }

bool CArticlePageManager::IsLastPage() const { return Pages.empty() || PageIndex >= GetPageCount() - 1; }

int CArticlePageManager::GetPageNumber() const { return Pages.empty() ? 0 : PageIndex + 1; }

// ---- pictures ----

wxBitmap CArticlePageManager::LoadPicture(const std::wstring& path, int width, int height) {
  CVepImageUtil images;
  return images.LoadImageAsBitmap(path, width, height);
}

// Keeps empty results too, so a name without a path is not looked up again until Clear. The kind
// belongs to the key because the folder depends on it. The reference holds until Clear.
const std::wstring& CArticlePageManager::Resolve(int kind, const std::wstring& name) {
  const auto key = std::make_pair(kind, name);
  auto found = Resolved.find(key);
  if (found == Resolved.end()) found = Resolved.emplace(key, ResolvePreviewPicture(GUIHelper, kind, name)).first;
  return found->second;
}

// Returns the picture's index in the list, or 0, the fallback's place, when the picture cannot be
// read. The fallback must therefore be added first.
int CArticlePageManager::AddPicture(const std::wstring& path, int width, int height, wxImageList& list) {
  // A page change shows mostly pictures read before (the same fallback on every page, pictures shared
  // by many articles, a page seen at the other size): those are taken as they were made, while the
  // file has not changed.
  std::error_code error;
  const std::filesystem::path file = FilePath(path);
  const auto time = std::filesystem::last_write_time(file, error);
  // Asking for the size after a failed time query could clear the error, so it is left out then.
  const std::uintmax_t size = error ? 0 : std::filesystem::file_size(file, error);
  const auto key = std::make_tuple(path, width, height);
  auto kept = Pictures.find(key);
  if (error || kept == Pictures.end() || kept->second.time != time || kept->second.size != size) {
    wxBitmap bitmap = LoadPicture(path, width, height);
    if (bitmap.IsOk()) {
      // The image list's own way of adding with a mask colour converts the bitmap each time.
      wxImage image = bitmap.ConvertToImage();
      image.SetMaskColour(kTransparent.Red(), kTransparent.Green(), kTransparent.Blue());
      bitmap = wxBitmap(image);
    }
    // Without time and size a later change could not be noticed, so such a picture is used once
    // and not kept.
    if (error) return bitmap.IsOk() ? list.Add(bitmap) : 0;
    // A full store is emptied as a whole, and only for a new key, as replacing a changed picture
    // does not make it grow. The iterator is invalid after the clear and is set again right below.
    if (kept == Pictures.end() && Pictures.size() >= kMaxPictures) Pictures.clear();
    // A bitmap that failed to load is kept as well, so an unreadable file is not tried again for
    // each page while it stays the same.
    kept = Pictures.insert_or_assign(key, KeptPicture{bitmap, time, size}).first;
  }
  return kept->second.bitmap.IsOk() ? list.Add(kept->second.bitmap) : 0;
}

void CArticlePageManager::BuildPictures(bool small) {
  CArticlePage* page = GetCurrentPage();
  if (page == nullptr || page->IsBuilt(small)) return;
  const bool groups = DisplayMode == SubGroups;
  const int kind = groups ? 1 : 0;
  const int rows = static_cast<int>(page->GetRows().size());
  if (Progress != nullptr) {
    Progress->Start();
    Progress->SetLower(0);
    Progress->SetUpper(100);
    // One step for the fallback and one per row: 24 rows give 25 steps of 4.
    Progress->SetStep(100.0f / static_cast<float>(rows + 1));
    Progress->SetCaption(GUIHelper != nullptr ? GUIHelper->GetText(L"Text_BuildThumbnails") : std::wstring());
  }
  const int width = small ? SmallWidth : groups ? GroupWidth : LargeWidth;
  const int height = small ? SmallHeight : groups ? GroupHeight : LargeHeight;
  wxImageList& list = page->GetImageList(small);
  list.RemoveAll();
  list.Create(std::max(1, width), std::max(1, height), true, 0);

  const std::wstring fallback = small && !groups ? L"empty_vsm.png" : groups ? L"empty.png" : L"empty_sm.png";
  std::wstring fallbackPath = Resolve(kind, fallback);
  if (small && !groups && !Exists(fallbackPath)) fallbackPath = Resolve(kind, L"empty.png");
  // Must come before the rows' pictures: index 0 is what rows without a picture point to.
  if (!fallbackPath.empty()) AddPicture(fallbackPath, width, height, list);
  if (list.GetImageCount() == 0) {
    // Without a fallback file image 0 is a blank picture in the transparent colour, so rows without a
    // picture of their own show nothing rather than another row's picture.
    wxBitmap blank(std::max(1, width), std::max(1, height), 24);
    {
      // The inner block ends the DC before the list reads the bitmap, as wx wants a bitmap
      // released from its DC before other use.
      wxMemoryDC dc(blank);
      dc.SetBackground(wxBrush(kTransparent));
      dc.Clear();
    }
    list.Add(blank, kTransparent);
  }
  if (Progress != nullptr) Progress->StepIt();

  wxBusyCursor wait;
  for (CArticleViewDataEntry& row : page->GetRows()) {
    std::wstring name = small ? row.smallPicture : row.largePicture;
    // A missing name for this size is replaced by the other size's picture, loaded with the width
    // and height wanted here.
    if (name.empty()) name = small ? row.largePicture : row.smallPicture;
    const std::wstring& path = Resolve(kind, name);
    int index = 0;
    // An empty name resolves to an empty path, fails Exists and leaves index 0.
    if (Exists(path)) index = AddPicture(path, width, height, list);
    (small ? row.smallPictureIndex : row.largePictureIndex) = index;
    if (Progress != nullptr) Progress->StepIt();
  }
  // Sub-group pages are never marked, so their image list is filled anew on each call, with
  // bitmaps from Pictures where those are still current.
  if (!groups) page->SetBuilt(small, true);
  if (Progress != nullptr) Progress->Finish();
}
