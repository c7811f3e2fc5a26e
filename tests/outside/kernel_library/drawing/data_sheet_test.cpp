// The data sheet: one PDF page that pdftoppm renders with the picture drawn, whose text holds the title,
// the answers (without the library's own switches) and the attributes; defaults without a layout.
#include "outside/kernel_library/drawing/data_sheet.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "drawing_fixture.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "picture_check.h"
#include "solid_fixture.h"
#include "support/scoped_tmpdir.h"

namespace qnlab::drawing {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of the sheet's title band, the top 24 mm of the page.
std::string title_of(const std::filesystem::path& pdf, const std::filesystem::path& text) {
  EXPECT_EQ(
      platform::run_program("pdftotext", {"-x", "0", "-y", "0", "-W", "595", "-H", "68", pdf.string(), text.string()},
                            std::chrono::seconds(60))
          .exit_code,
      0);
  std::string title = read_text(text);
  while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back()))) title.pop_back();
  return title;
}

qnGeomPart* add_part(qnGeomScene& scene) {
  auto* part = new qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  return part;
}

qnGeomPart* fill_model(qnGeomScene& scene, bool numbered = true) {
  const qn_test::solid box = qn_test::make_box({0, 0, 0}, 100, 60, 40);
  qnGeomPart* part = add_part(scene);
  if (numbered) part->add_attribute(new qnGeomAttribute(u"ORDERNO", u"W-1020"));
  auto* entry = new qnGeomEntry3D(&scene);
  entry->vertices = box.mesh.vertices;
  entry->triangles = box.mesh.triangles;
  part->add_geometry(entry);
  scene.get_configuration().set_file(u"CAD/bracket.qn3");
  scene.get_configuration().entries().push_back({0, u"DrawingMode", u"1", "1"});
  scene.get_configuration().entries().push_back({5, u"Length", u"500", "1"});
  return part;
}

TEST(DataSheet, OnePageWithPictureTitleAnswersAndAttributes) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  fill_model(scene);
  struct {
    data_sheet_layout layout;
    const char* title;
  } cases[] = {{{}, "W-1020"}, {{.title = "Bracket W-1020", .views = {3}}, "Bracket W-1020"}};
  for (const auto& c : cases) {
    const std::filesystem::path file = tmp.path() / "sheet.pdf";
    ASSERT_TRUE(write_data_sheet(scene, c.layout, file));
    EXPECT_NE(read_text(file).find("/MediaBox [ 0 0 595.27"), std::string::npos);  // A4
    const std::filesystem::path text = tmp.path() / "sheet.txt";
    ASSERT_EQ(platform::run_program("pdftotext", {file.string(), text.string()}, std::chrono::seconds(60)).exit_code,
              0);
    const std::string words = read_text(text);
    EXPECT_EQ(title_of(file, tmp.path() / "title.txt"), c.title);
    for (const char* expected : {c.title, "Length", "500", "ORDERNO", "W-1020"})
      EXPECT_NE(words.find(expected), std::string::npos) << expected << " in " << words;
    EXPECT_EQ(words.find("DrawingMode"), std::string::npos);

    ASSERT_EQ(platform::run_program("pdftoppm", {"-png", "-r", "20", file.string(), (tmp.path() / "page").string()},
                                    std::chrono::seconds(60))
                  .exit_code,
              0);
    const qn_test::png_pixels page = qn_test::read_png(tmp.path() / "page-1.png");
    ASSERT_GT(page.width, 0);
    // The shaded picture fills part of the upper left quarter.
    int shaded = 0;
    for (int y = page.height / 10; y < page.height / 2; ++y)
      for (int x = 0; x < page.width / 2; ++x) shaded += page.at(x, y) != 0xFFFFFF;
    EXPECT_GT(shaded, page.width * page.height / 40);
  }
}

