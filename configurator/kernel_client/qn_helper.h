// The kernel client helper: the object through which the configurator reaches the kernel library. It owns
// or borrows a binding (qnApi) that callers use for library calls of their own, and offers what several
// callers need on top of it: answers texts, question searches, the kernel language, export target files,
// the DXF, PNG and 3D-PDF writers, and the scene's attributes.
//
// Numbers in the texts it builds come from the library already written in the "C" form or are whole
// numbers, so nothing here touches the process locale.
#pragma once

#include <cstdint>
#include <string>

class qnQuestAnswList;
namespace qnlab {
class qnApi;
class qnGeomScene;
class qnGeomAttribute;
class qnGeomAttributeList;
}  // namespace qnlab

class qnHelper {
 public:
  // Without a binding the helper makes its own (the default library path) and deletes it at the end; a
  // binding handed in stays the caller's.
  explicit qnHelper(qnlab::qnApi* api = nullptr);
  virtual ~qnHelper();
  qnHelper(const qnHelper&) = delete;
  qnHelper& operator=(const qnHelper&) = delete;

  // The binding, made (and owned) when there is none.
  qnlab::qnApi* EnsureApi();
  qnlab::qnApi* GetApi() { return EnsureApi(); }
  // From now on the caller's binding is used; a binding of the helper's own is deleted.
  void BorrowApi(qnlab::qnApi* api);

  // Export formats
  bool IsExport2D(const std::wstring& format);
  bool IsExport3D(const std::wstring& format);
  // Asks the library for every format name in turn; the names are not kept.
  void EnumerateExportFormats();
  void ShowExportOptions(const std::wstring& format, std::intptr_t scene, bool flag);
  // Puts VRD_INIT_FILENAME into the environment and, with a format, sets its TARGETFILE. Nothing for an
  // empty file name.
  void SetExportTargetFile(const std::wstring& file, const std::wstring& format);
  // Write a scene through an options file of the format, putting the format's options back afterwards.
  // False, writing nothing, for scene 0, an empty file name or (PNG) a size not above 0. A file at the target
  // is replaced without a question, and only by the whole new content: a failed write leaves it as it was.
  // After a failure errno is the library's reason (0 when it gave none).
  bool WriteDxfR12(std::intptr_t scene, const std::wstring& file);
  bool WritePng(std::intptr_t scene, const std::wstring& file, int width, int height);
  // The data sheet; a weight given replaces the model's own on the sheet, attribute lines given (caption,
  // tab, value; one a line) replace the products' attributes as the library would list them.
  bool WritePdf3D(std::intptr_t scene, const std::wstring& file, const std::wstring& weight = {},
                  const std::wstring& attributes = {});

  // Answers texts: one field and "|" per question. The index form gives a choice question's selected
  // index and "0" for every other kind; the value form each current answer's value text.
  static std::wstring MakeAnswersText(const qnQuestAnswList* list);
  std::wstring GetAnswersText(int assembly);
  std::wstring GetAnswersTextForLanguage(int languageCode, int assembly);
  // Index of the first question of the library's list whose plain question text (FindQuestionByName) or
  // current answer value (FindQuestionByLabel) equals the text exactly; -1 when none.
  int FindQuestionByName(const std::wstring& text, int assembly);
  int FindQuestionByLabel(const std::wstring& text, int assembly);
  // The position, counted in answers from the start field, of the first answer of expected that the
  // library did not keep in accepted; -1 when it kept them all. Both texts are in value form, one field
  // and "|" per answer; the start fields of accepted are skipped by counting, so the walk never leaves the
  // text. Letter case is no difference: the library may write a choice value in its own case.
  static int FindRejectedAnswer(const std::wstring& accepted, int start, const std::wstring& expected);
  // 1 + the index of the first question whose plain text is "internalparameters" in any letter case;
  // 0 when there is none.
  static int FindInternalParametersQuestion(const qnQuestAnswList* list);

  // A negative program language code resets the library's own language to none; otherwise the library
  // and (for an assembly 0 or greater) the assembly get the code's language and country.
  bool SetLanguage(int languageCode, int assembly);
  // The assembly only, when both are 0 or greater.
  bool SetAssemblyLanguage(int languageCode, int assembly);
  static std::wstring GetKernelVersion();

  // Scene attributes, read without the library.
  static void WalkSceneProducts(qnlab::qnGeomScene* scene, qnlab::qnGeomAttributeList* list);
  // The value of the first product attribute whose name equals the name in any ASCII letter case.
  static std::wstring GetModelAttributeText(std::intptr_t scene, const std::wstring& name);
  static int IsInternalParameter(const qnlab::qnGeomAttribute* attribute);

 private:
  struct FormatWrite;
  bool WriteThroughOptions(const FormatWrite& write, std::intptr_t scene, const std::wstring& file);
  int FindQuestion(const std::wstring& text, int assembly, bool byAnswer);

  qnlab::qnApi* Api = nullptr;
  bool OwnsApi = false;
};
