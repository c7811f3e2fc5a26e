// The GUI helper: data-folder layout, catalogue loading, texts, languages and prices.
#include "configurator/gui_helper/gui_helper.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "configurator/catalogue/container/articles_prices_handler.h"
#include "configurator/catalogue/container/catalogue_handlers.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/korvata_preisliste.h"
#include "configurator/catalogue/records/vep_lang_util.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/kernel_parsers.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_utils_mfc.h"
#include "platform/confined_path.h"
#include "platform/path_lookup.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"
#include "platform/write_failure.h"

namespace {

// Used only when the XML price format is on and the configuration names no price file.
constexpr const wchar_t* DefaultPriceFile = L"xml\\Vep_XML_Prices.xml";
constexpr const wchar_t* ViewerLogName = L"Viewerlog";
// Prices from a customer's price list are prices per piece of that list.
constexpr int PriceListUnit = 2;
// List prices are added under this type and ReplacePrices removes by it; if the two differed,
// prices of an earlier load would survive the next one.
constexpr int PriceType = 20;

// An empty path counts as no file, so the empty result of GetExeRelativePath for a refused name
// needs no check of its own. The error_code overload turns a failing lookup into false instead of
// an exception.
bool IsFile(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(platform::wide_to_utf8(path)), error);
}

// Why a path is no file to read, in the words the readers use: the system's reason, or "not a file".
std::string NoFileReason(const std::wstring& path) {
  struct stat info {};
  if (path.empty()) return "no file named";
  // errno is read straight after the failed stat, before another call can change it. A path that
  // exists but is a folder, for instance, gets past this line and is reported as "not a file".
  if (::stat(ToNarrow(path).c_str(), &info) != 0) return platform::system_reason(errno);
  return "not a file";
}

// Takes back the prices the previous load added, then offers the new ones; answers the articles that
// took one. Prices from the article file were never added here, so they stay and keep their precedence.
std::vector<CSharedText> ReplacePrices(CDataContainer& container, const std::vector<CSharedText>& previous,
                                       CArticlesPricesHandler::Prices&& prices) {
  // Removal has to come before Apply: afterwards it would strike the new price of any article that
  // is in both loads. Articles no longer found, or without attributes, are passed over.
  if (CArticleList* articles = container.GetArticleList()) {
    for (const CSharedText& number : previous) {
      CArticle* article = articles->FindByArtikelNr(number.Get());
      if (article != nullptr && article->GetAttributeList() != nullptr)
        article->GetAttributeList()->RemoveByKey(number.Get(), PriceType);
    }
  }
  return CArticlesPricesHandler::Apply(std::move(prices), container);
}

}  // namespace

CGUIHelper::CGUIHelper(std::filesystem::path dataFolder) : DataFolder(std::move(dataFolder)) {
  // Only an empty folder is replaced; a given one is kept as written, whether or not it exists.
  if (DataFolder.empty()) DataFolder = platform::program_folder();
  GetViewerLog();
}

// Members would otherwise go in reverse order of declaration, the settings before the container.
// The explicit resets release the container first, while the settings and the start request still
// exist.
CGUIHelper::~CGUIHelper() {
  DataContainer.reset();
  Settings.reset();
}

CVepSettings* CGUIHelper::CreateSettings() { return AdoptSettings(std::make_unique<CVepSettings>()); }

// The pointer must not be null. Adopting frees the settings kept before, so pointers handed out
// earlier by GetSettings end here.
CVepSettings* CGUIHelper::AdoptSettings(std::unique_ptr<CVepSettings> settings) {
  Settings = std::move(settings);
  Settings->SetDefaultLanguageSource(
      [](int& alone, int& withCountry) { CVepLangUtil::FromUserDefaultLanguage(alone, withCountry); });
  return Settings.get();
}

// Replaces and frees any earlier request; a pointer obtained before from GetExternalStart must not
// be used afterwards.
CGUIExternalStart* CGUIHelper::AdoptExternalStart(std::unique_ptr<CGUIExternalStart> request) {
  ExternalStart = std::move(request);
  return ExternalStart.get();
}

CGUIExternalStart* CGUIHelper::CreateExternalStart() {
  return AdoptExternalStart(std::make_unique<CGUIExternalStart>());
}

std::wstring CGUIHelper::GetExeRelativePath(const std::wstring& name) const {
  const auto confined = platform::confined_path(DataFolder, ToNarrow(name));
  return confined ? platform::utf8_to_wide(confined->string()) : std::wstring();
}

