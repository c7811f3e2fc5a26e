// The named attributes of a bill-of-materials entry: one name and value text per entry or article field,
// kept in ascending name order (code unit by code unit, case-sensitive). The vepxml file stores an entry
// through them, and the displays list them in name order.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "configurator/kernel_client/vep_parameter.h"

// 2, 3 and 4 as they are; every other type code is stored as 1 (text).
int AttribTypeCode(int typeCode);

class CBOMEntryAttrib : public CVepParameter {
 public:
  enum Type { Text = 1, Flag = 2 };

  CBOMEntryAttrib(std::wstring name, std::wstring value, int type, bool isWritten)
      : CVepParameter(std::move(name), std::move(value)), typeCode(type), written(isWritten) {}
  CBOMEntryAttrib(const CBOMEntryAttrib&) = default;
  CBOMEntryAttrib& operator=(const CBOMEntryAttrib&) = default;
  CBOMEntryAttrib(CBOMEntryAttrib&&) noexcept = default;
  CBOMEntryAttrib& operator=(CBOMEntryAttrib&&) noexcept = default;
  ~CBOMEntryAttrib() override = default;

  // One EntryAttrib element; nothing unless the attribute is written and its value is not empty.
  virtual void WriteXml(std::ostream& out) const;
  // The same, and for an empty value one element without "value" when keepEmpty is set.
  void WriteXml(std::ostream& out, bool keepEmpty) const;

  int typeCode;
  bool written;
};

class CBOMEntryAttribMap {
 public:
  CBOMEntryAttribMap() = default;
  CBOMEntryAttribMap(const CBOMEntryAttribMap&) = default;
  CBOMEntryAttribMap& operator=(const CBOMEntryAttribMap&) = default;
  CBOMEntryAttribMap(CBOMEntryAttribMap&&) noexcept = default;
  CBOMEntryAttribMap& operator=(CBOMEntryAttribMap&&) noexcept = default;
  virtual ~CBOMEntryAttribMap() = default;

  // False, map unchanged, for an empty name or a name already present (the present attribute stays).
  bool Add(const CBOMEntryAttrib& attribute);
  CBOMEntryAttrib* Find(const std::wstring& name);
  const CBOMEntryAttrib* Find(const std::wstring& name) const;
  // The attribute at the position in name order; null outside 0 to count - 1.
  CBOMEntryAttrib* GetAt(int position);
  int GetCount() const { return static_cast<int>(Attributes.size()); }
  void Clear() { Attributes.clear(); }
  void Reserve(int count) { Attributes.reserve(static_cast<std::size_t>(count)); }
  // Clears, then copies the other map's attributes; a null map leaves this one empty.
  void CopyFrom(const CBOMEntryAttribMap* other);
  // The EntryAttribs block with every attribute in name order; nothing for an empty map. An empty value is
  // written too where `readBack` (the values a reader starts from) holds a value that is not empty, so
  // that it is read back empty and not as that value.
  void WriteXml(std::ostream& out, const CBOMEntryAttribMap* readBack = nullptr) const;

  const std::vector<CBOMEntryAttrib>& Items() const { return Attributes; }

 private:
  // Sorted by name, so that lookups bisect and positions are plain indexes.
  std::vector<CBOMEntryAttrib> Attributes;
};
