// The configuration record of a scene: language, configuration file and one position per configured
// value, as the kernel library filled them when it built the scene.
#pragma once

#include <string>
#include <vector>

#include "kernel/scene/qn_geom_param.h"

namespace qnlab {

// Declares a configuration record and the entries it holds by value in a vector. An entry adds a
// position and a type text to the name and value of its base class. Callers fill the record
// through its setters and the mutable entry vector, and write_xml then turns that state into XML.
// Entries can be copied freely, as the vector needs, while the record itself is copied only
// through assign.
class qnGeomQuestAnswerEntry : public qnGeomParam {
 public:
  qnGeomQuestAnswerEntry() = default;
  // The texts are taken by value and moved on, so temporaries are not copied again; the position
  // is stored unchecked.
  qnGeomQuestAnswerEntry(std::int32_t pos, std::u16string name, std::u16string value, std::string type)
      : qnGeomParam(std::move(name), std::move(value)), pos_(pos), type_(std::move(type)) {}
  qnGeomQuestAnswerEntry(const qnGeomQuestAnswerEntry&) = default;
  // Going through assign keeps the two in step: a new field must be added there, while the
  // defaulted copy constructor picks it up by itself.
  qnGeomQuestAnswerEntry& operator=(const qnGeomQuestAnswerEntry& other) {
    assign(other);
    return *this;
  }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void assign(const qnGeomQuestAnswerEntry& other);
  std::string get_type() const { return type_; }
  std::int32_t get_pos() const { return pos_; }

 private:
  std::int32_t pos_ = 0;
  std::string type_;
};

class qnGeomQuestAnswerConfiguration : public qnGeomBase {
 public:
  qnGeomQuestAnswerConfiguration() = default;
  qnGeomQuestAnswerConfiguration(const qnGeomQuestAnswerConfiguration&) = delete;
  qnGeomQuestAnswerConfiguration& operator=(const qnGeomQuestAnswerConfiguration&) = delete;

  // Nothing for a record without entries, language and file.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void reset();
  void assign(const qnGeomQuestAnswerConfiguration& other);
  void set_lang(std::string text) { lang_ = std::move(text); }
  void set_file(std::u16string text) { file_ = std::move(text); }
  void set_extra_text1(std::u16string text) { extra_text1_ = std::move(text); }
  void set_extra_text2(std::u16string text) { extra_text2_ = std::move(text); }
  void set_extra_narrow_text(std::string text) { extra_narrow_text_ = std::move(text); }
  void set_is_api_assembly(bool value) { is_api_assembly_ = value; }
  const std::string& get_lang() const { return lang_; }
  const std::u16string& get_file() const { return file_; }
  bool get_is_api_assembly() const { return is_api_assembly_; }
  // Gives direct access to the stored vector: adding entries may move its storage, so references
  // to single entries should not be kept across an insertion.
  std::vector<qnGeomQuestAnswerEntry>& entries() { return entries_; }

 private:
  std::string lang_;
  std::u16string file_;
  std::u16string extra_text1_;
  std::u16string extra_text2_;
  std::vector<qnGeomQuestAnswerEntry> entries_;
  std::string extra_narrow_text_;
  bool is_api_assembly_ = false;
};

}  // namespace qnlab
