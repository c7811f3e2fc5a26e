// The demo catalogue as the build lays it out beside the programs: the GUI helper on its default data
// folder opens it in XML mode, and every article's and group's model lies in "CAD" and reads the
// article's parameters as the catalogue writes them (names of its questions, values it accepts, the
// line whose order number is the article's). The flange's face choice lists its pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/document/qn_document_registration.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qndocument.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/program_path.h"
#include "platform/text_conversion.h"
#include "variable_text.h"

namespace {

namespace fs = std::filesystem;
using namespace qnlab;

using qn_test::utf8;

// A model evaluated as the library evaluates a product: open, evaluate, and for each answer of a
// selection set it on its question (found by name) and evaluate again.
class evaluated_model {
 public:
  explicit evaluated_model(const fs::path& file) {
    qn_register_document_classes();
    setenv("QNLAB_API_ROOT_PATH", (platform::program_folder().string() + "/").c_str(), 1);
    opened = document.open(file.u16string().c_str()).code == 1;
    if (opened) evaluate();
  }

  void evaluate() {
    recorder.position = 0;
    document.evaluate(recorder, qn_wstring(), true);
  }

  int find(const std::string& name) const {
    for (int i = 0; i < recorder.recorded.size(); ++i) {
      if (utf8(recorder.recorded.item_at(i)->get_name()) == name) return i;
    }
    return -1;
  }

  // False when the name asks nothing or the question does not take the value as it is.
  bool answer(const std::string& name, const std::string& value) {
    const int index = find(name);
    if (index < 0) return false;
    qnQuestAnswItem item(*recorder.recorded.item_at(index));
    item.set_answer(qn_wstring(value.c_str()).c_str(), false);
    recorder.recorded.set_item(index, item);
    evaluate();
    const int again = find(name);
    return again >= 0 && utf8(recorder.recorded.item_at(again)->get_answer_text(false)) == value;
  }

  std::string variable(const char16_t* name) { return qn_test::variable_text(document, name); }

  qndocument document;
  qn_question_recorder recorder;
  bool opened = false;
};

// "name=value|name=value|" as pairs.
std::vector<std::pair<std::string, std::string>> selection_pairs(const std::string& selection) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start < selection.size()) {
    size_t end = selection.find('|', start);
    if (end == std::string::npos) end = selection.size();
    const std::string field = selection.substr(start, end - start);
    const size_t equals = field.find('=');
    if (equals != std::string::npos) pairs.emplace_back(field.substr(0, equals), field.substr(equals + 1));
    start = end + 1;
  }
  return pairs;
}

class DemoCatalogueBesideThePrograms : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(helper.LoadCatalogue());
    container = helper.GetDataContainer();
  }

  // The model file as the configuration document names it: "CAD\" + model below the data folder.
  fs::path model_file(const std::wstring& model) const {
    fs::path base(helper.GetExeRelativePath(L"CAD\\" + model));
    for (const char* extension : {".qn3", ".qna"}) {
      fs::path file = base;
      file += extension;
      if (fs::is_regular_file(file)) return file;
    }
    return {};
  }

  CGUIHelper helper;
  CDataContainer* container = nullptr;
};

