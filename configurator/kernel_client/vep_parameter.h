// A loose name/value setting of the application (job settings, layout text fields, start-request values)
// and the ordered list of them. Names need not be unique; users that search by name take the first match.
#pragma once

#include <string>
#include <vector>

class CVepParameter {
 public:
  CVepParameter() = default;
  CVepParameter(std::wstring name, std::wstring value) : Name(std::move(name)), Value(std::move(value)) {}
  CVepParameter(const CVepParameter&) = default;
  CVepParameter& operator=(const CVepParameter&) = default;
  CVepParameter(CVepParameter&&) noexcept = default;
  CVepParameter& operator=(CVepParameter&&) noexcept = default;
  virtual ~CVepParameter() = default;

  std::wstring GetName() const { return Name; }
  void SetName(const std::wstring& name) { Name = name; }
  std::wstring GetValue() const { return Value; }
  void SetValue(const std::wstring& value) { Value = value; }
  // The texts themselves, for callers that only read them.
  const std::wstring& GetNameRef() const { return Name; }
  const std::wstring& GetValueRef() const { return Value; }

  // Appends <element nameAttribute="name" valueAttribute="value"/> and a line feed, both values escaped
  // and in UTF-8. Writes nothing and answers false without an element name.
  bool WriteXmlElement(std::string& text, const std::string& element, const std::string& nameAttribute,
                       const std::string& valueAttribute) const;

 private:
  std::wstring Name;
  std::wstring Value;
};

class CVepParameterList {
 public:
  CVepParameterList() = default;
  virtual ~CVepParameterList() = default;

  // Appends a copy and answers its index.
  int Add(const CVepParameter& parameter);
  // Appends a new pair, never replacing one of the same name.
  int AddNameValue(const std::wstring& name, const std::wstring& value);
  // Gives the first parameter of that name the value, appending a new pair when there is none.
  void SetValue(const std::wstring& name, const std::wstring& value);
  // Null outside 0 to count - 1; the pointer stays valid until the list changes.
  CVepParameter* GetAt(int index);
  const CVepParameter* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(Parameters.size()); }
  void Clear() { Parameters.clear(); }

 private:
  std::vector<CVepParameter> Parameters;
};
