// The configuration document: the one kernel assembly, the product group, article, model and selection
// loaded into it, the question list with the current answers, the detail level, and the bill of materials
// with its generator and files. Every change of the configuration goes through it: the document sets an
// answer in its list, pushes the list to the kernel library, copies the library's list back and notifies
// its views. Saved configurations (".vco") and the bill's outputs are its commands too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/scene/qn_quest_answ_list.h"

class CArticle;
class CBOM;
class CExtBOMIOUtil;
class CGUIExternalStart;
class CGUIHelper;
class CNotifyClassHelper;
class CProductgroup;
class CVepDocumentApp;
class CVepDocumentFrame;
class CVepDocumentView;
class CVepAssemblerModelEntry;
class qnBOMUtil;
class qnHelper;
class qnQuestAnswItem;
namespace platform {
class owned_folder;
}

class CVepViewer_Doc {
 public:
  // Hint codes sent to the views.
  enum Hint { HintReload = 0, HintChanged = 1 };
  static constexpr const wchar_t* kImpossibleName = L"This should be an impossible value!";

  // Creates the assembly, the generator, the bill file input/output and the bill; takes the
  // application's helpers, which outlive the document.
  explicit CVepViewer_Doc(CVepDocumentApp& app);
  virtual ~CVepViewer_Doc();
  CVepViewer_Doc(const CVepViewer_Doc&) = delete;
  CVepViewer_Doc& operator=(const CVepViewer_Doc&) = delete;

  // The framework's new-document step.
  virtual bool OnNewDocument();

  // Views
  void AddView(CVepDocumentView* view);
  void RemoveView(CVepDocumentView* view);
  // The last view of that kind; null when none.
  CVepDocumentView* FindArticleView() const;
  CVepDocumentView* FindConfigView() const;
  // Every view, in order; record may be null.
  void UpdateAllViews(int hint, const CNotifyClassHelper* record);

  // Kernel access
  int GetAssembly() const { return Assembly; }
  // The assembly's scene, an address; 0 when none.
  std::intptr_t GetScene() const;
  qnQuestAnswList* GetKernelQuestAnswList() const;

  // Question list
  int GetQuestionCount() const { return CurrentList.size(); }
  bool GetQuestion(int index, qnQuestAnswItem& out) const;
  // The answer change of the configuration view: set, pushed, read back, views notified. False when the
  // answer did not change or the library gave no list back.
  bool SetAnswer(const std::wstring& answer, int valueIndex, int questionIndex);
  bool SetQuestAnswList(const qnQuestAnswList* list);
  // Each current answer's display text and "|", the whole trimmed at both ends.
  std::wstring GetAnswersText(bool unused = false) const;
  void SetDetailLevel(int level, bool refresh);
  int GetDetailLevel() const { return DetailLevel; }
  const qnQuestAnswList& GetCurrentList() const { return CurrentList; }
  qnQuestAnswList& GetInitialList() { return InitialList; }

  // Selection and model
  void SelectProductgroup(CProductgroup* group, bool notify);
  void SelectProductgroupFromList(CProductgroup* group, const std::wstring& articleNumber, bool notify);
  void SelectArticle(const std::wstring& articleNumber, bool resetReconfigure);
  // Makes the article current with the group that stands for it, as a pick from that group does: the
  // configuration view shows questions and the bill takes entries only under a current group. The current
  // group stays when no group places the article. For an article found without its group (a search, a
  // start request).
  void SelectPlacedArticle(const std::wstring& articleNumber);
  bool LoadModel(const std::wstring& model, const std::wstring& selection, bool notify);
  CProductgroup* GetCurrentProductgroup() const;
  std::wstring GetCurrentArticleNumber() const;
  std::wstring GetModelName() const { return ModelName; }
  std::wstring GetSelectionName() const { return SelectionName; }
  void ReapplyLanguage();

  // Configuration-view values
  int GetConfigViewValue() const { return ConfigViewValue; }
  void SetConfigViewValue(int value) { ConfigViewValue = value; }
  int GetConfigViewValue2() const { return ConfigViewValue2; }
  void SetConfigViewValue2(int value) { ConfigViewValue2 = value; }
  bool HasExternalStart() const { return StartedWithStartOptions; }

  // Saved configurations
  void SaveConfiguration();
  bool OnUpdateSaveConfiguration() const { return ConfigViewValue2 != 0; }
  bool SaveConfigurationTo(std::wstring& path);
  // One line "<group id>, <answers>\n"; ".vco" appended to a path that holds it nowhere.
  bool WriteConfigurationFile(int groupId, const std::wstring& answers, std::wstring& path);
  void OnOpenConfiguration();
  // Reads a configuration file: false when it cannot be read or its line is too long.
  static bool ReadConfigurationFile(const std::wstring& path, int& groupId, std::wstring& answers);
  bool ApplyAnswersText(const std::wstring& answers, bool notify);

  // Bill of materials
  CBOM* GetBom() const { return Bom.get(); }
  qnBOMUtil* GetBomUtil() const { return BomUtil.get(); }
  CExtBOMIOUtil* GetBomIO() const { return BomIO.get(); }
  void RefreshBomDisplay();
  void AddToBom(int quantity);
  // A PNG of the scene in the document's temporary folder, kept until the document goes; empty on failure.
  std::wstring WritePreviewPng(std::intptr_t scene);
  const std::vector<std::wstring>& GetTemporaryPictures() const { return TemporaryPictures; }
  int IsInternalParametersOn() const;

