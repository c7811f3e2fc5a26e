// Writing kernel documents by program: variables with translated question texts, value tables,
// inserts, assignment sets, entities with placement and material, and product attributes, in the
// layout the kernel library's model driver reads (feature inserts of kind 2 with a kind-15 entity,
// "trfs" records tx ty tz rx ry rz sc, "mats" records col transp, "atts" records nam dat uid dec).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/base/qnreference.h"
#include "kernel/document/qndocument.h"

namespace qnlab {
class qndata;
}

namespace qnlab::demo {

// A value as its text: a number, a "quoted" text or a formula, as the author writes it.
struct value_text {
  std::u16string text;
};

// A caption in the two languages the demo catalogue speaks.
struct caption {
  std::u16string english;
  std::u16string german;
};

// One cell of a value-table line: its definition type and what goes into it.
struct cell {
  int type = 0;
  std::u16string value;  // number, plain text, or formula text
  bool number = true;    // value is a number
  bool formula = false;  // value is a formula
  caption translated;    // translations of a text value (key cells of choice lines)
  double minimum = 0;
  double nominal = 0;
  double maximum = 0;
  bool ranged = false;
  int value_table = -1;   // insert of the nested table (types 2 and 6)
  int input_fields = -1;  // insert of the input-field document (auxiliary values)
};

cell number_cell(double value);
cell text_cell(const std::u16string& value, const caption& translated = {});
cell range_cell(double minimum, double nominal, double maximum);
cell formula_cell(const std::u16string& formula);

std::u16string number_text(double value);

class document_builder {
 public:
  explicit document_builder(int32_t type);
  document_builder(const document_builder&) = delete;
  document_builder& operator=(const document_builder&) = delete;

  qndocument& document() { return doc; }

  // A text with its English and German translations (none when both are empty).
  qnreference text(const std::u16string& value, const caption& translated = {});
  // A variable: value "" stays empty, a leading '=' makes a formula, a leading '"' a text, else a number.
  int32_t variable(const std::u16string& name, const std::u16string& value, bool is_public = false,
                   const std::u16string& question = {}, const caption& translated = {});
  // An insert of another document; the position in "docs".
  int32_t insert(const std::u16string& name, int32_t kind, const std::u16string& path,
                 const std::u16string& selection_name = {});
  // The insert of the kernel's feature file.
  int32_t feature_insert(const std::u16string& name,
                         const std::vector<std::pair<std::u16string, std::u16string>>& assigned, int32_t material = -1);
  // An assignment set: per variable of the inserted document a value text in this document.
  int32_t assignment_set(const std::u16string& name,
                         const std::vector<std::pair<std::u16string, std::u16string>>& assigned);
  void assign_to(int32_t insert_position, int32_t set_position);
  // A placement, each value as for variables: translation (mm) and rotation (degrees, about X, then Y,
  // then Z).
  int32_t transformation(const std::u16string& tx, const std::u16string& ty, const std::u16string& tz,
                         const std::u16string& rx = u"0", const std::u16string& ry = u"0",
                         const std::u16string& rz = u"0");
  int32_t material(const std::u16string& name, int red, int green, int blue, double transparency = 0);
  // An entity of kind 15 drawing the insert, with its condition formula ("" always) and placement.
  void entity(const std::u16string& name, int32_t insert_position, const std::u16string& condition = {},
              int32_t transformation_position = -1);
  // A product attribute; value as for variables, translated when it is a text with captions.
  void attribute(const std::u16string& name, const std::u16string& value, const std::u16string& identifier = {},
                 int decimals = -1, const caption& translated = {});
  // The document's value table is the insert at position.
  void use_value_table(int32_t insert_position);
  // A line of this (value-table) document's table.
  void line(const std::vector<cell>& cells);
  // An input field (type 6 documents) whose first column lists the given picture inserts.
  void input_field(const std::u16string& name, int32_t picture_insert);

  // Writes the document as XML; false when it could not be written.
  bool save(const std::filesystem::path& path);

 private:
  qnreference reference(int32_t table, int32_t index);
  void set_value(qndata& data, const std::u16string& value);

  qndocument doc;
  int32_t translations = 0;
};

}  // namespace qnlab::demo
