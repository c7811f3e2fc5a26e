// Model entries of a multi-model start request and their list.
#include "configurator/kernel_client/vep_assembler.h"

#include <algorithm>

// Keeps the models of a start request as plain data and renders their parameters as text, without
// calling the kernel. An entry holds the parameters and transformations of one product, and the
// assembler collects copies of entries in the order they are added. Clear also serves the
// constructor, so a new entry and a cleared one start out alike.
void CVepAssemblerModelEntry::Clear() {
  Parameters.clear();
  Transforms.clear();
  ModelName.clear();
  File.clear();
  DetailText.clear();
  Language.SetLanguage(L"");
  Ordered = false;
  FixedTransformOrder = true;
}

std::wstring CVepAssemblerModelEntry::BuildAnswersText(const std::vector<CVepAssemblerParam>& parameters, bool byName) {
  std::wstring text;
  if (byName) {
    for (const CVepAssemblerParam& parameter : parameters) text += parameter.Name + L'=' + parameter.Value + L'|';
    return text;
  }
  std::vector<const CVepAssemblerParam*> sorted;
  for (const CVepAssemblerParam& parameter : parameters) sorted.push_back(&parameter);
  // Sorting pointers leaves the caller's list in its order. Values A, B, C at positions 2, 1, 1
  // give "B|C|A|", because the stable sort keeps B before C.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CVepAssemblerParam* a, const CVepAssemblerParam* b) { return a->Position < b->Position; });
  for (const CVepAssemblerParam* parameter : sorted) text += parameter->Value + L'|';
  return text;
}

std::wstring CVepAssemblerModelEntry::FormatParams(const std::wstring& separator) const {
  std::wstring text;
  for (const CVepAssemblerParam& parameter : Parameters) text += parameter.Name + separator + parameter.Value + L'\n';
  return text;
}

bool CVepAssemblerModelEntry::FindParamValue(const std::wstring& name, std::wstring& value) const {
  for (const CVepAssemblerParam& parameter : Parameters) {
    // The comparison is exact, letter case included; when nothing matches, value keeps what the
    // caller had in it.
    if (parameter.Name == name) {
      value = parameter.Value;
      return true;
    }
  }
  return false;
}

CVepAssemblerTransform* CVepAssemblerModelEntry::FindTransform(int kind) {
  for (CVepAssemblerTransform& transform : Transforms) {
    // The pointer leads into the entry's own vector, so adding or removing transformations can
    // invalidate it.
    if (transform.Kind == kind) return &transform;
  }
  return nullptr;
}

bool CVepAssemblerModelEntry::HasTransform(int kind) const {
  return std::any_of(Transforms.begin(), Transforms.end(),
                     [kind](const CVepAssemblerTransform& transform) { return transform.Kind == kind; });
}

void CVepAssembler::AddModelEntry(const CVepAssemblerModelEntry& entry, bool requireModelName) {
  if (requireModelName && entry.GetModelName().empty()) return;
  ModelEntries.push_back(entry);
}

void CVepAssembler::ResetModels() {
  ModelEntries.clear();
  // The language code is kept, so it still applies to the models added next.
  SaveFileName.clear();
}
