// The start request: what the configurator opens or builds when it starts (a model, an assembly of models,
// a catalogue article or a product group), in which GUI language, where the bill of materials goes, which
// output jobs run without the user and how the application log is set up. A passive record that the
// start-options reader fills; the plain request collects no model entries, an edition's request brings
// its own assembler.
#pragma once

#include <memory>
#include <string>

#include "configurator/kernel_client/vep_assembler.h"
#include "configurator/request/batch_gen_entry.h"

class CGUIExternalStart {
 public:
  enum StartType { SM_NONE = 0, SM_MODEL = 1, SM_ASSEMBLER = 2, SM_ARTNR = 3, SM_PRODUCTGROUP = 4 };
  enum Action {
    ACTION_NONE = 0,
    ACTION_CREATE = 1,
    ACTION_CLEAR = 2,
    ACTION_WRITE_QNA = 3,
    ACTION_WRITE_ATTRIB_LIST = 4,
    ACTION_WRITE_QNA_AND_ATTRIB_LIST = 5,
    ACTION_WRITE_DRIVER_OPTIONS = 6,
    ACTION_CLONE = 7,
    ACTION_TARVIKLITE = 8
  };

  CGUIExternalStart();
  CGUIExternalStart(const CGUIExternalStart&) = delete;
  CGUIExternalStart& operator=(const CGUIExternalStart&) = delete;
  virtual ~CGUIExternalStart();

  // Back to an empty request. The bill-of-materials file and the log settings stay, so a second
  // start-options file that does not name them keeps those of the first.
  virtual void Reset();

  int GetStartType() const { return StartType; }
  void SetStartType(int type) { StartType = type; }
  int GetAction() const { return ActionCode; }
  void SetAction(int action) { ActionCode = action; }
  // The action code of a start-options text, letter case ignored; 0 for an unknown text.
  static int ParseAction(const std::wstring& text);

  int GetGuiLanguage() const { return GuiLanguage; }
  // Also the assembler's language, when there is an assembler.
  void SetGuiLanguage(int language);
  std::wstring GetArticleNumber() const { return ArticleNumber; }
  // Naming an article or a product group discards the model entries collected before.
  void SetArticleNumber(const std::wstring& number);
  int GetProductGroupId() const { return ProductGroupId; }
  void SetProductGroupId(int id);

  bool HasParamErrors() const { return ParamErrors; }
  void SetHasParamErrors(bool errors) { ParamErrors = errors; }
  std::wstring GetParamErrorText() const { return ParamErrorText; }
  void SetParamErrorText(const std::wstring& text) { ParamErrorText = text; }

  std::wstring GetBomFile() const { return BomFile; }
  void SetBomFile(const std::wstring& file) { BomFile = file; }
  bool GetBomClear() const { return BomClear; }
  void SetBomClear(bool clear) { BomClear = clear; }
  int GetWindowOffsetX() const { return WindowOffsetX; }
  void SetWindowOffsetX(int offset) { WindowOffsetX = offset; }
  int GetWindowOffsetY() const { return WindowOffsetY; }
  void SetWindowOffsetY(int offset) { WindowOffsetY = offset; }

  std::wstring GetLoggingFile() const { return LoggingFile; }
  void SetLoggingFile(const std::wstring& file) { LoggingFile = file; }
  std::wstring GetLoggingLevel() const { return LoggingLevel; }
  void SetLoggingLevel(const std::wstring& level) { LoggingLevel = level; }

  // The request keeps ownership.
  CVepAssembler* GetAssembler() const { return Assembler.get(); }
  BatchGenEntryList& GetTarvikJobs() { return Jobs; }
  // Handed to the assembler when there is one; otherwise ignored.
  void AddModelEntry(const CVepAssemblerModelEntry& entry, bool requireModelName);

 protected:
  // For an edition's request, which makes its own assembler at each reset.
  void SetAssembler(std::unique_ptr<CVepAssembler> assembler) { Assembler = std::move(assembler); }

 private:
  int ActionCode = ACTION_NONE;
  int StartType = SM_NONE;
  int GuiLanguage = -1;
  std::wstring ArticleNumber;
  int ProductGroupId = -1;
  bool ParamErrors = false;
  std::wstring ParamErrorText;
  std::wstring BomFile;
  int WindowOffsetX = 0;
  int WindowOffsetY = 0;
  bool BomClear = true;
  std::wstring LoggingFile;
  std::wstring LoggingLevel;
  std::unique_ptr<CVepAssembler> Assembler;
  BatchGenEntryList Jobs;
};
