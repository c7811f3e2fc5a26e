// The configuration document: selection, model load, question list, answers and views.
#include "configurator/document/vep_viewer_doc.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "configurator/bom/bom.h"
#include "configurator/bom/bom_io_util.h"
#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_attribute_list.h"
#include "configurator/catalogue/records/article_language_attribute_list.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_language_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/document_host.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/notify_class_helper.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "platform/confined_path.h"
#include "platform/owned_folder.h"
#include "platform/path_lookup.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"

namespace {

// Keeps one kernel assembly, a copy of its question list and the bill's current group and article
// in step with the views. Selecting a group or article finds a model and selection, loads them
// into the assembly, copies the kernel's questions into CurrentList and notifies the views. An
// answer goes the other way: it is written into the copy, the whole list goes to the kernel, and
// the list read back replaces the copy. Questions are read from the copy, so a change inside the
// kernel stays unseen until CopyKernelList runs.
std::u16string Kernel(const std::wstring& text) { return platform::wide_to_utf16(text); }
std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

// Characters are lower-cased one by one, so "DETAILS" matches L"Details", while texts of different
// length never match.
bool EqualsIgnoringCase(const std::wstring& left, const wchar_t* right) {
  const std::wstring other(right);
  return left.size() == other.size() && std::equal(left.begin(), left.end(), other.begin(), [](wchar_t a, wchar_t b) {
           return std::towlower(a) == std::towlower(b);
         });
}

// What decides whether an answer changed: its value, and which choice or table row is selected.
struct AnswerState {
  // Held as an own copy, because the state taken before an edit must survive the change of the
  // item it came from.
  std::u16string Value;
  int Index;
  int Row;
  bool operator==(const AnswerState&) const = default;
};

AnswerState StateOf(const qnQuestAnswItem* item) {
  return {item->get_answer_text(false).c_str(), item->get_answer_index(), item->get_table_row()};
}

}  // namespace

CVepViewer_Doc::CVepViewer_Doc(CVepDocumentApp& app)
    : App(app),
      BomUtil(std::make_unique<qnBOMUtil>()),
      BomIO(std::make_unique<CExtBOMIOUtil>()),
      Bom(std::make_unique<CBOM>()) {
  GUIHelper = App.GetGUIHelper();
  const std::wstring startOptions = App.GetStartOptionsFile();
  if (GUIHelper != nullptr && GUIHelper->GetDataContainer() != nullptr) {
    BomUtil->SetDataContainer(GUIHelper->GetDataContainer());
    BomIO->SetDataContainer(GUIHelper->GetDataContainer());
  }
  // Unlike the GUI helper, the kernel helper is used without a null check, so the application must
  // supply one before it creates a document.
  Helper = App.GetQnHelper();
  Assembly = Helper->GetApi()->qnApiAssembly_Create();
  BomUtil->SetBOM(Bom.get());
  BomIO->SetBOM(Bom.get());
  BomUtil->SetArticleCache(App.GetArticleCache());
  // The start steps come last, when the assembly exists and the bill tools have their catalogue,
  // bill and article cache.
  if (!startOptions.empty()) {
    StartedWithStartOptions = true;
    RunStartSteps(startOptions);
  }
}

CVepViewer_Doc::~CVepViewer_Doc() {
  ReleaseStartAssembly();
  // The folder goes with everything in it.
  TemporaryFolder.reset();
}

// Creates the folder on the first call and reuses it for later names. Only the path is built, not
// the file. An empty result means the folder could not be made; since the member is set only on
// success, the next call tries again.
std::wstring CVepViewer_Doc::TemporaryFile(const std::wstring& name) {
  if (!TemporaryFolder) {
    auto folder = std::make_unique<platform::owned_folder>("document-");
    if (folder->path().empty()) return {};
    TemporaryFolder = std::move(folder);
  }
  return platform::utf8_to_wide(TemporaryFolder->path().string()) + L"/" + name;
}

bool CVepViewer_Doc::OnNewDocument() {
  BomIO->SetWithPrices(false);
  ReapplyLanguage();
  RefreshBomDisplay();
  // Must follow ReapplyLanguage, which replaces CurrentList with the kernel's list and would
  // overwrite the start list.
  if (StartedWithStartOptions) CurrentList = InitialList;
  return true;
}

void CVepViewer_Doc::AddView(CVepDocumentView* view) {
  // Null is kept out because UpdateAllViews calls through each pointer unchecked, and a view
  // listed twice would get each update twice.
  if (view != nullptr && std::find(Views.begin(), Views.end(), view) == Views.end()) Views.push_back(view);
}

void CVepViewer_Doc::RemoveView(CVepDocumentView* view) { std::erase(Views, view); }

