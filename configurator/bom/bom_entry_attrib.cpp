// Entry attributes and their ordered map.
#include "configurator/bom/bom_entry_attrib.h"

#include <algorithm>

#include "configurator/bom/bom_xml_text.h"
#include "configurator/services/vep_xml_tools.h"

namespace {

bool NameLess(const CBOMEntryAttrib& attribute, const std::wstring& name) { return attribute.GetNameRef() < name; }

}  // namespace

int AttribTypeCode(int typeCode) { return typeCode >= 2 && typeCode <= 4 ? typeCode : 1; }

void CBOMEntryAttrib::WriteXml(std::ostream& out) const { WriteXml(out, false); }

void CBOMEntryAttrib::WriteXml(std::ostream& out, bool keepEmpty) const {
  if (!written || (GetValueRef().empty() && !keepEmpty)) return;
  out << "<EntryAttrib";
  VepXMLTools::WriteAttribute(out, "id", BomXmlText(GetNameRef()), true);
  VepXMLTools::WriteAttribute(out, "value", BomXmlText(GetValueRef()), true);
  VepXMLTools::WriteAttributeInt(out, "type", AttribTypeCode(typeCode));
  out << "/>\n";
}

bool CBOMEntryAttribMap::Add(const CBOMEntryAttrib& attribute) {
  const std::wstring& name = attribute.GetNameRef();
  if (name.empty()) return false;
  // Names that come in ascending order, as the entry creates them, are appended without moving the others.
  if (Attributes.empty() || Attributes.back().GetNameRef() < name) {
    Attributes.push_back(attribute);
    return true;
  }
  const auto place = std::lower_bound(Attributes.begin(), Attributes.end(), name, NameLess);
  if (place != Attributes.end() && place->GetNameRef() == name) return false;
  Attributes.insert(place, attribute);
  return true;
}

const CBOMEntryAttrib* CBOMEntryAttribMap::Find(const std::wstring& name) const {
  const auto place = std::lower_bound(Attributes.begin(), Attributes.end(), name, NameLess);
  return place != Attributes.end() && place->GetNameRef() == name ? &*place : nullptr;
}

CBOMEntryAttrib* CBOMEntryAttribMap::Find(const std::wstring& name) {
  return const_cast<CBOMEntryAttrib*>(static_cast<const CBOMEntryAttribMap*>(this)->Find(name));
}

CBOMEntryAttrib* CBOMEntryAttribMap::GetAt(int position) {
  if (position < 0 || position >= GetCount()) return nullptr;
  return &Attributes[static_cast<std::size_t>(position)];
}

void CBOMEntryAttribMap::CopyFrom(const CBOMEntryAttribMap* other) {
  if (other == this) return;
  Clear();
  if (other != nullptr) Attributes = other->Attributes;
}

void CBOMEntryAttribMap::WriteXml(std::ostream& out, const CBOMEntryAttribMap* readBack) const {
  if (Attributes.empty()) return;
  out << "<EntryAttribs>\n";
  for (const CBOMEntryAttrib& attribute : Attributes) {
    const CBOMEntryAttrib* start = readBack != nullptr ? readBack->Find(attribute.GetNameRef()) : nullptr;
    attribute.WriteXml(out, start != nullptr && !start->GetValueRef().empty());
  }
  out << "</EntryAttribs>\n";
}
