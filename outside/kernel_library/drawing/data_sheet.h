// The "PDF 3D" data sheet: one page with a title, the shaded picture, projected views, the answers of the
// configuration and the products' attributes. Its layout comes from the LAYOUT_FILE (a small <datasheet>
// element that the library reads); every field has a default, so a missing layout still gives a sheet.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class qnQuestAnswList;

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::drawing {

// <datasheet title="..." picture="7" views="2 1" answers="true" attributes="true" width="210" height="297"/>
struct data_sheet_layout {
  std::string title;  // UTF-8; empty: the article (order number and description), else the model file name
  int picture_view = 7;
  std::vector<int> views{2, 1};  // at most 3 are drawn
  bool answers = true;
  bool attributes = true;
  int width_mm = 210;
  int height_mm = 297;
};

// One line of the sheet's lists: a caption and its value, UTF-8.
struct data_sheet_line {
  std::string name, value;
};

// What the sheet says beyond the scene. Without answers the configuration record's names and values are
// listed; a weight replaces the WEIGHT attribute the model computed, so that the sheet shows the weight
// the caller's bill shows. Attributes, when given, are listed in place of the products' own (the caller
// captions them in its user's language, with units).
struct data_sheet_content {
  std::optional<std::vector<data_sheet_line>> answers;
  std::string weight;
  std::optional<std::vector<data_sheet_line>> attributes;
};

// Lines from the text callers hand them in: one line per row, caption and value parted by a tab (a row
// without a tab is a caption alone).
std::vector<data_sheet_line> lines_from_text(const std::string& text);

// The questions a user answers, by their captions and answer texts in the list's language: those after
// the library's switches (up to "InternalParameters" when the list has it), without headings, remarks and
// the marker answers ("==", "==i") that announce them.
std::vector<data_sheet_line> question_lines(const qnQuestAnswList& questions);

// The sheet of a 3D scene; false (and no file) on failure.
bool write_data_sheet(const qnGeomScene& scene, const data_sheet_layout& layout, const std::filesystem::path& target,
                      const data_sheet_content& content = {});

}  // namespace qnlab::drawing