CVepDocumentView* CVepViewer_Doc::FindArticleView() const { return FindView(CVepDocumentView::ArticleView); }

CVepDocumentView* CVepViewer_Doc::FindConfigView() const { return FindView(CVepDocumentView::ConfigView); }

// The loop runs to the end on purpose of its result: with several views of one kind the one added
// last is returned, and null when there is none.
CVepDocumentView* CVepViewer_Doc::FindView(int kind) const {
  CVepDocumentView* found = nullptr;
  for (CVepDocumentView* view : Views) {
    if (view->GetViewKind() == kind) found = view;
  }
  return found;
}

// Views are called in the order they were added. The record may be null, as it is from
// ReapplyLanguage.
void CVepViewer_Doc::UpdateAllViews(int hint, const CNotifyClassHelper* record) {
  // A view may close itself while it updates: walk a copy.
  const std::vector<CVepDocumentView*> views = Views;
  for (CVepDocumentView* view : views) view->OnDocumentUpdate(hint, record);
}

std::intptr_t CVepViewer_Doc::GetScene() const { return Helper->GetApi()->qnApiAssembly_GetScene(Assembly); }

qnQuestAnswList* CVepViewer_Doc::GetKernelQuestAnswList() const {
  return Helper->GetApi()->qnApiAssembly_GetQuestAnswList(Assembly);
}

bool CVepViewer_Doc::GetQuestion(int index, qnQuestAnswItem& out) const { return CurrentList.get_item(index, out); }

// When the kernel has no list, CurrentList keeps its former questions and false tells the caller
// so.
bool CVepViewer_Doc::CopyKernelList() {
  const qnQuestAnswList* list = GetKernelQuestAnswList();
  if (list == nullptr) return false;
  CurrentList = *list;
  return true;
}

// False covers three cases: no question at that index, an answer that changes nothing, and no list
// from the kernel afterwards. The valueIndex does not take part in setting the answer; it is only
// passed on to the views.
bool CVepViewer_Doc::SetAnswer(const std::wstring& answer, int valueIndex, int questionIndex) {
  const CVepWaitCursor wait(App);
  const qnQuestAnswItem* item = CurrentList.item_at(questionIndex);
  if (item == nullptr) return false;
  const AnswerState before = StateOf(item);
  CurrentList.set_answer(questionIndex, Kernel(answer).c_str(), false);
  // Compared after the write, so the list itself decides what the text amounts to. If value,
  // choice and row are the same as before, the kernel is not called and no view is refreshed.
  if (StateOf(CurrentList.item_at(questionIndex)) == before) return false;
  Helper->GetApi()->qnApiAssembly_SetQuestAnswList(Assembly, &CurrentList);
  if (!CopyKernelList()) return false;
  CNotifyClassHelper record;
  // The record has the question first, the reverse of the parameter order: SetAnswer(L"40", 2, 5)
  // sends m_first 5 and m_second 2.
  record.m_first = questionIndex;
  record.m_second = valueIndex;
  record.m_text = answer;
  record.m_flag = true;
  UpdateAllViews(HintChanged, &record);
  return true;
}

bool CVepViewer_Doc::SetQuestAnswList(const qnQuestAnswList* list) {
  const bool result = Helper->GetApi()->qnApiAssembly_SetQuestAnswList(Assembly, list);
  // Copied back whatever the result, so that CurrentList follows the assembly even after a
  // refusal. The views are not notified here.
  CopyKernelList();
  return result;
}

// Each answer is followed by a bar, the last one too: "40" and "steel" give "40|steel|". An empty
// list gives an empty text.
std::wstring CVepViewer_Doc::GetAnswersText(bool) const {
  std::wstring text;
  for (int index = 0; index < CurrentList.size(); ++index) {
    text += Wide(CurrentList.item_at(index)->get_answer_text(true));
    text += L'|';
  }
  const auto first = std::find_if_not(text.begin(), text.end(), [](wchar_t ch) { return std::iswspace(ch); });
  const auto last = std::find_if_not(text.rbegin(), text.rend(), [](wchar_t ch) { return std::iswspace(ch); });
  // Needed before the range is built: with nothing but blanks, first is the end and last.base()
  // the beginning, which is no valid range.
  if (first == text.end()) return {};
  return std::wstring(first, last.base());
}

