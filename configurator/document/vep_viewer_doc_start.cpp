// The document's start request: read while the document is made, then applied to the document, the
// kernel assembly and the request.
#include <optional>
#include <string>
#include <vector>

#include "configurator/bom/bom.h"
#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/document_host.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_assembler.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/kernel_client/vep_assembler.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/request/qn_start_answers.h"
#include "configurator/services/vep_log_util.h"
#include "kernel/scene/qn_quest_answ_item.h"

void CVepViewer_Doc::RunStartSteps(const std::wstring& startOptions) {
  if (GUIHelper == nullptr) return;
  // A request read only in part is applied all the same: what was read before the failure stands.
  GUIHelper->LoadStartOptions(startOptions);
  CGUIExternalStart* request = GUIHelper->GetExternalStart();
  if (request->GetBomClear()) {
    Bom->Clear();
    RefreshBomDisplay();
  }
  ApplyExternalStart(request);
}

void CVepViewer_Doc::ApplyExternalStart(CGUIExternalStart* request) {
  if (request == nullptr) return;
  if (request->GetAction() == CGUIExternalStart::ACTION_CREATE) {
    App.RunBatchGeneration();
    return;
  }
  switch (request->GetStartType()) {
    case CGUIExternalStart::SM_MODEL:
    case CGUIExternalStart::SM_ASSEMBLER:
      ApplyModelStart(*request);
      break;
    case CGUIExternalStart::SM_ARTNR:
      ApplyArticleStart(*request);
      break;
    case CGUIExternalStart::SM_PRODUCTGROUP:
      ApplyProductgroupStart(*request);
      break;
    case CGUIExternalStart::SM_NONE:
      if (GUIHelper != nullptr && request->GetGuiLanguage() != -1 &&
          request->GetGuiLanguage() != GUIHelper->GetLanguage())
        Helper->SetLanguage(request->GetGuiLanguage(), Assembly);
      break;
    default:
      break;
  }
}

void CVepViewer_Doc::ApplyModelStart(CGUIExternalStart& request) {
  if (auto* assembler = dynamic_cast<qnAssembler*>(request.GetAssembler())) {
    // Model names of a start request come from outside: they never leave the catalogue's CAD folder.
    std::vector<CVepAssemblerModelEntry>& entries = assembler->GetModelEntries();
    for (auto entry = entries.begin(); entry != entries.end();) {
      const bool inLibrary = !entry->GetFile().empty();
      const std::wstring name = inLibrary ? entry->GetFile() : entry->GetModelName();
      const std::wstring file = ModelFile(name);
      if (file.empty()) {
        GetRootLogger()->Error(L"Model file refused: --" + name + L"--");
        entry = entries.erase(entry);
        continue;
      }
      if (inLibrary)
        entry->SetFile(file);
      else
        entry->SetModelName(file);
      ++entry;
    }
    assembler->SetHelper(*Helper);
    assembler->Run(false);
    StartAssemblyBuilt = true;
  }
  // The assembler builds an assembly of its own; the document keeps the list of its assembly.
  if (CopyKernelList()) {
    InitialList = CurrentList;
    SetDetailLevel(DetailLevel, false);
  }
}

void CVepViewer_Doc::ReleaseStartAssembly() {
  if (!StartAssemblyBuilt || GUIHelper == nullptr) return;
  if (auto* assembler = dynamic_cast<qnAssembler*>(GUIHelper->GetExternalStart()->GetAssembler()))
    assembler->DestroyOwnAssembly();
}

void CVepViewer_Doc::ApplyArticleStart(CGUIExternalStart& request) {
  SelectPlacedArticle(request.GetArticleNumber());
  if (GetCurrentArticleNumber().empty()) return;
  const CVepAssembler* assembler = request.GetAssembler();
  if (assembler == nullptr || assembler->GetModelEntries().empty()) return;
  const CVepAssemblerModelEntry entry = assembler->GetModelEntries().front();
  const bool switched = SwitchToEntryLanguage(entry);
  // Checked whatever the library answered: a value it took but changed (a length beyond the model's
  // range) is as much a parameter error as a refused text, and the check puts the GUI language back.
  ApplyStartAnswers(request, entry, switched, true, true);
}

void CVepViewer_Doc::ApplyProductgroupStart(CGUIExternalStart& request) {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  CProductgroupList* groups = container != nullptr ? container->GetProductgroupList() : nullptr;
  if (groups == nullptr) return;
  if (CProductgroup* group = groups->FindByPgId(request.GetProductGroupId())) SelectProductgroup(group, true);
  const CVepAssembler* assembler = request.GetAssembler();
  if (assembler == nullptr || assembler->GetModelEntries().empty()) return;
  const CVepAssemblerModelEntry entry = assembler->GetModelEntries().front();
  const bool switched = SwitchToEntryLanguage(entry);
  if (entry.GetOrdered())
    ApplyStartAnswers(request, entry, switched, true, false);
  else
    ApplyStartAnswersByName(entry, switched);
}

bool CVepViewer_Doc::SwitchToEntryLanguage(const CVepAssemblerModelEntry& entry) {
  const int language = entry.GetLanguage().GetLanguageCode();
  if (language == -1 || GUIHelper == nullptr || language == GUIHelper->GetLanguage()) return false;
  // The library takes a language with its country code, as the kernel client gives them.
  Helper->SetAssemblyLanguage(language, Assembly);
  return true;
}

void CVepViewer_Doc::ApplyStartAnswers(CGUIExternalStart& request, const CVepAssemblerModelEntry& entry, bool switched,
                                       bool analyseWhenTaken, bool analyseWhenRefused) {
  qnStartAnswers answers(*Helper, Assembly, entry);
  const bool taken = answers.Apply(CurrentList);
  if (taken ? !analyseWhenTaken : !analyseWhenRefused) return;
  const std::wstring errorTemplate = GUIHelper != nullptr ? GUIHelper->GetText(L"Text_ExtParamsError2") : L"";
  answers.Check(request, errorTemplate,
                switched && GUIHelper != nullptr ? std::optional<int>(GUIHelper->GetLanguage()) : std::nullopt);
  CurrentList = answers.GetQuestionList();
}

void CVepViewer_Doc::ApplyStartAnswersByName(const CVepAssemblerModelEntry& entry, bool switched) {
  qnlab::qnApi* api = Helper->GetApi();
  // The library may add or drop questions with every answer: the list is read again after each change.
  const qnQuestAnswList* list = api->qnApiAssembly_GetQuestAnswList(Assembly);
  for (int index = 0; list != nullptr && index < list->size(); ++index) {
    const qnQuestAnswItem* item = list->item_at(index);
    const std::wstring question = qnStartAnswers::QuestionText(item);
    std::wstring value;
    if (question.empty() || !entry.FindParamValue(question, value) || qnStartAnswers::AnswerText(item) == value)
      continue;
    api->qnApiAssembly_SetAnswerAt(Assembly, index, value.c_str());
    list = api->qnApiAssembly_GetQuestAnswList(Assembly);
  }
  if (switched) Helper->SetAssemblyLanguage(GUIHelper->GetLanguage(), Assembly);
  CopyKernelList();
}
