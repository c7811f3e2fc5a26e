/*
 * Runs a create request without a user: it loads the requested article or product group into one
 * kernel assembly and then has the request's jobs written from that assembly's scene. Perform is
 * the entry and needs GuiHelper set. Articles and groups both end in LoadModel, which fills
 * Assembly and QuestionList; for an article, the start answers are then applied to these. Failures
 * are recorded on the request, and its error flag decides whether the jobs run and what Perform
 * returns.
 */
#include "configurator/output/qn_batch_gen_facade.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_attribute_list.h"
#include "configurator/catalogue/records/article_language_attribute.h"
#include "configurator/catalogue/records/article_language_attribute_list.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_artikel_entry.h"
#include "configurator/catalogue/records/productgroup_artikel_entry_list.h"
#include "configurator/catalogue/records/productgroup_language.h"
#include "configurator/catalogue/records/productgroup_language_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_assembler.h"
#include "configurator/output/qn_batch_gen_util.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/request/qn_start_answers.h"
#include "configurator/services/vep_log_util.h"
#include "kernel/scene/qn_geom_scene.h"

namespace {

constexpr int kModelAttribute = 1;
constexpr int kParameterAttribute = 2;

CVepLogger& Log() { return *GetRootLogger(); }

}  // namespace

int qnBatchGenFacade::FindErrorPosition(const std::wstring& accepted, int start, const std::wstring& expected) {
  return qnHelper::FindRejectedAnswer(accepted, start, expected);
}

qnBatchGenFacade::qnBatchGenFacade(qnlab::qnApi* api) : Helper(api) {}

qnBatchGenFacade::~qnBatchGenFacade() = default;

// The steps do not stop the run themselves: they set the request's error flag, which is read after
// the switch. A false result therefore covers a refused request (null, no GuiHelper, another
// action) as well as a failed load, rejected answers or a failed job.
bool qnBatchGenFacade::Perform(CGUIExternalStart* request) {
  if (request == nullptr || GuiHelper == nullptr) return false;
  if (request->GetAction() != CGUIExternalStart::ACTION_CREATE) return false;
  Log().Info(L"Start qnBatchGenFacade::Perform()");
  switch (request->GetStartType()) {
    case CGUIExternalStart::SM_MODEL:
    case CGUIExternalStart::SM_ASSEMBLER: {
      const std::wstring mode = request->GetStartType() == CGUIExternalStart::SM_MODEL ? L"SM_MODEL" : L"SM_ASSEMBLER";
      Log().Info(L"Start perform " + mode);
      // These two start types load nothing here; the assembler only receives the helper. The cast
      // gives null for a missing assembler or one of another class, and the step is then skipped.
      if (auto* assembler = dynamic_cast<qnAssembler*>(request->GetAssembler())) assembler->SetHelper(Helper);
      Log().Info(L"End perform " + mode);
      break;
    }
    case CGUIExternalStart::SM_ARTNR:
      Log().Info(L"Start perform SM_ARTNR");
      if (!PerformArticle(request->GetArticleNumber())) {
        const std::wstring message = L"Article --" + request->GetArticleNumber() + L"-- not found";
        Log().Error(message);
        request->SetHasParamErrors(true);
        request->SetParamErrorText(message);
      } else if (request->GetAssembler() != nullptr && !request->GetAssembler()->GetModelEntries().empty()) {
        ApplyAndCheckAnswers(*request);
      }
      Log().Info(L"End perform SM_ARTNR");
      break;
    case CGUIExternalStart::SM_PRODUCTGROUP: {
      Log().Info(L"Start perform SM_PRODUCTGROUP");
      CDataContainer* container = GuiHelper->GetDataContainer();
      CProductgroupList* groups = container != nullptr ? container->GetProductgroupList() : nullptr;
      CProductgroup* group = groups != nullptr ? groups->FindByPgId(request->GetProductGroupId()) : nullptr;
      // Writing the jobs from an empty assembly would report success for a run that produced nothing.
      if (group == nullptr) {
        const std::wstring message =
            L"Product group --" + std::to_wstring(request->GetProductGroupId()) + L"-- not found";
        Log().Error(message);
        RaiseError(*request, message);
      } else if (!PerformProductgroup(group)) {
        const std::wstring message =
            L"Product group --" + std::to_wstring(request->GetProductGroupId()) + L"-- has no model that loads";
        Log().Error(message);
        RaiseError(*request, message);
      }
      Log().Info(L"End perform SM_PRODUCTGROUP");
      break;
    }
    default:
      break;
  }
  // Jobs are written only while no step has raised an error. Otherwise PerformAll is not called,
  // and the jobs are passed to NameUnrunProjections instead.
  if (!request->HasParamErrors()) {
    qnlab::qnApi* api = Helper.EnsureApi();
    auto* scene = reinterpret_cast<qnlab::qnGeomScene*>(api->qnApiAssembly_GetScene(Assembly));
    const int code = qnlab::qnBatchGenUtil::PerformAll(api, scene, &request->GetTarvikJobs());
    // Any code but ALL_SUCCEEDED counts as an error, so a partly successful run makes Perform
    // return false too.
    request->SetHasParamErrors(code != BatchGenUtil::ALL_SUCCEEDED);
  } else {
    qnlab::qnBatchGenUtil::NameUnrunProjections(&request->GetTarvikJobs());
  }
  const bool result = !request->HasParamErrors();
  if (!result) Log().Error(request->GetParamErrorText());
  Log().Info(L"End qnBatchGenFacade::Perform()");
  return result;
}

