/*
 * Covers the entries that describe one model for the assembler, and the assembler's own list of
 * them. Parameters and transforms are filled through the references the entry hands out, then read
 * back as joined text or by lookup. The last test covers which entries the assembler accepts and
 * what a reset discards.
 */
#include "configurator/kernel_client/vep_assembler.h"

#include <gtest/gtest.h>

namespace {

// Takes the position explicitly because the answers text can be ordered by it instead of by list
// order.
CVepAssemblerParam Param(const wchar_t* name, const wchar_t* value, int position) {
  CVepAssemblerParam parameter;
  parameter.Name = name;
  parameter.Value = value;
  parameter.Position = position;
  return parameter;
}

}  // namespace

TEST(VepAssemblerModelEntry, AnswersTextByNameOrByStablePosition) {
  CVepAssemblerModelEntry entry;
  EXPECT_EQ(entry.GetAnswersText(true), L"");
  // Positions 2, 1, 2 put b first; a and c tie, so the values read 2, 1, 3.
  entry.GetParams() = {Param(L"a", L"1", 2), Param(L"b", L"2", 1), Param(L"c", L"3", 2)};
  EXPECT_EQ(entry.GetAnswersText(true), L"a=1|b=2|c=3|");
  // Equal positions keep their list order.
  EXPECT_EQ(entry.GetAnswersText(false), L"2|1|3|");
  EXPECT_EQ(entry.FormatParams(L": "), L"a: 1\nb: 2\nc: 3\n");
}

TEST(VepAssemblerModelEntry, FindsFirstParameterAndTransformOfAKind) {
  CVepAssemblerModelEntry entry;
  entry.GetParams() = {Param(L"a", L"1", 0), Param(L"a", L"2", 0)};
  std::wstring value = L"unchanged";
  // Names compare case-sensitively, and a failed lookup must leave the caller's string alone.
  EXPECT_FALSE(entry.FindParamValue(L"A", value));
  EXPECT_EQ(value, L"unchanged");
  EXPECT_TRUE(entry.FindParamValue(L"a", value));
  EXPECT_EQ(value, L"1");

  EXPECT_FALSE(entry.HasTransforms());
  // Two rotations and no scaling: the lookup must return the first rotation, X 10 and not 20, and
  // null for the absent kind.
  entry.GetTransforms() = {{1, 2, 3, CVepAssemblerTransform::Translate},
                           {10, 0, 0, CVepAssemblerTransform::Rotate},
                           {20, 0, 0, CVepAssemblerTransform::Rotate}};
  EXPECT_TRUE(entry.HasRotation());
  EXPECT_TRUE(entry.HasTranslation());
  EXPECT_FALSE(entry.HasScaling());
  ASSERT_NE(entry.FindTransform(CVepAssemblerTransform::Rotate), nullptr);
  EXPECT_EQ(entry.FindTransform(CVepAssemblerTransform::Rotate)->X, 10);
  EXPECT_EQ(entry.FindTransform(CVepAssemblerTransform::Scale), nullptr);
}

TEST(VepAssemblerModelEntry, ClearEmptiesEverythingAndRestoresFixedOrder) {
  CVepAssemblerModelEntry entry;
  entry.GetParams().push_back(Param(L"a", L"1", 0));
  entry.GetTransforms().push_back({});
  entry.SetModelName(L"m");
  entry.SetFile(L"f");
  entry.SetDetailText(L"d");
  entry.SetOrdered(true);
  // Set to false because true is the state Clear must bring back; otherwise the last check would
  // prove nothing.
  entry.SetFixedTransformOrder(false);
  entry.Clear();
  EXPECT_TRUE(entry.GetParams().empty());
  EXPECT_TRUE(entry.GetTransforms().empty());
  // The joined string is empty only if all three texts are.
  EXPECT_EQ(entry.GetModelName() + entry.GetFile() + entry.GetDetailText(), L"");
  EXPECT_FALSE(entry.GetOrdered());
  EXPECT_TRUE(entry.GetFixedTransformOrder());
}

TEST(VepAssembler, RequiredModelNameAndReset) {
  CVepAssembler assembler;
  EXPECT_EQ(assembler.GetLanguageCode(), -1);
  CVepAssemblerModelEntry unnamed;
  // With true as second argument an entry without a model name is dropped; with false the same
  // entry is taken, so it sits at index 0 and "shaft" at 1.
  assembler.AddModelEntry(unnamed, true);
  EXPECT_TRUE(assembler.GetModelEntries().empty());
  assembler.AddModelEntry(unnamed, false);
  CVepAssemblerModelEntry named;
  named.SetModelName(L"shaft");
  assembler.AddModelEntry(named, true);
  ASSERT_EQ(assembler.GetModelEntries().size(), 2u);
  EXPECT_EQ(assembler.GetModelEntries()[1].GetModelName(), L"shaft");

  assembler.SetSaveFileName(L"out.asm");
  assembler.ResetModels();
  EXPECT_TRUE(assembler.GetModelEntries().empty());
  EXPECT_EQ(assembler.GetSaveFileName(), L"");
}
