// Opening inserted documents on the fixtures: kinds, selections after "|", absolute forms, items of a
// library container after "@", a formula path that changes, a protected child, the kernel's feature
// file, the material and inherited flag handed down, and a FIFO refused without blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../base/library_writer.h"
#include "document_test_support.h"
#include "fixture_folder.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_list_cursor.h"
#include "kernel/base/qn_rgb_color.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnpran.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qnvariabledefinition.h"

namespace {

using namespace qnlab;
using qn_test::utf8;
using qn_test::wide_path;

class InsertOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = qn_test::fixture_copy("inserts");
    ASSERT_EQ(part.open(wide_path(folder / "part.qn3").c_str()).code, 1);
  }

  // A new insert of the opened part.
  qnexternaldoc* insert(int32_t kind, const char16_t* path) {
    qnexternaldoc* added = qn_test::add_insert(part, u"extra");
    added->get_id()->value = kind;
    added->set_file_path(qn_wstring(path));
    return added;
  }

  qnexternaldoc* named(const char16_t* name) { return part.get_inserts()->find_by_text(qn_wstring(name)); }

  std::string opened_path(qnexternaldoc* insert) {
    qn_result result;
    qndocument* child = insert->get_opened_document(part, result, false, false);
    return child != nullptr ? utf8(child->get_file_path()->value) : "code " + std::to_string(result.code);
  }

  std::filesystem::path folder;
  qndocument part;
};

TEST_F(InsertOpening, OpensByKindAndFailsWithTheKindsCode) {
  const struct {
    int32_t kind;
    const char16_t* path;
    int32_t code;
    bool child;
  } cases[] = {
      {0, u"sub/sub.qns", -56, false}, {4, u"sub/sub.qns", -58, false},  {501, u"sub/sub.qns", -58, false},
      {5, u"sub/sub.qns", -57, false}, {11, u"sub/sub.qns", -57, false}, {500, u"sub/sub.qns", 1, false},
      {1, u"sub/sub.qns", 1, true},    {9, u"fields.qni", 1, true},      {1, u"missing.qns", -12, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::to_string(entry.kind) + " " + utf8(qn_wstring(entry.path)));
    qn_result result;
    qndocument* child = insert(entry.kind, entry.path)->get_opened_document(part, result, false, false);
    EXPECT_EQ(result.code, entry.code);
    EXPECT_EQ(child != nullptr, entry.child);
  }
}

