// The insert's stored record (file path and its older forms, clone, class tag) and the registration
// of the document classes with the class-id factory.
#include "kernel/document/qnexternaldoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "document_test_support.h"
#include "kernel/base/qn_class_factory.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qn_document_registration.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_record_slots.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

TEST(QnExternalDoc, MovesOlderFilePathFormsIntoFp) {
  qndocument parent;
  qnexternaldoc insert;
  insert.get_fpn()->value.assign(u"sub/part.qns");
  qndata* fp = insert.get_fp(parent);
  ASSERT_EQ(fp->get_type(), qndata::kind_text);
  EXPECT_EQ(utf8(fp->get_string_object()->value), "sub/part.qns");
  EXPECT_TRUE(insert.get_fpn()->is_empty());

  qnexternaldoc by_formula;
  by_formula.get_fpf()->link_index = 3;
  fp = by_formula.get_fp(parent);
  ASSERT_EQ(fp->get_type(), qndata::kind_formula);
  EXPECT_EQ(fp->get_reference()->link_index, 3);
  EXPECT_TRUE(by_formula.get_fpf()->is_empty());
}

TEST(QnExternalDoc, WritesTheFilePathBackIntoTheOlderForms) {
  qndocument parent;
  qnexternaldoc insert;
  ASSERT_TRUE(insert.set_file_path(qn_wstring(u"a.qn3")));
  insert.refresh_legacy_attributes(parent);
  EXPECT_EQ(utf8(insert.get_fpn()->value), "a.qn3");
  EXPECT_TRUE(insert.get_fpf()->is_empty());

  qn_result result;
  const qnreference text = parent.add_text(qn_wstring(u"b.qn3"), true, result);
  insert.get_fp(parent)->set_text_reference(text);
  insert.refresh_legacy_attributes(parent);
  EXPECT_EQ(utf8(insert.get_fpn()->value), "b.qn3");

  insert.get_fp(parent)->set_formula(parent, qn_wstring(u"\"c\"+\".qn3\""));
  const int32_t formula_link = insert.get_fp(parent)->get_reference()->link_index;
  insert.refresh_legacy_attributes(parent);
  EXPECT_TRUE(insert.get_fpn()->is_empty());
  EXPECT_EQ(insert.get_fpf()->link_index, formula_link);

  insert.get_fp(parent)->set_number(4);
  insert.refresh_legacy_attributes(parent);
  EXPECT_TRUE(insert.get_fpn()->is_empty());
  EXPECT_TRUE(insert.get_fpf()->is_empty());
}

TEST(QnExternalDoc, ClonesItsRecordAndCopiedStateButNotItsChild) {
  qnexternaldoc insert;
  insert.get_name_object()->set_value(u"frame", true);
  insert.named_entries.push_back({qn_wstring(u"n"), qn_wstring(u"v")});
  insert.number = 5;
  insert.traced = 1;
  insert.opened_path.value.assign(u"x");
  std::unique_ptr<qn_object> copy(insert.clone());
  auto* cloned = dynamic_cast<qnexternaldoc*>(copy.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(utf8(cloned->get_name_text()), "frame");
  EXPECT_EQ(cloned->named_entries.size(), 1u);
  EXPECT_EQ(cloned->number, 5);
  EXPECT_EQ(cloned->traced, 0);
  EXPECT_TRUE(cloned->opened_path.is_empty());
  EXPECT_EQ(cloned->get_child(), nullptr);

  qn_result result;
  qn_astring tag;
  qn_astring text;
  qn_xml_attribute_list attributes;
  insert.write_xml_attributes(result, tag, attributes, text);
  EXPECT_EQ(std::string(tag.c_str()), "ex");
  insert.name.assign("frame");
  qn_astring named_tag;
  qn_xml_attribute_list named_attributes;
  insert.write_xml_attributes(result, named_tag, named_attributes, text);
  EXPECT_EQ(std::string(named_tag.c_str()), "frame");
  ASSERT_NE(named_attributes.find("t"), nullptr);
  EXPECT_EQ(std::string(named_attributes.find("t")->value.c_str()), "ex.vr");
}

// A document read from a file holds its assignment sets' lists as plain lists: the insert hands out a
// list of the assignments' own class, the same one each time, with the items read.
TEST(QnExternalDoc, AssignmentsReadFromAFileComeAsTheirOwnListClass) {
  ASSERT_TRUE(qn_register_document_classes());
  const auto path = std::filesystem::path(std::getenv("TMPDIR")) / "assigning.qn3";
  {
    qndocument parent;
    qnvariant set;
    get_name_slot(set)->set_value(u"sizes", true);
    auto* list = new qnlistVariableAssignments();
    set.add_at_slot(1, "dat", list, true);
    for (const char16_t* name : {u"d", u"h"}) {
      qnvariant assignment;
      get_name_slot(assignment)->set_value(name, true);
      get_dat_slot(assignment)->set_number(4);
      list->set_item(-1, &assignment, false);
    }
    parent.get_assignment_sets()->set_item(-1, &set, false);
    qnexternaldoc* insert = qn_test::add_insert(parent, u"child");
    insert->get_id()->value = 1;
    insert->set_file_path(qn_wstring(u"child.qn3"));
    qn_result result;
    insert->get_asss()->link_index = parent.make_reference(qn_table_vass, 0, result).link_index;
    parent.get_file_path()->value = qn_wstring(path.u16string().c_str());
    ASSERT_EQ(parent.save(false).code, 1);
  }
  qndocument opened;
  ASSERT_EQ(opened.open(path.u16string().c_str()).code, 1);
  qnexternaldoc* insert = opened.get_inserts()->get_insert(0);
  qn_wstring name;
  qnlistVariableAssignments* assignments = insert->get_assignment_list(opened, name);
  ASSERT_NE(assignments, nullptr);
  EXPECT_NE(dynamic_cast<qnlistVariableAssignments*>(static_cast<qnlist*>(assignments)), nullptr);
  EXPECT_EQ(utf8(name), "sizes");
  EXPECT_EQ(assignments->get_count(), 2);
  EXPECT_EQ(assignments->find_position(opened, qn_named_object(u"h")), 1);
  EXPECT_EQ(insert->get_assignment_list(opened, name), assignments) << "converted once";
}

TEST(QnDocumentRegistration, TheFactoryMakesTheDocumentClasses) {
  EXPECT_TRUE(qn_register_document_classes());
  for (int32_t id : {9, 10, 11, 12, 13, 14, 18}) {
    qn_result result;
    std::unique_ptr<qn_object> object(qn_class_factory(id, result));
    ASSERT_NE(object, nullptr) << id;
    EXPECT_EQ(object->get_class_id(), id);
    EXPECT_EQ(result.code, 1);
  }
}

}  // namespace
