#include "formats/layout/tarvik_lite_operation.h"

#include <gtest/gtest.h>

#include <sstream>

#include "formats/layout/tarvik_lite_interface.h"

namespace {

std::string Written(const CTarvikLiteInterface& layout) {
  std::ostringstream out;
  layout.WriteControlFile(out);
  return out.str();
}

std::string Written(const CTarvikLiteOperationLayout& operation) {
  std::ostringstream out;
  operation.WriteContent(out);
  return out.str();
}

TEST(TarvikLiteLayoutWriter, WritesBareElementsForAnEmptyLayoutOperation) {
  CTarvikLiteInterface layout;
  layout.GetOperations().push_back(std::make_unique<CTarvikLiteOperationLayout>());
  EXPECT_EQ(Written(layout),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<caddata>\n<control>\n<group/>\n<model/>\n<displayname/>\n"
            "<operation type=\"layout\">\n<base/>\n<mapping/>\n<logging/>\n"
            "<layout scheme=\"multigrid\" grids=\"0\" scaling=\"optimal\">\n<frame/>\n<grids>\n</grids>\n"
            "<textblocks>\n</textblocks>\n<textparams>\n</textparams>\n</layout>\n</operation>\n</control>\n"
            "<params ordered=\"true\">\n</params>\n</caddata>\n");
}

TEST(TarvikLiteLayoutWriter, WritesNothingWithoutOperationsAndNoOperationElementForCreateOrBatch) {
  CTarvikLiteInterface layout;
  std::ostringstream out;
  EXPECT_FALSE(layout.WriteControlFile(out));
  EXPECT_TRUE(out.str().empty());

  layout.GetOperations().push_back(std::make_unique<CTarvikLiteOperationCreate>());
  layout.GetOperations().push_back(std::make_unique<CTarvikLiteOperationBatch>());
  layout.GetParams().AddNameValue(L"", L"");
  const std::string text = Written(layout);
  EXPECT_EQ(text.find("<operation"), std::string::npos);
  EXPECT_NE(text.find("</control>\n<params ordered=\"true\">\n<param/>\n</params>"), std::string::npos);
}

TEST(TarvikLiteLayoutWriter, OutputsCarryPixelOptionsOnlyForRasterTypes) {
  const struct {
    int type;
    const char* expected;
  } cases[] = {
      {CTarvikLiteOutput::TYPE_PDF, "<output file=\"a\" type=\"PDF\" option_view=\"false\"/>\n"},
      {CTarvikLiteOutput::TYPE_DXF, "<output file=\"a\" type=\"DXF\" option_view=\"false\"/>\n"},
      {CTarvikLiteOutput::TYPE_PNG,
       "<output file=\"a\" type=\"PNG\" option_view=\"false\">\n<pixopt width=\"512\" height=\"512\" "
       "color=\"#FFFFFF\"/>\n<driveroption name=\"dpi\" value=\"300\"/>\n</output>\n"},
      {0,
       "<output file=\"a\" option_view=\"false\">\n<pixopt width=\"512\" height=\"512\" color=\"#FFFFFF\"/>\n"
       "<driveroption name=\"dpi\" value=\"300\"/>\n</output>\n"},
  };
  for (const auto& c : cases) {
    CTarvikLiteOutput output;
    output.SetFile("a");
    output.SetType(c.type);
    output.GetDriverOptions().AddNameValue(L"dpi", L"300");
    std::ostringstream out;
    EXPECT_TRUE(output.Write(out));
    EXPECT_EQ(out.str(), c.expected) << c.type;
  }
}

TEST(TarvikLiteLayoutWriter, EscapesEveryTextTheColourIncluded) {
  CTarvikLiteOperationLayout operation;
  CTarvikLiteOutput output;
  output.SetType(CTarvikLiteOutput::TYPE_PNG);
  output.GetPixelOptions().Color = "\"/><x a=\"";
  operation.GetOutputs().push_back(output);
  CTarvikLiteLayoutGrid grid;
  grid.SetId("g");
  CTarvikLiteLayoutView view;
  view.SetId(L"a<b");
  view.SetType(CTarvikLiteLayoutView::TYPE_FILE);
  view.SetFile("x&y.dxf");
  view.SetScale(0.125f);
  grid.GetViews().push_back(view);
  operation.GetGrids().push_back(grid);
  CTarvikLiteTextBlock block;
  block.SetId("t");
  block.GetLines().push_back(L"\"Ø\" & <>");
  operation.GetTextBlocks().push_back(block);
  operation.GetTextParams().AddNameValue(L"", L"1 < 2");

  const std::string text = Written(operation);
  EXPECT_NE(text.find("color=\"&#34;/&#62;&#60;x a=&#34;\""), std::string::npos) << text;
  EXPECT_NE(text.find("<view id=\"a&#60;b\" type=\"file\" file=\"x&#38;y.dxf\" row=\"0\" col=\"0\" scale=\"0.125\" "
                      "dimensions=\"false\"/>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<line>&#34;\xC3\x98&#34; &#38; &#60;&#62;</line>"), std::string::npos) << text;
  EXPECT_NE(text.find("<textParam value=\"1 &#60; 2\"/>"), std::string::npos) << text;
}

TEST(TarvikLiteLayoutWriter, LeavesOutIncompleteGridsViewsAndTextBlocks) {
  CTarvikLiteOperationLayout operation;
  CTarvikLiteLayoutGrid noViews;
  noViews.SetId("empty");
  CTarvikLiteLayoutGrid noId;
  noId.GetViews().emplace_back();
  noId.GetViews().back().SetId(L"v");
  CTarvikLiteLayoutGrid views;
  views.SetId("g");
  views.SetRows(2);
  for (const auto& [id, type] : {std::pair{L"", 1}, std::pair{L"p", 0}, std::pair{L"t", 2}}) {
    views.GetViews().emplace_back();
    views.GetViews().back().SetId(id);
    views.GetViews().back().SetType(type);
    views.GetViews().back().SetMappingId("m");
  }
  operation.GetGrids() = {noViews, noId, views};
  operation.GetTextBlocks().emplace_back();
  operation.GetTextBlocks().back().SetId("no lines");
  operation.SetNaturalScaling(true);
  operation.SetBoundingBox(true);

  const std::string text = Written(operation);
  EXPECT_NE(text.find("<layout scheme=\"multigrid\" grids=\"3\" scaling=\"natural\" boundingbox=\"true\">"),
            std::string::npos);
  EXPECT_NE(text.find("<grids>\n<grid id=\"g\" rows=\"2\" cols=\"1\">\n<views>\n"
                      "<view id=\"p\" type=\"projection\" mappingid=\"m\" row=\"0\" col=\"0\" scale=\"1\" "
                      "dimensions=\"false\"/>\n"
                      "<view id=\"t\" type=\"textblock\" row=\"0\" col=\"0\" scale=\"1\" dimensions=\"false\"/>\n"
                      "</views>\n</grid>\n</grids>\n<textblocks>\n</textblocks>"),
            std::string::npos)
      << text;
}

TEST(TarvikLiteLayoutWriter, ParsesTypeNames) {
  const std::pair<const char*, int> outputs[] = {{"pdf", 7}, {"PDF", 7},  {".pdf", 0}, {"jpeg", 0}, {"JPG", 6},
                                                 {"jpg", 6}, {"tif", 10}, {"bmp", 1},  {"", 0}};
  for (const auto& [text, type] : outputs) EXPECT_EQ(CTarvikLiteOutput::ParseType(text), type) << text;
  EXPECT_EQ(CTarvikLiteOutput::TypeName(11), "");
  CTarvikLiteOutput output;
  output.SetType(-1);
  EXPECT_EQ(output.GetExtension(), "");
  EXPECT_TRUE(CTarvikLiteOutput::HasPixelOptions(0));
  const std::pair<const char*, int> views[] = {{"File", 1}, {"TEXTBLOCK", 2}, {"projection", 0}, {"other", 0}};
  for (const auto& [text, type] : views) EXPECT_EQ(CTarvikLiteLayoutView::ParseType(text), type) << text;
  const std::pair<const char*, bool> operations[] = {
      {"Layout", true}, {"BATCH", true}, {"create", true}, {"print", false}, {"", false}};
  for (const auto& [text, made] : operations) EXPECT_EQ(CTarvikLiteInterface::CreateOperation(text) != nullptr, made);
}

}  // namespace