TEST_F(InsertOpening, SelectionsAfterTheBarComeBeforeTheSelItems) {
  qnexternaldoc* sub = named(u"sub");
  qndata_from_text extra;
  extra.set_string(qn_wstring(u"C"));
  sub->get_sel()->set_item(-1, &extra, false);
  EXPECT_EQ(opened_path(sub), (folder / "sub/sub.qns").string());
  qn_list_cursor presets;
  qn_result result;
  ASSERT_NE(sub->open_with_selections(part, result, presets), nullptr);
  std::vector<std::string> values;
  for (int32_t i = 0; i < presets.get_count(); ++i) {
    values.push_back(utf8(dynamic_cast<qnpran*>(presets.get_item(i))->value.value));
  }
  EXPECT_EQ(values, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(InsertOpening, TakesDriveAndDoubleSeparatorPathsAsAbsolute) {
  const struct {
    const char16_t* path;
    std::string computed;
  } cases[] = {
      {u"C:/models/a.qns", "C:/models/a.qns"},
      {u"//server/a.qns", "//server/a.qns"},
      {u"\\\\server\\a.qns", "\\\\server\\a.qns"},
      {u"/\\server/a.qns", "/\\server/a.qns"},
      {u"sub/sub.qns", (folder / "sub/sub.qns").string()},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(utf8(qn_wstring(entry.path)));
    qnstring computed;
    insert(1, entry.path)->compute_file_path(part, computed, false);
    EXPECT_EQ(utf8(computed.value), entry.computed);
  }
}

// The XML text of a saved document (files are saved encrypted).
std::string plain_xml(const std::filesystem::path& path) {
  qn_file reader;
  reader.open_read(wide_path(path).c_str());
  return std::string(reinterpret_cast<const char*>(reader.get_read_buffer()), reader.get_read_length());
}

TEST_F(InsertOpening, OpensAnItemOfALibraryContainerNamedAfterTheAt) {
  std::filesystem::copy_file(folder / "sub/sub.qns", folder / "sub@.qnl");
  EXPECT_EQ(opened_path(insert(1, u"sub@.qnl")), (folder / "sub@.qnl").string())
      << "after a short \"@\" the whole text is a plain path";

  qndocument outer;
  qn_test::add_insert(outer, u"inner")->set_file_path(qn_wstring(u"sub.qns"));
  outer.get_inserts()->get_insert(0)->get_id()->value = 1;
  outer.get_file_path()->value = wide_path(folder / "outer.qns");
  ASSERT_EQ(outer.save(false).code, 1);
  qn_test::library_item_spec sub;
  sub.name = u"sub.qns";
  sub.is_data = true;
  sub.data = qn_test::file_text(folder / "sub/sub.qns");
  qn_test::library_item_spec outer_item = sub;
  outer_item.name = u"outer.qns";
  outer_item.data = plain_xml(folder / "outer.qns");
  qn_test::library_item_spec models;
  models.name = u"models";
  models.children = {outer_item, sub};
  qn_test::library_spec spec;
  spec.root.children = {sub, models};
  qn_test::library_writer writer;
  writer.library(spec);
  const std::string library = (folder / "models.QNL").string();
  writer.save(library);

  EXPECT_EQ(opened_path(insert(1, u"sub.qns@models.QNL")), "./sub.qns@" + library);
  qn_result result;
  qndocument* opened = insert(1, u"models/outer.qns@models.QNL")->get_opened_document(part, result, false, false);
  ASSERT_NE(opened, nullptr) << result.code;
  EXPECT_EQ(utf8(opened->get_file_path()->value), "./models/outer.qns@" + library);
  qndocument* inner = opened->get_inserts()->get_insert(0)->get_opened_document(*opened, result, false, false);
  ASSERT_NE(inner, nullptr) << result.code;
  EXPECT_EQ(utf8(inner->get_file_path()->value), "./models/sub.qns@" + library)
      << "an item's insert is found beside the item in the container";

  qndocument fresh;
  ASSERT_EQ(fresh.open(wide_path(folder / "part.qn3").c_str()).code, 1);
  qnexternaldoc* outside = qn_test::add_insert(fresh, u"outside");
  outside->get_id()->value = 1;
  outside->set_file_path(qn_wstring(u"sub.qns@/tmp/../etc/models.qnl"));
  EXPECT_EQ(outside->get_opened_document(fresh, result, false, false), nullptr);
  EXPECT_EQ(result.code, -12) << "a container outside the document folders is refused";
}

TEST_F(InsertOpening, AFormulaPathThatChangesOpensTheNewFile) {
  qndocument other;
  qn_test::add_number_variable(other, u"v", 7);
  other.get_file_path()->value = wide_path(folder / "other.qns");
  ASSERT_EQ(other.save(false).code, 1);
  qnvariable* which = qn_test::add_formula_variable(part, u"which", u"\"sub/sub.qns\"");
  qnexternaldoc* formula_insert = insert(1, u"");
  ASSERT_EQ(formula_insert->get_fp(part)->set_formula(part, qn_wstring(u"which")).code, 1);
  EXPECT_EQ(opened_path(formula_insert), (folder / "sub/sub.qns").string());
  qndocument* first = formula_insert->get_child();
  EXPECT_EQ(opened_path(formula_insert), (folder / "sub/sub.qns").string());
  EXPECT_EQ(formula_insert->get_child(), first) << "an unchanged path keeps the child";
  which->get_dat()->set_from_text(part, qn_wstring(u"\"other.qns\""), false, true, true, true);
  part.invalidate_formulas();
  EXPECT_EQ(opened_path(formula_insert), (folder / "other.qns").string());
  EXPECT_NE(formula_insert->get_child()->get_variables()->find_by_text(qn_wstring(u"v")), nullptr);
}

TEST_F(InsertOpening, AProtectedChildOpensWithoutItsCheckWhichThenHoldsAgain) {
  qndocument locked;
  qn_test::add_number_variable(locked, u"v", 1);
  locked.set_password(qn_wstring(u"secret"));
  locked.get_file_path()->value = wide_path(folder / "locked.qns");
  ASSERT_EQ(locked.save(false).code, 1);
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    qn_suppress_password_check = before;
    EXPECT_EQ(opened_path(insert(1, u"locked.qns")), (folder / "locked.qns").string());
    EXPECT_EQ(qn_suppress_password_check, before);
  }
  qn_suppress_password_check = false;
  qndocument direct;
  EXPECT_EQ(direct.open(wide_path(folder / "locked.qns").c_str()).code, -73);
}

TEST_F(InsertOpening, TheFeatureFilePlaceholderOpensTheKernelFeatureFileForKindTwoOnly) {
  const auto features = folder / "api/kernel/features/3d";
  std::filesystem::create_directories(features);
  std::filesystem::copy_file(folder / "sub/sub.qns", features / "features.qn3");
  ::setenv("QNLAB_API_ROOT_PATH", (folder / "api").c_str(), 1);
  EXPECT_EQ(opened_path(insert(2, u"qn_filepathname_features_3d")), (features / "features.qn3").string());
  EXPECT_EQ(opened_path(insert(1, u"qn_filepathname_features_3d")), "code -8");
  ::unsetenv("QNLAB_API_ROOT_PATH");
  EXPECT_EQ(opened_path(insert(2, u"qn_filepathname_features_3d")), "code -8") << "no kernel root, no feature file";
}

TEST_F(InsertOpening, KindsTwoAndTwentyHandDownMaterialAndInheritedFlag) {
  const struct {
    int32_t kind;
    bool be1;
    bool material;
    bool inherited;
  } cases[] = {
      {2, true, true, true},
      {20, false, true, false},
      {1, true, false, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.kind);
    part.get_properties()->get_be1()->value = entry.be1 ? 1 : 0;
    qnexternaldoc* added = insert(entry.kind, u"sub/sub.qns");
    added->get_matr()->link_index = named(u"sub")->get_matr()->link_index;
    qn_result result;
    qndocument* child = added->get_opened_document(part, result, false, false);
    ASSERT_NE(child, nullptr);
    qn_document_properties* properties = child->get_properties();
    EXPECT_EQ(properties->holder_set != 0, entry.material);
    EXPECT_EQ(properties->inherited_present != 0, entry.inherited);
    EXPECT_EQ(properties->be1_value() != 0, entry.inherited);
    if (entry.material) {
      qn_rgb_color expected;
      expected.set_packed(0x336699);
      EXPECT_EQ(properties->values.color.red(), expected.red());
      EXPECT_EQ(properties->values.color.blue(), expected.blue());
      EXPECT_DOUBLE_EQ(properties->values.color.transparency(), 0.25);
    }
  }
}

TEST_F(InsertOpening, RefusesAFifoWithoutBlocking) {
  ASSERT_EQ(::mkfifo((folder / "pipe.qns").c_str(), 0600), 0);
  qn_result result;
  EXPECT_EQ(insert(1, u"pipe.qns")->get_opened_document(part, result, false, false), nullptr);
  EXPECT_EQ(result.code, -12);
  EXPECT_NE(utf8(result.message).find("not a regular file"), std::string::npos) << utf8(result.message);
}

}  // namespace
