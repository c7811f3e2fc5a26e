// Output jobs and their list.
#include "configurator/request/batch_gen_entry.h"

#include "configurator/services/vep_string_util.h"

void BatchGenEntry::Clear() {
  Driver.clear();
  Result = false;
  Params.clear();
}

CVepParameter* BatchGenEntry::GetParamAt(int index) {
  return static_cast<std::size_t>(index) < Params.size() ? &Params[static_cast<std::size_t>(index)] : nullptr;
}

CVepParameter* BatchGenEntry::FindParam(const std::wstring& name) {
  if (name.empty()) return nullptr;
  // Only A to Z fold, as the start options write setting names.
  const std::wstring wanted = CVepStringUtil::ToLowerW(name);
  for (CVepParameter& parameter : Params) {
    if (CVepStringUtil::ToLowerW(parameter.GetName()) == wanted) return &parameter;
  }
  return nullptr;
}

bool BatchGenEntry::IsProjection() {
  const CVepParameter* projection = FindParam(L"PROJECTION");
  if (projection == nullptr) return false;
  return CVepStringUtil::ToBoolW(projection->GetValue());
}

BatchGenEntry* BatchGenEntryList::GetAt(int index) {
  return static_cast<std::size_t>(index) < Entries.size() ? &Entries[static_cast<std::size_t>(index)] : nullptr;
}

void BatchGenEntryList::CopyFrom(const BatchGenEntryList& other) {
  if (&other == this) return;
  Entries = other.Entries;
}
