// The models of a start request that names models instead of a catalogue article: each entry is one
// product with its answers and placement; the assembler holds them in order. Building the kernel assembly
// from them is the kernel client's job and lives with it.
#pragma once

#include <string>
#include <vector>

#include "configurator/catalogue/records/vep_lang_util.h"

struct CVepAssemblerParam {
  std::wstring Name;   // the question's plain text; may be empty
  std::wstring Value;  // the answer value
  std::wstring Label;  // shown in the callers' error texts
  int Position = 0;    // sort key of the ordered answers text
  int Index = 0;       // the start options' "index", as read
};

struct CVepAssemblerTransform {
  enum Kind { Rotate = 0, Translate = 1, Scale = 2 };
  // Rotate: angles about X, Y, Z; translate: offsets; scale: the factor in X.
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  int Kind = Rotate;
};

class CVepAssemblerModelEntry {
 public:
  CVepAssemblerModelEntry() { Clear(); }
  CVepAssemblerModelEntry(const CVepAssemblerModelEntry&) = default;
  CVepAssemblerModelEntry& operator=(const CVepAssemblerModelEntry&) = default;
  virtual ~CVepAssemblerModelEntry() = default;

  // No parameters or transformations, empty names, no language, unordered, fixed transformation order.
  void Clear();

  // By name: "name=value|" per parameter in list order. Otherwise "value|" per parameter sorted by
  // position, equal positions keeping their list order.
  static std::wstring BuildAnswersText(const std::vector<CVepAssemblerParam>& parameters, bool byName);
  std::wstring GetAnswersText(bool byName) const { return BuildAnswersText(Parameters, byName); }
  // Name, separator, value and a line feed per parameter.
  std::wstring FormatParams(const std::wstring& separator) const;
  // The value of the first parameter of exactly that name.
  bool FindParamValue(const std::wstring& name, std::wstring& value) const;

  CVepAssemblerTransform* FindTransform(int kind);
  bool HasTransform(int kind) const;
  bool HasRotation() const { return HasTransform(CVepAssemblerTransform::Rotate); }
  bool HasTranslation() const { return HasTransform(CVepAssemblerTransform::Translate); }
  bool HasScaling() const { return HasTransform(CVepAssemblerTransform::Scale); }
  bool HasTransforms() const { return HasRotation() || HasTranslation() || HasScaling(); }

  std::vector<CVepAssemblerTransform>& GetTransforms() { return Transforms; }
  const std::vector<CVepAssemblerTransform>& GetTransforms() const { return Transforms; }
  std::vector<CVepAssemblerParam>& GetParams() { return Parameters; }
  const std::vector<CVepAssemblerParam>& GetParams() const { return Parameters; }
  std::wstring GetModelName() const { return ModelName; }
  void SetModelName(const std::wstring& name) { ModelName = name; }
  std::wstring GetFile() const { return File; }
  void SetFile(const std::wstring& file) { File = file; }
  CVepLangUtil& GetLanguage() { return Language; }
  const CVepLangUtil& GetLanguage() const { return Language; }
  bool GetOrdered() const { return Ordered; }
  void SetOrdered(bool ordered) { Ordered = ordered; }
  bool GetFixedTransformOrder() const { return FixedTransformOrder; }
  void SetFixedTransformOrder(bool fixed) { FixedTransformOrder = fixed; }
  std::wstring GetDetailText() const { return DetailText; }
  void SetDetailText(const std::wstring& text) { DetailText = text; }

 private:
  std::vector<CVepAssemblerTransform> Transforms;
  std::wstring ModelName;  // a model file, or the product's name inside File
  std::wstring File;       // a library file holding the product; empty for a plain model
  std::vector<CVepAssemblerParam> Parameters;
  CVepLangUtil Language;
  bool Ordered = false;
  bool FixedTransformOrder = true;
  std::wstring DetailText;
};

class CVepAssembler {
 public:
  CVepAssembler() = default;
  CVepAssembler(const CVepAssembler&) = default;
  CVepAssembler& operator=(const CVepAssembler&) = default;
  virtual ~CVepAssembler() = default;

  // Appends a copy; with requireModelName an entry without a model name is not added.
  void AddModelEntry(const CVepAssemblerModelEntry& entry, bool requireModelName);
  // Removes every entry and forgets the save file name.
  void ResetModels();

  const std::vector<CVepAssemblerModelEntry>& GetModelEntries() const { return ModelEntries; }
  std::vector<CVepAssemblerModelEntry>& GetModelEntries() { return ModelEntries; }
  // The program language of the whole assembly; -1 is none.
  int GetLanguageCode() const { return LanguageCode; }
  void SetLanguageCode(int code) { LanguageCode = code; }
  std::wstring GetSaveFileName() const { return SaveFileName; }
  void SetSaveFileName(const std::wstring& name) { SaveFileName = name; }

 private:
  std::vector<CVepAssemblerModelEntry> ModelEntries;
  int LanguageCode = -1;
  std::wstring SaveFileName;
};
