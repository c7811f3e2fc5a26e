// The application's helper object, one per process: the layout of the data folder, the catalogue
// container it creates, loads and owns, translated "Text_" GUI texts, the user settings, the start
// request, the "Viewerlog" appender of the application log, and prices from the price file or a
// customer's price list. Windows reach all of these through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/records/shared_text.h"
#include "configurator/services/ui_text_host.h"

class CDataContainer;
class CGUIExternalStart;
class CVepLogUtilXMLFile;
class CVepSettings;

class CGUIHelper : public CVepUiTextHost {
 public:
  // The data folder holds "DB", "XML" and "Previews"; empty means the program's own folder.
  explicit CGUIHelper(std::filesystem::path dataFolder = {});
  CGUIHelper(const CGUIHelper&) = delete;
  CGUIHelper& operator=(const CGUIHelper&) = delete;

  // Creates the settings object and keeps it; an edition's helper makes its own kind.
  virtual CVepSettings* CreateSettings();
  virtual ~CGUIHelper();
  // Creates the start request and keeps it; an edition's helper makes one with an assembler.
  virtual CGUIExternalStart* CreateExternalStart();

  const std::filesystem::path& GetDataFolder() const { return DataFolder; }
  // The name below the data folder, "\" or "/" separated and found without regard to case; where no
  // such file exists, the joined path as written. Names come from catalogue data: empty for an absolute
  // name, one with "..", or one that leads out of the data folder through a link.
  std::wstring GetExeRelativePath(const std::wstring& name) const;
  // 0 article pictures, 1 product-group pictures, 2 CAD previews; empty for any other kind.
  std::wstring GetPreviewFolder(int kind) const;
  // Today as "dd.mm.yyyy".
  std::wstring GetCurrentDateText() const;
  // The key's text in the current language; empty without a container or for an unknown key.
  std::wstring GetText(const std::wstring& key) const override;

  // Creates the container: over the database when "DB\viewer.dat" exists, else in memory for the
  // three XML files. False, after a message, when the database cannot be read.
  bool LoadDataContainer();
  // Each reads its file into an in-memory container; false without one, for a database container, for
  // a missing file or a failed read.
  bool LoadCommonXml();
  bool LoadProductgroupsXml();
  bool LoadArticlesXml();
  // Why the last of those three failed: the file, and for a file that is not well-formed the line, the
  // column and the parser's reason ("<file>:<line>:<column>: <reason>"); empty after a success.
  const std::string& GetCatalogueError() const { return CatalogueError; }
  // The start-up order: the container, then the three files while the catalogue is held in memory.
  // False as soon as one step fails; the start ends then.
  bool LoadCatalogue();

  CGUIExternalStart* GetExternalStart();
  // Reads a start-options file (UTF-8 path) into the request: true when the whole file was read; else the
  // reason, when given, says why ("<file>:<line>:<column>: <reason>"). The reader lies above the helper (with
  // the batch generation), so the program hands it in.
  using StartOptionsReader =
      std::function<bool(const std::string& path, CGUIExternalStart& request, std::string* reason)>;
  void SetStartOptionsReader(StartOptionsReader reader) { ReadStartOptions = std::move(reader); }
  // Reads the file when it exists (without a reader it counts as unreadable) and keeps the result as
  // HasStartOptions; a missing file keeps the earlier result. After a read the request's GUI language
  // becomes the helper's, a log file is opened anew for the "Viewerlog" appender and a log level sets
  // the process-wide minimum level.
  bool LoadStartOptions(const std::wstring& path);
  // Why the last LoadStartOptions did not read its whole file, naming the file ("<file>: No such file or
  // directory", or the reader's reason); empty after a whole read.
  const std::string& GetStartOptionsError() const { return StartOptionsError; }
  CDataContainer* GetDataContainer() const { return DataContainer.get(); }
  CVepSettings* GetSettings() const override { return Settings.get(); }

  // The user's GUI language: handed to the catalogue and saved in the settings.
  void SetLanguage(int language);
  // Reloads the settings, then applies their language or the given one.
  void ApplyLanguage(int language, bool fromSettings);
  void CopyLanguagesToSettings();
  // The start request's language when start options were applied and name one, else the user's.
  int GetLanguage() const;

  bool HasBomMode() const;
  std::wstring GetApplicationTitle() const;

  // Prices from the price XML file, or from the customer price list of the settings when the catalogue
  // uses that format or the XML file cannot be read. A file is taken whole or not at all; a new load
  // first takes back the prices of the previous one, while prices from the article file always stay.
  bool LoadPricesXml();
  bool GetShowPrices() const { return PricesLoaded; }
  void SetShowPrices(bool show) { PricesLoaded = show; }

  // The "_qnb.png" preview beside a picture file; with fallBack the picture itself when there is none.
  std::wstring GetPreviewFileName(const std::wstring& fileName, bool fallBack) const;
  // "r;g;b" as a colour value with red in the low byte; parts above 255 count as 255.
  static std::uint32_t ParseColor(const std::wstring& text);
  // The file name with "_<language>" before its last ".", so catalogues can ship one file per language.
  std::wstring GetLanguageFileName(const std::wstring& fileName) const;

  // Shows the text under the catalogue's application title through CVepUtilsMFC::ShowMessage.
  void ShowMessage(const std::wstring& text) const;
  // Call only once the container exists.
  bool IsInMemoryCatalogue() const;
  bool HasStartOptions() const { return StartOptionsApplied; }
  // The "Viewerlog" appender below the root logger, made there when missing; none when refused.
  CVepLogUtilXMLFile* GetViewerLog() const;

 protected:
  // For an edition's helper: the helper keeps what its factories made.
  CVepSettings* AdoptSettings(std::unique_ptr<CVepSettings> settings);
  CGUIExternalStart* AdoptExternalStart(std::unique_ptr<CGUIExternalStart> request);

 private:
  bool LoadXml(const std::wstring& file, int fileType, bool languageVariant);

  std::filesystem::path DataFolder;
  std::unique_ptr<CDataContainer> DataContainer;
  std::unique_ptr<CVepSettings> Settings;
  int Language = -1;
  std::wstring PreviewRoot = L"Previews\\";
  bool PricesLoaded = false;
  std::wstring ArticlePreviewFolder = L"Previews\\Article\\";
  std::wstring ProductgroupPreviewFolder = L"Previews\\PG\\";
  std::wstring CadPreviewFolder = L"Previews\\CAD\\";
  std::wstring DatabaseFile = L"DB\\viewer.dat";
  std::wstring CommonFile = L"XML\\Vep_XML_allgemein.xml";
  std::wstring ProductgroupsFile = L"XML\\Vep_XML_PG.xml";
  std::wstring ArticlesFile = L"XML\\Vep_XML_Artikel.xml";
  std::unique_ptr<CGUIExternalStart> ExternalStart;
  StartOptionsReader ReadStartOptions;
  bool StartOptionsApplied = false;
  std::string StartOptionsError;
  std::string CatalogueError;
  // The articles whose price the last price load added, so the next one can take them back; their numbers
  // are the articles' own shared texts.
  std::vector<CSharedText> LoadedPriceArticles;
};