void CVepViewer_Doc::SetDetailLevel(int level, bool refresh) {
  // Stored before the test for 0, because LoadModel applies the stored level to each model it
  // loads. Level 0 leaves the answers as they are.
  DetailLevel = level;
  if (level == 0) return;
  const CVepWaitCursor wait(App);
  const std::u16string text = Kernel(std::to_wstring(level));
  for (int index = 0; index < CurrentList.size(); ++index) {
    // There is no break, so every question with this text gets the level, written as decimal text:
    // 3 becomes "3".
    if (EqualsIgnoringCase(Wide(CurrentList.item_at(index)->get_question_text(true)), L"Details")) {
      CurrentList.set_answer(index, text.c_str(), false);
    }
  }
  qnlab::qnApi* api = Helper->GetApi();
  api->qnApiAssembly_SetQuestAnswList(Assembly, &CurrentList);
  if (refresh && api->qnApiAssembly_GetQuestAnswList(Assembly) != nullptr && App.GetMainWindow() != nullptr) {
    App.GetMainWindow()->RefreshPreviews();
  }
}

// An empty result means that there is no CAD folder or that the model name was refused as a path
// inside it.
std::wstring CVepViewer_Doc::ModelFile(const std::wstring& model) const {
  const std::filesystem::path data = GUIHelper != nullptr ? GUIHelper->GetDataFolder() : platform::program_folder();
  const auto cad = platform::find_path_ignoring_case(data, "CAD");
  if (!cad) return {};
  const auto file = platform::confined_path(*cad, platform::wide_to_utf8(model));
  return file ? platform::utf8_to_wide(file->string()) : std::wstring();
}

void CVepViewer_Doc::ClearAndSetLanguage() {
  // A negative number stands for no assembly, so there is nothing to clear.
  if (Assembly > -1) Helper->GetApi()->qnApiAssembly_Clear(Assembly);
  if (GUIHelper != nullptr) Helper->SetLanguage(GUIHelper->GetLanguage(), Assembly);
}

bool CVepViewer_Doc::LoadModel(const std::wstring& model, const std::wstring& selection, bool notify) {
  ClearAndSetLanguage();
  // An empty name still ends with a cleared assembly, but ModelName, SelectionName and CurrentList
  // stay as they were.
  if (model.empty()) return false;
  ModelName = model;
  SelectionName = selection;
  ClearAndSetLanguage();
  // A model name from the catalogue or a start request never leaves the catalogue's CAD folder.
  const std::wstring file = ModelFile(model);
  if (file.empty()) {
    GetRootLogger()->Error(L"Model file refused: --" + model + L"--");
    return false;
  }
  if (Helper->GetApi()->qnApiAssembly_AddProduct(Assembly, file.c_str(), selection.c_str()) < 0) return false;
  if (!CopyKernelList()) return false;
  // A freshly added product does not have the stored detail level yet. It is set before the views
  // are told, and without a preview refresh of its own.
  SetDetailLevel(DetailLevel, false);
  if (notify) {
    const CNotifyClassHelper record;
    UpdateAllViews(HintReload, &record);
  }
  return true;
}

std::wstring CVepViewer_Doc::GetTitleText() const {
  return GUIHelper != nullptr ? GUIHelper->GetApplicationTitle() : std::wstring();
}

void CVepViewer_Doc::ReapplyLanguage() {
  if (GUIHelper == nullptr) return;
  Helper->SetLanguage(GUIHelper->GetLanguage(), Assembly);
  // The list is copied after the language is set, so that CurrentList takes over what the kernel
  // then holds.
  CopyKernelList();
  UpdateAllViews(HintChanged, nullptr);
}

CProductgroup* CVepViewer_Doc::GetCurrentProductgroup() const { return BomUtil->GetProductgroup(); }

// Empty when no article is current, which SelectGroup and SelectPlacedArticle use to see whether
// SelectArticle found its number.
std::wstring CVepViewer_Doc::GetCurrentArticleNumber() const {
  const CArticle* article = BomUtil->GetArticle();
  return article != nullptr ? article->GetArtikelNr() : std::wstring();
}

void CVepViewer_Doc::SelectProductgroup(CProductgroup* group, bool notify) { SelectGroup(group, L"", false, notify); }

void CVepViewer_Doc::SelectProductgroupFromList(CProductgroup* group, const std::wstring& articleNumber, bool notify) {
  SelectGroup(group, articleNumber, true, notify);
}