// Flag and text are set together because Perform decides by the flag and logs the text.
void qnBatchGenFacade::RaiseError(CGUIExternalStart& request, const std::wstring& text) {
  request.SetHasParamErrors(true);
  request.SetParamErrorText(text);
}

// Finds the article's model and parameters and loads them. Parameters come from the language
// attribute in the catalogue's master language, not the GUI language; the model is read from the
// plain attributes only. An article without a model ends as false through LoadModel's check for an
// empty name, which Perform reports as not found.
bool qnBatchGenFacade::PerformArticle(const std::wstring& articleNumber) {
  if (articleNumber.empty() || GuiHelper == nullptr) return false;
  CDataContainer* container = GuiHelper->GetDataContainer();
  CArticleList* articles = container != nullptr ? container->GetArticleList() : nullptr;
  if (articles == nullptr) return false;
  CArticle* article = articles->FindByArtikelNr(articleNumber);
  if (article == nullptr) return false;
  std::wstring parameters;
  if (CArticleLanguageAttributeList* languageAttributes = article->GetLanguageAttributeList()) {
    if (CArticleLanguageAttribute* attribute =
            languageAttributes->FindByKey(articleNumber, kParameterAttribute, container->GetMasterLanguage()))
      parameters = attribute->GetWert();
  }
  std::wstring model;
  if (CArticleAttributeList* attributes = article->GetAttributeList()) {
    // The plain attribute is only a fallback, for a language attribute that is missing or empty.
    if (parameters.empty()) {
      if (CArticleAttribute* attribute = attributes->FindByKey(articleNumber, kParameterAttribute))
        parameters = attribute->GetWert();
    }
    if (CArticleAttribute* attribute = attributes->FindByKey(articleNumber, kModelAttribute))
      model = attribute->GetWert();
  }
  return LoadModel(model, parameters);
}

// A group with placed articles is represented by its first one; otherwise the model and parameters
// stored in its language record are loaded. The record must exist in the GUI language, as no other
// language is tried.
bool qnBatchGenFacade::PerformProductgroup(CProductgroup* group) {
  if (group == nullptr || GuiHelper == nullptr) return false;
  CProductgroupLanguageList* languages = group->GetLanguageList();
  CProductgroupLanguage* language =
      languages != nullptr ? languages->FindBySprache(GuiHelper->GetLanguage(), group->GetPgId()) : nullptr;
  if (language == nullptr) return false;
  CProductgroupArtikelEntryList* placements = language->GetArtikelEntryList();
  if (placements != nullptr && group->HasArticles()) {
    // Only the first placed article is configured.
    CProductgroupArtikelEntry* first = placements->GetAt(0);
    const std::wstring number = first != nullptr ? first->GetArtikelNr() : std::wstring();
    // A first placement that is missing or has no number fails the group; the group's own model is
    // not tried instead.
    return !number.empty() && PerformArticle(number);
  }
  return LoadModel(language->GetTrelvaneModel(), language->GetTrelvaneParameter());
}

