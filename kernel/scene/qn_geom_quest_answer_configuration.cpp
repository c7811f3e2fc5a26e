// Configuration record: copies and the qnConfiguration element.
#include "kernel/scene/qn_geom_quest_answer_configuration.h"

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

// Writes a configuration record as a qnConfiguration element with one configPos element per entry.
// The record writes its own fields first and then passes the stream to the entries in stored
// order, each of which escapes its own texts. Copies go field by field through assign. The three
// extra texts are copied and reset with the rest but do not appear in the XML.
void qnGeomQuestAnswerEntry::write_xml(std::ostream& out) {
  using xml = qnExchangeXMLTool;
  out << "<configPos";
  xml::write_attribute_int(out, "pos", pos_);
  xml::write_attribute(out, "name", qnExchangeTools::escape_xml(name(), 0, true), true);
  xml::write_attribute(out, "value", qnExchangeTools::escape_xml(value(), 0, true), true);
  xml::write_attribute(out, "type", qnExchangeTools::escape_xml_narrow(type_, 0, true), true);
  out << "/>\n";
}

std::int32_t qnGeomQuestAnswerEntry::get_kind() const { return qn_kind_quest_answer_entry; }

void qnGeomQuestAnswerEntry::assign(const qnGeomQuestAnswerEntry& other) {
  if (&other == this) return;
  set_name(other.name());
  pos_ = other.pos_;
  set_value(other.value());
  type_ = other.type_;
}

void qnGeomQuestAnswerConfiguration::write_xml(std::ostream& out) {
  using xml = qnExchangeXMLTool;
  // The API assembly flag and the extra texts do not count here: a record with only the flag set
  // writes nothing.
  if (entries_.empty() && lang_.empty() && file_.empty()) return;
  out << "<qnConfiguration";
  xml::write_attribute(out, "version", "1.1", true);
  out << ">\n";
  xml::write_value_element(out, "file", qnExchangeTools::escape_xml(file_, 0, true));
  // The language code goes out as given, only made safe where it would break the document.
  xml::write_value_element(out, "lang", qnExchangeTools::guard_attribute_text(lang_));
  xml::write_value_element(out, "group", "");
  xml::write_value_element(out, "article", "");
  xml::write_value_element(out, "isApiAssembly", is_api_assembly_ ? "true" : "false");
  // A record with only a language ends after isApiAssembly, with no empty configParams element.
  if (!entries_.empty()) {
    out << "<configParams";
    // The size is the number of stored entries, while each pos comes from the entry itself: two
    // entries at positions 4 and 9 give size 2.
    xml::write_attribute_int(out, "size", static_cast<std::int32_t>(entries_.size()));
    xml::write_attribute(out, "ordered", "true", true);
    out << ">\n";
    for (qnGeomQuestAnswerEntry& entry : entries_) entry.write_xml(out);
    out << "</configParams>\n";
  }
  out << "</qnConfiguration>\n";
}

std::int32_t qnGeomQuestAnswerConfiguration::get_kind() const { return qn_kind_quest_answer_configuration; }

// Afterwards write_xml writes nothing until an entry, a language or a file is set again.
void qnGeomQuestAnswerConfiguration::reset() {
  extra_narrow_text_.clear();
  entries_.clear();
  lang_.clear();
  file_.clear();
  extra_text1_.clear();
  extra_text2_.clear();
  is_api_assembly_ = false;
}

void qnGeomQuestAnswerConfiguration::assign(const qnGeomQuestAnswerConfiguration& other) {
  if (&other == this) return;
  lang_ = other.lang_;
  file_ = other.file_;
  extra_text2_ = other.extra_text2_;
  extra_text1_ = other.extra_text1_;
  extra_narrow_text_ = other.extra_narrow_text_;
  is_api_assembly_ = other.is_api_assembly_;
  // Entries already present are overwritten through their operator=, and further ones are
  // copy-constructed.
  entries_ = other.entries_;
}

}  // namespace qnlab