// Takes one of two ways: a group with placements selects an article, which brings its own model;
// otherwise the group's language entry names the model directly. Without an entry for the current
// language the group still becomes current, but no model loads and the current article stays.
void CVepViewer_Doc::SelectGroup(CProductgroup* group, const std::wstring& articleNumber, bool fromList, bool notify) {
  if (group == nullptr || GUIHelper == nullptr) return;
  // The questions of the group left go before the group's article (or model) loads; the view is filled
  // again at the end with what loaded, so that it never stays empty while a model is there.
  if (notify) {
    if (CVepDocumentView* view = FindConfigView()) view->ClearQuestions();
  }
  BomUtil->SetProductgroup(group);
  bool showArticleList = !group->GetKind();
  bool loaded = false;
  CProductgroupLanguageList* languages = group->GetLanguageList();
  CProductgroupLanguage* entry =
      languages != nullptr ? languages->FindBySprache(GUIHelper->GetLanguage(), group->GetPgId()) : nullptr;
  if (entry != nullptr) {
    std::wstring article = articleNumber;
    // Chosen from the bill's list, a group's placements count even when the group shows no articles.
    CProductgroupArtikelEntryList* placements = entry->GetArtikelEntryList();
    if (placements != nullptr && (fromList || group->HasArticles())) {
      showArticleList = true;
      // Without a requested number the first placement is taken.
      if (article.empty() && placements->GetAt(0) != nullptr) article = placements->GetAt(0)->GetArtikelNr();
    } else {
      loaded = LoadModel(entry->GetTrelvaneModel(), entry->GetTrelvaneParameter(), notify);
    }
    // If the group's own model was loaded above and no number was given, this only resets the
    // current article; the empty number returns before any model is touched.
    SelectArticle(article, true);
    // An article counts as loaded once SelectArticle has found it in the catalogue.
    loaded = loaded || (!article.empty() && !GetCurrentArticleNumber().empty());
    if (App.GetMainWindow() != nullptr) App.GetMainWindow()->ShowArticleList(showArticleList);
  }
  if (notify) {
    if (CVepDocumentView* view = FindArticleView()) view->ShowProductGroup(group);
    if (loaded && App.GetMainWindow() != nullptr) App.GetMainWindow()->RefreshConfigView(0);
  }
}

void CVepViewer_Doc::SelectArticle(const std::wstring& articleNumber, bool resetReconfigure) {
  if (articleNumber.empty()) {
    BomUtil->SetArticle(nullptr);
    return;
  }
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || container->GetArticleList() == nullptr) return;
  CArticle* article = container->GetArticleList()->FindByArtikelNr(articleNumber);
  // Set even when the number is unknown: the current article then becomes null instead of staying
  // on the previous one.
  BomUtil->SetArticle(article);
  if (article == nullptr) return;
  if (resetReconfigure) Bom->SetEditMode(0);
  std::wstring model;
  std::wstring selection;
  // The result can be ignored: without a model both strings stay empty, and LoadModel then clears
  // the assembly and returns.
  ArticleModel(*article, model, selection);
  LoadModel(model, selection, true);
  if (CVepDocumentView* view = FindArticleView()) view->SetPageManagerValue(1);
}

void CVepViewer_Doc::SelectPlacedArticle(const std::wstring& articleNumber) {
  SelectArticle(articleNumber, true);
  if (GetCurrentArticleNumber().empty()) return;
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  CProductgroupList* groups = container != nullptr ? container->GetProductgroupList() : nullptr;
  // The group is set directly, not through SelectGroup, which would select an article again. If no
  // group places the article, the current group stays.
  if (CProductgroup* group = groups != nullptr ? groups->FindFirstPlacing(articleNumber) : nullptr)
    BomUtil->SetProductgroup(group);
}

bool CVepViewer_Doc::ArticleModel(CArticle& article, std::wstring& model, std::wstring& selection) const {
  const CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  const std::wstring& number = article.GetArtikelNr();
  // Attribute type 1 is the model, type 2 the selection (in the master language, else the plain one).
  std::wstring chosenModel;
  std::wstring chosenSelection;
  if (CArticleLanguageAttributeList* texts = article.GetLanguageAttributeList(); texts != nullptr && container) {
    if (const auto* attribute = texts->FindByKey(number, 2, container->GetMasterLanguage())) {
      chosenSelection = attribute->GetWert();
    }
  }
  if (CArticleAttributeList* values = article.GetAttributeList()) {
    // The plain attribute also steps in when the master language has an entry with an empty value.
    if (chosenSelection.empty()) {
      if (const auto* attribute = values->FindByKey(number, 2)) chosenSelection = attribute->GetWert();
    }
    if (const auto* attribute = values->FindByKey(number, 1)) chosenModel = attribute->GetWert();
  }
  // The outputs are written only when there is a model; a selection alone is dropped and the
  // caller's strings stay untouched.
  if (chosenModel.empty()) return false;
  model = chosenModel;
  selection = chosenSelection;
  return true;
}

// Returns the position counted from 1, so that 0 can mean no such question: a match at index 2
// gives 3. Only the question's presence counts; its answer is not read.
int CVepViewer_Doc::IsInternalParametersOn() const {
  for (int index = 0; index < CurrentList.size(); ++index) {
    if (EqualsIgnoringCase(Wide(CurrentList.item_at(index)->get_question_text(true)), L"InternalParameters")) {
      return index + 1;
    }
  }
  return 0;
}
