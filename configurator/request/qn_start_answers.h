// The answers of a start request's first model entry, handed to a kernel assembly as one answers text by
// position and checked against what the library kept. The document applies a request this way and so
// does the batch run: both send the same text, count the same error and write the same error text into
// the request.
//
// The entry's answers start at the question its first parameter names: by the parameter's name, or, when
// that is empty, by its value as a current answer; when the entry has no parameters or the question is not
// found, they start after the first question. The current answers of the questions before the start go
// along unchanged, in the value form the library reads back, so the check compares like with like.
#pragma once

#include <optional>
#include <string>

#include "configurator/kernel_client/vep_assembler.h"
#include "kernel/scene/qn_quest_answ_list.h"

class CGUIExternalStart;
class qnHelper;
class qnQuestAnswItem;

class qnStartAnswers {
 public:
  // The helper's binding is made when it has none; the entry is copied.
  qnStartAnswers(qnHelper& helper, int assembly, const CVepAssemblerModelEntry& entry);

  // Sends the answers: the current answers (value form) of the questions of `current` before the first
  // question, then the entry's answers text. True when the library took the text.
  bool Apply(const qnQuestAnswList& current);

  // Reads back what the library kept and counts the answers it kept unchanged; when `guiLanguage` is
  // given (the entry's language was switched on before), the assembly gets it back. Then the request's
  // parameter-error flag tells whether an answer was not kept, and its text is the error text (empty
  // when all were kept). `errorTemplate` holds two "%s": the applied lines and the line of the first
  // answer not applied.
  void Check(CGUIExternalStart& request, const std::wstring& errorTemplate, std::optional<int> guiLanguage);

  // The index of the question the entry's answers start at.
  int GetFirstQuestion() const { return FirstQuestion; }
  // The position, counted from the first question, of the first answer not kept; -1 when all were kept.
  int GetErrorCount() const { return Errors; }
  const std::wstring& GetSentText() const { return Sent; }
  // The library's question list after the check, in the GUI language.
  const qnQuestAnswList& GetQuestionList() const { return After; }

  // The error text. With a template: per kept answer of the questions first to first + errors - 1 (unless
  // its question text is "=="), the question and answer in the GUI language with those of the entry's
  // language in brackets; then the question not kept with the parameter's label and value. Without one:
  // the article number, two line ends and the entry's parameters.
  // A question's translated question text and its current answer's display text; empty without one.
  static std::wstring QuestionText(const qnQuestAnswItem* item);
  static std::wstring AnswerText(const qnQuestAnswItem* item);

  static std::wstring ErrorText(const std::wstring& errorTemplate, const std::wstring& articleNumber,
                                const CVepAssemblerModelEntry& entry, const qnQuestAnswList& before,
                                const qnQuestAnswList& after, int first, int errors);

 private:
  qnHelper& Helper;
  int Assembly;
  CVepAssemblerModelEntry Entry;
  int FirstQuestion = 1;
  int PrefixFields = 0;
  int Errors = -1;
  std::wstring Sent;
  qnQuestAnswList After;
};
