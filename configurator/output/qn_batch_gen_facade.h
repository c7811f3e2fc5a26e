// Runs a start request without the user: for an article or a product group it loads the model into a
// kernel assembly of its own, applies the request's parameters as answers and checks that the kernel
// library kept them, then has the output jobs written from that assembly's scene. It reports back into
// the request: the parameter-error flag and text, and each job's result and target name.
#pragma once

#include <string>

#include "configurator/kernel_client/qn_helper.h"
#include "kernel/scene/qn_quest_answ_list.h"

class CGUIExternalStart;
class CGUIHelper;
class CProductgroup;
class CVepAssemblerModelEntry;

class qnBatchGenFacade {
 public:
  // Without a binding the facade's helper binds the kernel library itself on first use.
  explicit qnBatchGenFacade(qnlab::qnApi* api = nullptr);
  qnBatchGenFacade(const qnBatchGenFacade&) = delete;
  qnBatchGenFacade& operator=(const qnBatchGenFacade&) = delete;
  virtual ~qnBatchGenFacade();

  // Borrowed: the catalogue, the GUI language, the GUI texts and the program-relative paths.
  void SetGUIHelper(CGUIHelper* helper) { GuiHelper = helper; }

  // True when the run ended without a parameter error: the start mode raised none and every job
  // succeeded. False at once, logging nothing, without a request or helper or for an action other than
  // "create".
  bool Perform(CGUIExternalStart* request);
  // The article's model was loaded.
  bool PerformArticle(const std::wstring& articleNumber);
  // The group's first placed article, or its own model, was loaded.
  bool PerformProductgroup(CProductgroup* group);
  // The model was added to the facade's assembly and its question list copied.
  bool LoadModel(const std::wstring& modelName, const std::wstring& parameters);

  // The position, counted in answers from the start question, of the first answer that the kernel
  // library did not keep; -1 when it kept them all. Both texts are in value form, one field and "|" per
  // answer; the fields of the questions before the start are skipped by counting, so the walk never
  // leaves the text. Letter case is no difference: the library may write a choice value in its own case.
  static int FindErrorPosition(const std::wstring& accepted, int start, const std::wstring& expected);

  int GetAssembly() const { return Assembly; }
  const qnQuestAnswList& GetQuestionList() const { return QuestionList; }

 private:
  void ApplyAndCheckAnswers(CGUIExternalStart& request);
  void RaiseError(CGUIExternalStart& request, const std::wstring& text);
  // The picture of the loaded model, written without asking for a target.
  void WritePreview();

  qnHelper Helper;
  CGUIHelper* GuiHelper = nullptr;
  qnQuestAnswList QuestionList;
  int Assembly = -1;
};
