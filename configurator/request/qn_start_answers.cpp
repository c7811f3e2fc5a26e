#include "configurator/request/qn_start_answers.h"

#include <cstddef>
#include <vector>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/safe_format.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"

namespace {

std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

qnQuestAnswList LibraryList(qnlab::qnApi& api, int assembly) {
  const qnQuestAnswList* list = api.qnApiAssembly_GetQuestAnswList(assembly);
  return list != nullptr ? *list : qnQuestAnswList();
}

}  // namespace

std::wstring qnStartAnswers::QuestionText(const qnQuestAnswItem* item) {
  return item != nullptr ? Wide(item->get_question_text(true)) : std::wstring();
}

std::wstring qnStartAnswers::AnswerText(const qnQuestAnswItem* item) {
  return item != nullptr ? Wide(item->get_answer_text(true)) : std::wstring();
}

qnStartAnswers::qnStartAnswers(qnHelper& helper, int assembly, const CVepAssemblerModelEntry& entry)
    : Helper(helper), Assembly(assembly), Entry(entry) {
  Helper.EnsureApi();
}

bool qnStartAnswers::Apply(const qnQuestAnswList& current) {
  const std::vector<CVepAssemblerParam>& parameters = Entry.GetParams();
  int first = -1;
  if (!parameters.empty()) {
    const CVepAssemblerParam& parameter = parameters.front();
    first = parameter.Name.empty() ? Helper.FindQuestionByLabel(parameter.Value, Assembly)
                                   : Helper.FindQuestionByName(parameter.Name, Assembly);
  }
  FirstQuestion = first == -1 ? 1 : first;
  std::wstring prefix;
  PrefixFields = 0;
  for (int index = 0; index < FirstQuestion; ++index) {
    if (const qnQuestAnswItem* item = current.item_at(index)) {
      prefix += Wide(item->get_answer_text(false)) + L'|';
      ++PrefixFields;
    }
  }
  Sent = prefix + Entry.GetAnswersText(!Entry.GetOrdered()) + L'|';
  return Helper.EnsureApi()->qnApiAssembly_SetAnswers(Assembly, Sent.c_str());
}

void qnStartAnswers::Check(CGUIExternalStart& request, const std::wstring& errorTemplate,
                           std::optional<int> guiLanguage) {
  qnlab::qnApi& api = *Helper.EnsureApi();
  const std::wstring accepted = Helper.GetAnswersText(Assembly);
  Errors = qnHelper::FindRejectedAnswer(accepted, PrefixFields, Entry.GetAnswersText(false));
  // The list in the entry's language names the questions as the start file knows them.
  const qnQuestAnswList before = LibraryList(api, Assembly);
  if (guiLanguage) Helper.GetAnswersTextForLanguage(*guiLanguage, Assembly);
  After = LibraryList(api, Assembly);
  request.SetHasParamErrors(Errors != -1);
  request.SetParamErrorText(
      Errors != -1 ? ErrorText(errorTemplate, request.GetArticleNumber(), Entry, before, After, FirstQuestion, Errors)
                   : L"");
}

std::wstring qnStartAnswers::ErrorText(const std::wstring& errorTemplate, const std::wstring& articleNumber,
                                       const CVepAssemblerModelEntry& entry, const qnQuestAnswList& before,
                                       const qnQuestAnswList& after, int first, int errors) {
  if (errorTemplate.empty()) return articleNumber + L"\n\n" + entry.FormatParams(L" / ");
  std::wstring kept;
  for (int index = first; index < first + errors; ++index) {
    const qnQuestAnswItem* item = after.item_at(index);
    if (item == nullptr || QuestionText(item) == L"==") continue;
    const std::wstring question = QuestionText(before.item_at(index));
    const std::wstring answer = AnswerText(before.item_at(index));
    kept += QuestionText(item) + L" ";
    if (!question.empty()) kept += L"(" + question + L")";
    kept += L" = " + AnswerText(item);
    if (!answer.empty()) kept += L" (" + answer + L")";
    kept += L"\n";
  }
  std::wstring failed;
  if (const qnQuestAnswItem* item = after.item_at(first + errors)) {
    failed = QuestionText(item);
    const std::vector<CVepAssemblerParam>& parameters = entry.GetParams();
    if (errors < static_cast<int>(parameters.size())) {
      const CVepAssemblerParam& parameter = parameters[static_cast<std::size_t>(errors)];
      if (!parameter.Label.empty()) {
        const std::wstring question = QuestionText(before.item_at(first + errors));
        failed += parameter.Label;
        if (!question.empty()) failed += L" (" + question + L")";
        failed += L" =  (" + parameter.Value + L")";
      } else {
        failed += parameter.Value;
      }
    }
    failed += L"\n";
  }
  return CVepSafeFormat::Format(errorTemplate, {kept, failed});
}