qnQuestAnswItem value_question(const char16_t* name, const char16_t* caption, const char16_t* answer, int kind = 1) {
  qnQuestAnswItem item;
  qnlab::qn_string_translation question, shown;
  question.text.assign(caption);
  shown.text.assign(answer);
  const qn_answer_lists lists;
  if (kind == qnQuestAnswItem::kind_group)
    item.init_group(caption, qn_wstring(answer), lists, question, shown);
  else
    item.init_value(caption, qn_wstring(answer), lists, question, shown, false);
  item.set_name(u"table", name);
  return item;
}

// The sheet's list of a question list: captions and answer texts, not the variables behind them; the
// library's switches, the markers and the headings they announce are left out; a weight given replaces
// the model's own.
TEST(DataSheet, ListsTheQuestionsByTheirCaptionsAndOneWeight) {
  qn_test::scoped_tmpdir tmp;
  qnQuestAnswList questions;
  for (const qnQuestAnswItem& item :
       {value_question(u"DrawingMode", u"DrawingMode", u"0"), value_question(u"Details", u"Details", u"1"),
        value_question(u"DN", u"Nominal size", u"DN 80"), value_question(u"MARK", u"MARK", u"=="),
        value_question(u"FACEHEAD", u"Sealing face", u"Sealing face", qnQuestAnswItem::kind_group),
        value_question(u"FACE", u"Face", u"Raised face")})
    questions.add(item);
  const std::vector<data_sheet_line> lines = question_lines(questions);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "Nominal size");
  EXPECT_EQ(lines[0].value, "DN 80");
  EXPECT_EQ(lines[1].name, "Face");
  EXPECT_EQ(lines[1].value, "Raised face");

  qnGeomScene scene;
  fill_model(scene)->add_attribute(new qnGeomAttribute(u"WEIGHT", u"4.516"));
  const std::filesystem::path file = tmp.path() / "sheet.pdf", text = tmp.path() / "sheet.txt";
  data_sheet_content content;
  content.answers = lines;
  content.weight = "4.35";
  ASSERT_TRUE(write_data_sheet(scene, {}, file, content));
  ASSERT_EQ(platform::run_program("pdftotext", {file.string(), text.string()}, std::chrono::seconds(60)).exit_code, 0);
  const std::string words = read_text(text);
  for (const char* expected : {"Nominal size", "DN 80", "Face", "Raised face", "4.35"})
    EXPECT_NE(words.find(expected), std::string::npos) << expected << " in " << words;
  for (const char* left_out : {"Length", "table.", "MARK", "==", "Sealing face", "4.516"})
    EXPECT_EQ(words.find(left_out), std::string::npos) << left_out << " in " << words;
}

struct word_box {
  std::string text;
  double x0, y0, x1, y1;  // points, y down
};

// The words of the page with their boxes, as pdftotext -bbox gives them.
std::vector<word_box> words_of(const std::filesystem::path& pdf, const std::filesystem::path& html) {
  EXPECT_EQ(
      platform::run_program("pdftotext", {"-bbox", pdf.string(), html.string()}, std::chrono::seconds(60)).exit_code,
      0);
  const std::string page = read_text(html);
  std::vector<word_box> words;
  for (std::size_t at = page.find("<word "); at != std::string::npos; at = page.find("<word ", at + 1)) {
    word_box word{};
    if (std::sscanf(page.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.x0, &word.y0,
                    &word.x1, &word.y1) != 4)
      continue;
    const std::size_t open = page.find('>', at) + 1;
    word.text = page.substr(open, page.find("</word>", open) - open);
    words.push_back(word);
  }
  return words;
}

