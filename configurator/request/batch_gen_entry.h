// One output job of a start request (an output driver and its settings) and the ordered list of jobs.
#pragma once

#include <string>
#include <vector>

#include "configurator/kernel_client/vep_parameter.h"

class BatchGenEntry {
 public:
  BatchGenEntry() = default;
  BatchGenEntry(const BatchGenEntry&) = default;
  BatchGenEntry& operator=(const BatchGenEntry&) = default;
  virtual ~BatchGenEntry() = default;

  // Empty driver, no settings, result false.
  void Clear();

  std::wstring GetDriver() const { return Driver; }
  void SetDriver(std::wstring driver) { Driver = std::move(driver); }
  void AddParam(const CVepParameter& parameter) { Params.push_back(parameter); }
  int GetParamCount() const { return static_cast<int>(Params.size()); }
  // None outside 0 to count - 1.
  CVepParameter* GetParamAt(int index);
  // The first setting whose name equals the given one without regard to the case of A to Z; none for
  // an empty name.
  CVepParameter* FindParam(const std::wstring& name);
  // "PROJECTION" set to 1, true or yes in any letter case.
  bool IsProjection();
  bool GetResult() const { return Result; }
  void SetResult(bool result) { Result = result; }

 private:
  std::vector<CVepParameter> Params;
  std::wstring Driver;
  bool Result = false;
};

class BatchGenEntryList {
 public:
  BatchGenEntryList() = default;
  virtual ~BatchGenEntryList() = default;

  void Clear() { Entries.clear(); }
  void Append(const BatchGenEntry& entry) { Entries.push_back(entry); }
  // None outside 0 to size - 1.
  BatchGenEntry* GetAt(int index);
  int size() const { return static_cast<int>(Entries.size()); }
  // Becomes a copy of the other list; copying onto itself changes nothing.
  void CopyFrom(const BatchGenEntryList& other);

 private:
  std::vector<BatchGenEntry> Entries;
};