std::wstring CGUIHelper::GetPreviewFolder(int kind) const {
  switch (kind) {
    case 0:
      return ArticlePreviewFolder;
    case 1:
      return ProductgroupPreviewFolder;
    case 2:
      return CadPreviewFolder;
    default:
      return std::wstring();
  }
}

std::wstring CGUIHelper::GetCurrentDateText() const { return CVepStringUtil::GetDateText(); }

std::wstring CGUIHelper::GetText(const std::wstring& key) const {
  return DataContainer ? DataContainer->GetText(key) : std::wstring();
}

bool CGUIHelper::LoadDataContainer() {
  const std::wstring databasePath = GetExeRelativePath(DatabaseFile);
  // The mode is chosen once, when the container is made: a database file selects database mode,
  // its absence the in-memory one. A second call keeps the container but still replaces the
  // settings object.
  if (!DataContainer) DataContainer = std::make_unique<CDataContainer>(!IsFile(databasePath), databasePath);
  DataContainer->SetMasterLanguage(Language);
  const int startLanguage = GetExternalStart()->GetGuiLanguage();
  // On a first load the settings do not exist yet, so a start language reaches the container here
  // without being saved as the user's choice.
  if (startLanguage != -1) SetLanguage(startLanguage);
  CreateSettings();
  if (DataContainer->HasOpenFailed()) {
    // Without a readable catalogue there is nothing to configure; say why before the start ends.
    ShowMessage(L"The catalogue database " + databasePath + L" cannot be read.");
    return false;
  }
  return true;
}

// A false result with an empty CatalogueError means that there was no in-memory catalogue to fill;
// real file failures set the text.
bool CGUIHelper::LoadXml(const std::wstring& file, int fileType, bool languageVariant) {
  CatalogueError.clear();
  if (!DataContainer || !IsInMemoryCatalogue()) return false;
  // The language file is taken only when the caller allows it and the container reports
  // GetIsRestartNeeded. With language 7, "XML\Vep_XML_PG.xml" becomes "XML\Vep_XML_PG_7.xml"; a
  // missing variant is an error, with no return to the plain file.
  const bool variant = languageVariant && DataContainer->GetIsRestartNeeded();
  const std::wstring path = GetExeRelativePath(variant ? GetLanguageFileName(file) : file);
  if (!IsFile(path)) {
    CatalogueError = ToNarrow(path.empty() ? file : path) + ": no such file";
    return false;
  }
  CKernelParsers parsers(CatalogueHandlerTable());
  if (parsers.Parse(ToNarrow(path), DataContainer.get(), fileType, -1)) return true;
  // The start ends on this: the user learns which file, where and why.
  CatalogueError = parsers.GetError();
  return false;
}

bool CGUIHelper::LoadCommonXml() {
  if (!LoadXml(CommonFile, CKernelParsers::FILE_COMMON, false)) return false;
  // The language entries are copied once the common file has been read. LoadDataContainer must
  // have made the settings before, or nothing is copied.
  CopyLanguagesToSettings();
  return true;
}

bool CGUIHelper::LoadProductgroupsXml() { return LoadXml(ProductgroupsFile, CKernelParsers::FILE_PRODUCTGROUPS, true); }

bool CGUIHelper::LoadArticlesXml() { return LoadXml(ArticlesFile, CKernelParsers::FILE_ARTICLES, true); }

bool CGUIHelper::LoadCatalogue() {
  if (!LoadDataContainer()) return false;
  // Each file may switch the catalogue to database mode, which skips the rest.
  for (bool (CGUIHelper::*load)() :
       {&CGUIHelper::LoadCommonXml, &CGUIHelper::LoadProductgroupsXml, &CGUIHelper::LoadArticlesXml}) {
    // The mode is asked anew before each file. With a database the loop loads nothing and the
    // start still succeeds.
    if (IsInMemoryCatalogue() && !(this->*load)()) return false;
  }
  // The placements and the articles now share their numbers; the pool that let them do so is no longer needed
  // (a price file finds the numbers through the article list), and its room goes back to the heap.
  DataContainer->GetArticleNumbers().Clear();
  return true;
}

CGUIExternalStart* CGUIHelper::GetExternalStart() {
  // The request is made on first use through the virtual factory, so an edition's override is
  // reached; a call from the base constructor would not get there.
  return ExternalStart ? ExternalStart.get() : CreateExternalStart();
}