// The sheet is titled with the article, not its model file; the caller's attribute lines (captioned in
// its user's language, with units) stand in place of the attributes' names; without an article the model
// file names the sheet.
TEST(DataSheet, TitledWithTheArticleAndListingTheCallersAttributeLines) {
  qn_test::scoped_tmpdir tmp;
  const struct {
    const char* label;
    bool article;
    const char* title;
  } cases[] = {{"article", true, "F-3080 Weld-neck flange"}, {"no article", false, "bracket.qn3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qnGeomScene scene;
    qnGeomPart* part = fill_model(scene, false);
    if (c.article) {
      part->add_attribute(new qnGeomAttribute(u"ORDERNO", u"F-3080"));
      part->add_attribute(new qnGeomAttribute(u"DESCRIPTION", u"Weld-neck flange"));
    }
    part->add_attribute(new qnGeomAttribute(u"WEIGHT", u"4.516"));
    data_sheet_content content;
    content.attributes = lines_from_text("Article number\tF-3080\nWeight [kg]\t4.35\nRemark\n");
    const std::filesystem::path file = tmp.path() / "sheet.pdf", text = tmp.path() / "sheet.txt";
    ASSERT_TRUE(write_data_sheet(scene, {}, file, content));
    ASSERT_EQ(platform::run_program("pdftotext", {file.string(), text.string()}, std::chrono::seconds(60)).exit_code,
              0);
    const std::string words = read_text(text);
    EXPECT_EQ(title_of(file, tmp.path() / "title.txt"), c.title);
    for (const char* expected : {"Article number", "Weight [kg]", "4.35", "Remark"})
      EXPECT_NE(words.find(expected), std::string::npos) << expected << " in " << words;
    for (const char* left_out : {"WEIGHT", "ORDERNO", "4.516"})
      EXPECT_EQ(words.find(left_out), std::string::npos) << left_out << " in " << words;
  }
}

// A flange's plan view shrunk into its box on the sheet: its dimension texts are at least 2.2 mm high
// (6.2 points) and none lies on another, where the concentric diameters' texts were stacked onto each
// other at a size no print shows.
TEST(DataSheet, ViewTextsAreReadableAndApart) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qnGeomPart* part = add_part(scene);
  qnGeomFeature disc;
  disc.kind = qnGeomFeatureKind::cylinder;
  disc.params = {.d = 200, .h = 20};
  for (int k = 0; k < 8; ++k)
    ASSERT_TRUE(disc.add_hole({80 * std::cos(k * 0.785398), 80 * std::sin(k * 0.785398), 18}));
  ASSERT_TRUE(disc.add_hole({0, 0, 90}));
  qnGeomFeature neck;
  neck.kind = qnGeomFeatureKind::tube;
  neck.params = {.d = 105, .di = 90, .h = 50};
  neck.matrix.set(11, 20);
  for (qnGeomFeature* feature : {&disc, &neck}) {
    auto* entry = new qnGeomEntry3D(&scene);
    entry->set_feature(std::move(*feature));
    part->add_geometry(entry);
  }
  scene.get_configuration().entries().push_back({0, u"DrawingMode", u"1", "1"});
  const std::filesystem::path file = tmp.path() / "sheet.pdf";
  ASSERT_TRUE(write_data_sheet(scene, {.title = {}, .views = {1}}, file));
  std::vector<word_box> texts;
  // The views' column: right of the picture, above the lists.
  for (const word_box& word : words_of(file, tmp.path() / "sheet.html"))
    if (word.x0 > 595.0 / 2 && word.y1 < 842.0 / 2) texts.push_back(word);
  ASSERT_GE(texts.size(), 4u) << "the overall and the circles' diameters";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].text);
    EXPECT_GE(texts[i].y1 - texts[i].y0, 6.0);
    for (std::size_t k = i + 1; k < texts.size(); ++k) {
      const double across = std::min(texts[i].x1, texts[k].x1) - std::max(texts[i].x0, texts[k].x0);
      const double down = std::min(texts[i].y1, texts[k].y1) - std::max(texts[i].y0, texts[k].y0);
      EXPECT_FALSE(across > 0.5 && down > 0.5) << "on " << texts[k].text;
    }
  }
}

TEST(DataSheet, FailedWriteLeavesNoFile) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  fill_model(scene);
  EXPECT_FALSE(write_data_sheet(scene, {}, tmp.path() / "no" / "sheet.pdf"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "no"));
}

}  // namespace
}  // namespace qnlab::drawing