TEST_F(DemoCatalogueBesideThePrograms, OpensInXmlModeAndEveryArticleFindsItsModel) {
  EXPECT_TRUE(helper.IsInMemoryCatalogue()) << "no database file beside the programs";
  EXPECT_EQ(fs::canonical(helper.GetDataFolder()), fs::canonical(platform::program_folder()));
  EXPECT_FALSE(fs::exists(helper.GetDataFolder() / "DB" / "viewer.dat"));

  CArticleList* articles = container->GetArticleList();
  ASSERT_GE(articles->GetCount(), 12);
  for (int i = 0; i < articles->GetCount(); ++i) {
    CArticle* article = articles->GetAt(i);
    const std::string number = ToNarrow(article->GetArtikelNr());
    SCOPED_TRACE(number);
    const std::wstring model = article->GetAttributeValue(1, 0);
    const fs::path file = model_file(model);
    ASSERT_FALSE(file.empty()) << "no model " << ToNarrow(model);
    evaluated_model evaluated(file);
    ASSERT_TRUE(evaluated.opened);
    EXPECT_EQ(evaluated.recorder.errors.size(), 0);
    for (const auto& [name, value] : selection_pairs(ToNarrow(article->GetAttributeValue(2, 0)))) {
      EXPECT_TRUE(evaluated.answer(name, value)) << name << "=" << value;
    }
    EXPECT_EQ(evaluated.variable(u"ORDERNO"), number) << "the article's line";
    EXPECT_EQ(evaluated.variable(u"DimSketch"), "1");
    EXPECT_EQ(evaluated.variable(u"SaveConfig"), "1");
  }

  // Every group with a model of its own finds it too (in both languages) and takes its parameters.
  int groups = 0;
  for (int i = 0; i < container->GetProductgroupList()->GetCount(); ++i) {
    CProductgroup* group = container->GetProductgroupList()->GetAt(i);
    for (int language : {100, 106}) {
      CProductgroupLanguage* text = group->GetLanguageList()->FindBySprache(language, group->GetPgId());
      if (text == nullptr || text->GetTrelvaneModel().empty()) continue;
      ++groups;
      const fs::path file = model_file(text->GetTrelvaneModel());
      ASSERT_FALSE(file.empty()) << ToNarrow(text->GetTrelvaneModel());
      evaluated_model evaluated(file);
      ASSERT_TRUE(evaluated.opened);
      for (const auto& [name, value] : selection_pairs(ToNarrow(text->GetTrelvaneParameter()))) {
        EXPECT_TRUE(evaluated.answer(name, value)) << name << "=" << value;
      }
      // The bearings' group shows the pillow block, whose products form a tree.
      if (text->GetTrelvaneModel() == L"bearing") {
        EXPECT_EQ(evaluated.variable(u"ORDERNO"), "L-3020");
      }
    }
  }
  EXPECT_EQ(groups, 12);
}

TEST_F(DemoCatalogueBesideThePrograms, TheFlangeFaceChoiceCarriesItsPicturesAfterItsHeading) {
  evaluated_model flange(model_file(L"flange"));
  ASSERT_TRUE(flange.opened);
  const int face = flange.find("FACE");
  ASSERT_GE(face, 2);
  // "==" and the heading open the face group.
  EXPECT_EQ(flange.recorder.recorded.item_at(face - 2)->get_kind(), 3);
  EXPECT_EQ(utf8(flange.recorder.recorded.item_at(face - 2)->get_question_text(false)), "==");
  EXPECT_EQ(flange.recorder.recorded.item_at(face - 1)->get_kind(), 4);

  const qnQuestAnswItem* choice = flange.recorder.recorded.item_at(face);
  EXPECT_EQ(choice->get_kind(), 2);
  ASSERT_EQ(choice->get_answer_count(), 2);
  const fs::path cad = fs::canonical(helper.GetDataFolder() / "CAD");
  std::vector<fs::path> pictures;
  for (int i = 0; i < 2; ++i) {
    qnQuestAnswer answer;
    ASSERT_TRUE(choice->get_answer(i, answer));
    qn_string_list list;
    ASSERT_TRUE(answer.get_list(1, list)) << "auxiliary pictures";
    ASSERT_EQ(list.size(), 1);
    const fs::path picture = fs::canonical(utf8(*list.at(0)));
    EXPECT_EQ(picture.extension(), ".png");
    EXPECT_EQ(picture.parent_path().parent_path(), cad) << "below the catalogue's CAD folder";
    pictures.push_back(picture);
  }
  EXPECT_NE(pictures[0], pictures[1]);
  // The display texts are translated; the value is what answers send.
  EXPECT_TRUE(flange.answer("FACE", "FF"));
  EXPECT_EQ(flange.variable(u"FACE"), "FF");
}

}  // namespace
