// The name/value pairs of a layout file (its parameters, a layout's text parameters, an output's driver
// options), in file order. Names need not be unique: the drawing generator takes them as they come.
#pragma once

#include <string>
#include <vector>

class CTarvikLiteParam {
 public:
  CTarvikLiteParam() = default;
  CTarvikLiteParam(std::wstring name, std::wstring value) : Name(std::move(name)), Value(std::move(value)) {}

  std::wstring GetName() const { return Name; }
  std::wstring GetValue() const { return Value; }
  const std::wstring& GetNameRef() const { return Name; }
  const std::wstring& GetValueRef() const { return Value; }

 private:
  std::wstring Name;
  std::wstring Value;
};

class CTarvikLiteParamList {
 public:
  // Appends a new pair, never replacing one of the same name.
  void AddNameValue(const std::wstring& name, const std::wstring& value) { Params.emplace_back(name, value); }
  // Null outside 0 to count - 1; the pointer stays valid until the list changes.
  const CTarvikLiteParam* GetAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Params.size() ? &Params[static_cast<std::size_t>(index)]
                                                                         : nullptr;
  }
  int GetCount() const { return static_cast<int>(Params.size()); }
  void Clear() { Params.clear(); }

 private:
  std::vector<CTarvikLiteParam> Params;
};