bool CGUIHelper::LoadStartOptions(const std::wstring& path) {
  CGUIExternalStart* request = GetExternalStart();
  StartOptionsError.clear();
  if (!IsFile(path)) {
    StartOptionsError = ToNarrow(path) + ": " + NoFileReason(path);
    // A missing file touches neither the request nor the flag, so this can answer true from an
    // earlier read although the error text is now set.
    return StartOptionsApplied;
  }
  // An empty reader gives false instead of being called. The result is stored before the language
  // is applied, because GetLanguage consults this flag.
  StartOptionsApplied = ReadStartOptions && ReadStartOptions(ToNarrow(path), *request, &StartOptionsError);
  if (!StartOptionsApplied) {
    if (StartOptionsError.empty()) StartOptionsError = ToNarrow(path) + ": not read";
    return false;
  }
  if (request->GetGuiLanguage() != -1) SetLanguage(request->GetGuiLanguage());
  CVepLogUtilXMLFile* viewerLog = GetViewerLog();
  // A log that cannot be written is told with the reason and left out; the request still runs.
  if (viewerLog != nullptr && !request->GetLoggingFile().empty() &&
      !viewerLog->Open(request->GetLoggingFile(), false)) {
    // errno is saved first, since converting the path and building the message could overwrite the
    // cause left by Open.
    const int cause = errno;
    ShowMessage(
        platform::write_failure_text(L"The log file", platform::wide_to_utf8(request->GetLoggingFile()), cause));
  }
  if (!request->GetLoggingLevel().empty())
    CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::ParseLevel(request->GetLoggingLevel()));
  return true;
}

// Without a container the language is only remembered; LoadDataContainer hands it on later. The
// settings are changed and saved only when both objects exist.
void CGUIHelper::SetLanguage(int language) {
  Language = language;
  if (!DataContainer) return;
  DataContainer->SetMasterLanguage(language);
  if (Settings) {
    Settings->SetLanguage(language);
    Settings->Save();
  }
}

void CGUIHelper::ApplyLanguage(int language, bool fromSettings) {
  if (language != -1) Language = language;
  if (!Settings) return;
  // Reloading comes first because SetLanguage may save the settings again. With fromSettings the
  // stored language wins even over a given one; with -1 and no fromSettings only the reload
  // happens.
  Settings->Load();
  if (fromSettings)
    SetLanguage(Settings->GetLanguage());
  else if (language != -1)
    SetLanguage(language);
}

void CGUIHelper::CopyLanguagesToSettings() {
  CLanguageEntryList* languages = DataContainer ? DataContainer->GetLanguageEntryList() : nullptr;
  if (!Settings || languages == nullptr) return;
  for (int i = 0; i < languages->GetCount(); ++i) {
    if (const CLanguageEntry* entry = languages->GetAt(i))
      Settings->AddLanguage(CVepSettings::CVepSprachEntry(entry->Id, entry->Name, entry->IsCurrent));
  }
  // Selected after the loop, when the entries to choose from have been added.
  Settings->SelectLanguage(languages->GetLanguage());
}

int CGUIHelper::GetLanguage() const {
  // A request read only in part leaves the flag false, so its language does not count here. After
  // a whole read, a language it names also outranks a later SetLanguage.
  if (StartOptionsApplied && ExternalStart && ExternalStart->GetGuiLanguage() != -1)
    return ExternalStart->GetGuiLanguage();
  return Language;
}

bool CGUIHelper::HasBomMode() const { return DataContainer && DataContainer->GetGUIConfig()->GetBom() != 0; }

std::wstring CGUIHelper::GetApplicationTitle() const {
  return DataContainer ? DataContainer->GetApplicationTitle() : std::wstring();
}