  // The bill's list commands; mode 0 (no bill) leaves open and save without effect, mode 4 (the bill is
  // a saved configuration) makes them the configuration commands.
  void OnListNew();
  void OnFileOpen();
  void OnListSave();
  void OnListSaveAs();
  void OnAddToBom();
  void SaveList();
  void SaveListAs();
  void OpenList();
  void AppendList();
  void DeleteList();
  void OnExportBomAsText();
  void ShowListAsText();
  void OnExportVaroletBom();
  bool PrintBom(const std::wstring& mode);
  // A picture for every top-level entry that has none (reference-group entries aside).
  void CreateBomPreviewImages();
  void RefreshBomArticleData();
  int GetBomMode() const;
  // Whether the bill holds entries that were changed since it was last saved or opened as a bill file (a
  // bill that is a saved configuration, mode 4, or no bill, mode 0, never counts).
  bool HasUnsavedBom();

  // Hands the current article and its answers to the customer's calculation program the catalogue names;
  // the program is started and not waited for.
  void OnLumoProducts();

  // Start request: "create" runs the batch and nothing else; a model or assembly start builds the
  // request's assembly; an article or product-group start selects it and sets the requested answers,
  // leaving a readable text in the request when the library did not keep them. Nothing for null.
  void ApplyExternalStart(CGUIExternalStart* request);

  // The application's title in the current language, composed when it is asked for: the language may be
  // settled (by the settings or a start request) only after the document was made.
  std::wstring GetTitleText() const;
  const std::wstring& GetPathName() const { return PathName; }

 protected:
  CVepDocumentApp& GetApp() const { return App; }
  CGUIHelper* GetGUIHelper() const { return GUIHelper; }

 private:
  CVepDocumentView* FindView(int kind) const;
  // The model file below the catalogue's CAD folder; empty when the name would leave it.
  std::wstring ModelFile(const std::wstring& model) const;
  void ClearAndSetLanguage();
  // Current list := a copy of the library's; false when the library gives none.
  bool CopyKernelList();
  void SelectGroup(CProductgroup* group, const std::wstring& articleNumber, bool fromList, bool notify);
  // The article's model (attribute type 1) and selection (type 2); false, changing nothing, without a model.
  bool ArticleModel(CArticle& article, std::wstring& model, std::wstring& selection) const;
  bool GetShowPrices() const;
  // A GUI text shown under the document's title, with the suffix after it; the user's answer.
  int Message(const wchar_t* key, int buttons, const std::wstring& suffix = L"");
  std::wstring ListFilter(const wchar_t* pattern) const;
  // Saves the bill in a format; a failure is logged and its errno kept in WriteError.
  bool SaveBom(const char* format, const std::wstring& path);
  // Says which file could not be written and the system's reason, on standard error and in a box under
  // the application's title with those buttons; the user's answer.
  int ReportWriteFailure(const std::wstring& what, const std::wstring& path, int error, int buttons);
  // A file name in the document's temporary folder; empty when the folder cannot be made.
  std::wstring TemporaryFile(const std::wstring& name);
  // Whether Save and Save As work on bill files (prices then set for the file); in mode 4 they save the
  // configuration instead.
  bool ListCommandApplies();
  // Asks for a bill file and saves it as vepxml: the path written, empty when cancelled or failed.
  std::wstring SaveListToChosenFile(bool refreshHeader);
  // Asks for a bill file and loads or appends it.
  bool ReadListFile(bool append);

  // Start request: read at construction, the bill emptied when asked, then applied.
  void RunStartSteps(const std::wstring& startOptions);
  void ApplyModelStart(CGUIExternalStart& request);
  // The assembly a model start built through the document's kernel client goes while that client is
  // still there: the request outlives the client.
  void ReleaseStartAssembly();
  void ApplyArticleStart(CGUIExternalStart& request);
  void ApplyProductgroupStart(CGUIExternalStart& request);
  // Switches the assembly to the entry's language when it has one other than the GUI's; true then.
  bool SwitchToEntryLanguage(const CVepAssemblerModelEntry& entry);
  // Hands the entry's answers over by position; whether to check them depends on the library's result.
  void ApplyStartAnswers(CGUIExternalStart& request, const CVepAssemblerModelEntry& entry, bool switched,
                         bool analyseWhenTaken, bool analyseWhenRefused);
  void ApplyStartAnswersByName(const CVepAssemblerModelEntry& entry, bool switched);

  CVepDocumentApp& App;
  CGUIHelper* GUIHelper = nullptr;
  qnQuestAnswList CurrentList;
  qnQuestAnswList InitialList;
  std::wstring ModelName = kImpossibleName;
  std::wstring SelectionName = kImpossibleName;
  int ConfigViewValue = 0;
  int ConfigViewValue2 = 0;
  int DetailLevel = 1;
  bool StartedWithStartOptions = false;
  bool StartAssemblyBuilt = false;
  std::unique_ptr<qnBOMUtil> BomUtil;
  std::unique_ptr<CExtBOMIOUtil> BomIO;
  int Assembly = -1;
  std::vector<std::wstring> TemporaryPictures;
  // The document's own folder inside the user's private temporary folder, made when a file first needs it
  // and removed with everything in it when the document goes (at the latest when the program ends; after
  // an end by a signal or a crash, at the next start).
  std::unique_ptr<platform::owned_folder> TemporaryFolder;
  std::unique_ptr<CBOM> Bom;
  qnHelper* Helper = nullptr;
  std::vector<CVepDocumentView*> Views;
  std::wstring PathName;
  // The bill's entries as last saved or opened (their vepxml text); empty for none.
  std::string SavedBomEntries;
  // The errno of the last bill file that could not be written.
  int WriteError = 0;
  std::string BomEntriesText();
};