// Loads one model into the facade's assembly, with parameters as its initial selection. On
// success, Assembly holds the product and QuestionList its questions; ApplyAndCheckAnswers relies
// on both.
bool qnBatchGenFacade::LoadModel(const std::wstring& modelName, const std::wstring& parameters) {
  if (modelName.empty()) return false;
  qnlab::qnApi* api = Helper.EnsureApi();
  // One assembly is used again for each load: it is cleared when it exists, so an earlier product
  // does not end up in the same scene. A negative number means none has been created yet.
  if (Assembly >= 0)
    api->qnApiAssembly_Clear(Assembly);
  else
    Assembly = api->qnApiAssembly_Create();
  if (GuiHelper != nullptr) Helper.SetLanguage(GuiHelper->GetLanguage(), Assembly);
  std::wstring selection = parameters;
  // Each answer in the selection must end with a bar, the last one too: "A.1|B.2" becomes
  // "A.1|B.2|". An empty selection stays empty instead of becoming a lone bar.
  if (!selection.empty() && selection.back() != L'|') selection += L'|';
  std::wstring path = GuiHelper != nullptr ? GuiHelper->GetExeRelativePath(L"CAD\\" + modelName) : L"CAD\\" + modelName;
  // Model names may use either separator; the kernel gets backslashes only, so "gear/wheel" ends
  // in "CAD\gear\wheel".
  std::replace(path.begin(), path.end(), L'/', L'\\');
  const int product = api->qnApiAssembly_AddProduct(Assembly, path.c_str(), selection.c_str());
  const std::wstring message = L"qnBatchGenFacade: LoadModel --" + path + L"-- with params --" + selection + L"--";
  if (product == -1) {
    Log().Error(message);
    return false;
  }
  WritePreview();
  Log().Info(message);
  // Fetched after the preview, so no export call comes between getting the library's pointer and
  // copying the list into QuestionList.
  const qnQuestAnswList* list = api->qnApiAssembly_GetQuestAnswList(Assembly);
  if (list == nullptr) return false;
  QuestionList = *list;
  return true;
}

// Exports the assembly's scene as PNG with the file question switched off, then restores the
// option. A previous "true" is put back after the export; an option that was not set stays at
// "false".
void qnBatchGenFacade::WritePreview() {
  qnlab::qnApi* api = Helper.EnsureApi();
  // Nobody is there to answer a file dialog: the library writes to the format's own target.
  const wchar_t* previous = api->qnApiExports_GetValue(L"PNG", L"TARGETFILE_ASK");
  // Copied before the option is changed, because the pointer refers to text this code does not
  // own.
  const std::wstring saved = previous != nullptr ? previous : L"";
  api->qnApiExports_SetValue(L"PNG", L"TARGETFILE_ASK", L"false");
  api->qnApiExports_DoExport2(L"PNG", api->qnApiAssembly_GetScene(Assembly), 0);
  // An unset option reads as a text starting with a line feed; there is nothing to put back then.
  if (previous != nullptr && (saved.empty() || saved.front() != L'\n'))
    api->qnApiExports_SetValue(L"PNG", L"TARGETFILE_ASK", saved.c_str());
}

// Puts the request's answers into the loaded article and records on the request what did not take
// effect. It needs a successful LoadModel and at least one model entry. Apply must come before
// Check, and QuestionList is replaced afterwards so that it shows the state after the answers.
void qnBatchGenFacade::ApplyAndCheckAnswers(CGUIExternalStart& request) {
  auto* assembler = dynamic_cast<qnAssembler*>(request.GetAssembler());
  if (assembler == nullptr) return;
  assembler->SetAssembly(Assembly);
  const CVepAssemblerModelEntry entry = assembler->GetModelEntries().front();
  const int guiLanguage = GuiHelper->GetLanguage();
  const int entryLanguage = entry.GetLanguage().GetLanguageCode();
  // Code -1 means the entry names no language. With GUI language 106, an entry of -1 or 106 leaves
  // the assembly as it is; any other code switches it, so the answers are applied in the entry's
  // own language.
  const bool switched = entryLanguage != -1 && entryLanguage != guiLanguage;
  if (switched) Helper.SetLanguage(entryLanguage, Assembly);

  qnStartAnswers answers(Helper, Assembly, entry);
  const bool taken = answers.Apply(QuestionList);
  // A refused text is checked as a changed one: the library took the other answers and kept its own value
  // where it refused one (a word for a number), so the error names that parameter and the value in the
  // catalogue's words, as the document's start does, never the answers text the library was sent.
  answers.Check(request, GuiHelper->GetText(L"Text_ExtParamsError2"),
                switched ? std::optional<int>(guiLanguage) : std::nullopt);
  QuestionList = answers.GetQuestionList();
  // When all answers were taken, Check alone has decided whether the request carries an error.
  if (taken) return;
  Log().Error(L"Article --" + request.GetArticleNumber() + L"-- refused the answers --" + answers.GetSentText() +
              L"--");
  // Jobs written from answers the library refused would show a configuration nobody asked for, also when
  // every answer it kept reads as sent (one past the last question): the article and its parameters then.
  if (!request.HasParamErrors())
    RaiseError(request, qnStartAnswers::ErrorText(L"", request.GetArticleNumber(), entry, {}, {}, 0, 0));
}