bool CGUIHelper::LoadPricesXml() {
  CGUIConfig* config = DataContainer ? DataContainer->GetGUIConfig() : nullptr;
  if (config == nullptr || !config->GetHasPrices()) return false;
  std::wstring priceFile = config->GetPriceFile();
  bool loaded = false;
  if (config->GetPriceFormat()) {
    const std::wstring path = GetExeRelativePath(priceFile.empty() ? DefaultPriceFile : priceFile);
    CArticlesPricesHandler handler;
    handler.ShareNumbersWith(DataContainer->GetArticleList());
    // The handler holds no container: it only collects, and the prices are taken once the whole
    // file has been read.
    if (IsFile(path) && CKernelParsers::ParseWith(ToNarrow(path), handler)) {
      // The old list is read in full before the assignment replaces it with the articles priced by
      // this load.
      LoadedPriceArticles = ReplacePrices(*DataContainer, LoadedPriceArticles, handler.TakePrices());
      loaded = true;
    }
  }
  if (!loaded) {
    // The user's own choice in the settings, not catalogue data: it may lie anywhere.
    if (Settings) priceFile = Settings->GetPrices();
    std::wstring path;
    if (!priceFile.empty()) {
      // The search result is preferred; otherwise the name is joined as written. Joining an
      // absolute path with "/" yields that path alone, so a list outside the data folder can be
      // reached.
      const auto found = platform::find_path_ignoring_case(DataFolder, ToNarrow(priceFile));
      path = platform::utf8_to_wide((found ? *found : DataFolder / ToNarrow(priceFile)).string());
    }
    CKorvataPreisliste list;
    if (IsFile(path) && list.Read(path)) {
      CArticlesPricesHandler::Prices prices;
      prices.HasCurrency = prices.HasReleaseDate = true;
      prices.Currency = list.CurrencyText;
      prices.ReleaseDate = list.ReleaseDateText;
      for (const auto& [number, entry] : list.Entries) {
        // Entries lacking a number or a list price are left out.
        if (!number.empty() && !entry.LstPreis.empty())
          prices.Attributes.emplace_back(PriceType, number, entry.LstPreis, PriceListUnit);
      }
      LoadedPriceArticles = ReplacePrices(*DataContainer, LoadedPriceArticles, std::move(prices));
      loaded = true;
    }
  }
  // A failed load leaves the flag and the earlier prices as they were, because ReplacePrices runs
  // only after a successful read.
  if (loaded) PricesLoaded = true;
  return loaded;
}

std::wstring CGUIHelper::GetPreviewFileName(const std::wstring& fileName, bool fallBack) const {
  // The picture itself must exist and have a dot in its path, even with fallBack. For "chair.jpg"
  // the candidate is "chair_qnb.png".
  if (!IsFile(fileName)) return std::wstring();
  const std::size_t dot = fileName.rfind(L'.');
  if (dot == std::wstring::npos) return std::wstring();
  const std::wstring candidate = fileName.substr(0, dot) + L"_qnb.png";
  if (IsFile(candidate)) return candidate;
  return fallBack ? fileName : std::wstring();
}

std::uint32_t CGUIHelper::ParseColor(const std::wstring& text) {
  std::uint32_t colour = 0;
  std::size_t start = 0;
  for (int part = 0; part < 3; ++part) {
    std::wstring piece;
    if (start <= text.size()) {
      const std::size_t end = text.find(L';', start);
      piece = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      // After the last piece, start moves past the end, so missing parts stay empty: in "12;34" it
      // goes 0, 3, 6, and 6 exceeds the length 5.
      start = end == std::wstring::npos ? text.size() + 1 : end + 1;
    }
    int value = CVepStringUtil::ToIntW(piece);
    if (value >= 255) value = 255;
    // Each part moves up one byte: "255;128;0" gives 255 + 128 * 256 = 33023, or 0x0080FF. A part
    // of 300 was cut to 255 above, so it cannot spill into the next byte.
    colour |= (static_cast<std::uint32_t>(value) & 0xFFu) << (8 * part);
  }
  return colour;
}

std::wstring CGUIHelper::GetLanguageFileName(const std::wstring& fileName) const {
  const int language = GetLanguage();
  if (language == -1) return fileName;
  const std::size_t dot = fileName.rfind(L'.');
  if (dot == std::wstring::npos) return fileName;
  return fileName.substr(0, dot) + L"_" + std::to_wstring(language) + fileName.substr(dot);
}

void CGUIHelper::ShowMessage(const std::wstring& text) const { CVepUtilsMFC::ShowMessage(text, GetApplicationTitle()); }

bool CGUIHelper::IsInMemoryCatalogue() const { return DataContainer && DataContainer->GetDataContainerMode() == 0; }

CVepLogUtilXMLFile* CGUIHelper::GetViewerLog() const {
  CVepLogger* root = GetRootLogger();
  if (auto* found = dynamic_cast<CVepLogUtilXMLFile*>(root->FindChild(ViewerLogName))) return found;
  std::unique_ptr<CVepLogUtilBase> appender = std::make_unique<CVepLogUtilXMLFile>(ViewerLogName);
  // The raw pointer is taken before AddChild, which may empty the unique_ptr. It is returned only
  // on success; a refused appender still held here is destroyed on return.
  CVepLogUtilBase* made = appender.get();
  return root->AddChild(appender) ? static_cast<CVepLogUtilXMLFile*>(made) : nullptr;
}
