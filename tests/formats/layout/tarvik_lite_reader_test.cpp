#include "formats/layout/tarvik_lite_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_log.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string Written(const CTarvikLiteInterface& layout) {
  std::ostringstream out;
  layout.WriteControlFile(out);
  return out.str();
}

CTarvikLiteOperationLayout* FirstLayout(CTarvikLiteInterface& layout) {
  for (auto& operation : layout.GetOperations()) {
    if (auto* found = dynamic_cast<CTarvikLiteOperationLayout*>(operation.get())) return found;
  }
  return nullptr;
}

// Takes the layout library's reports for as long as it lives.
class RecordingLog : public CTarvikLiteLog {
 public:
  RecordingLog() { Install(this); }
  ~RecordingLog() override { Install(nullptr); }
  void Info(const std::wstring&) override {}
  void Error(const std::wstring& text) override { Errors.push_back(text); }
  void OpenReaderLog(const std::string& file) override { ReaderLogs.push_back(file); }

  std::vector<std::wstring> Errors;
  std::vector<std::string> ReaderLogs;
};

bool ReadText(CTarvikLiteInterface& layout, const std::string& text) {
  CTarvikLiteReader reader;
  return reader.ReadBuffer(&layout, text);
}

std::string Document(const std::string& operationContent, const std::string& type = "layout") {
  return "<caddata><control><operation type=\"" + type + "\">" + operationContent +
         "</operation></control><params><param id=\"p\" value=\"1\"/></params></caddata>";
}

// A layout with every part the reader takes back, texts ASCII with the escaped characters.
void FillRichLayout(CTarvikLiteInterface& layout) {
  layout.SetModel(L"flange <80> & \"bolts\"");
  layout.SetDisplayName(L"Flange");
  layout.GetParams().AddNameValue(L"language", L"de");
  auto operation = std::make_unique<CTarvikLiteOperationLayout>();
  for (int type :
       {int{CTarvikLiteOutput::TYPE_PDF}, int{CTarvikLiteOutput::TYPE_PNG}, int{CTarvikLiteOutput::TYPE_BMP}}) {
    CTarvikLiteOutput output;
    output.SetFile("out&1");
    output.SetType(type);
    output.SetOptionView(type == CTarvikLiteOutput::TYPE_BMP);
    output.GetPixelOptions() = {800, 600, "#102030"};
    output.GetDriverOptions().AddNameValue(L"dpi", L"300");
    operation->GetOutputs().push_back(output);
  }
  operation->SetBaseFile("base.dxf");
  operation->SetMappingFile("map.txt");
  operation->SetLoggingFile("log.txt");
  operation->GetFrame() = {"frame.dxf", "frame.txt"};
  operation->SetNaturalScaling(true);
  operation->SetBoundingBox(true);
  for (const char* id : {"g1", "g2"}) {
    CTarvikLiteLayoutGrid grid;
    grid.SetId(id);
    grid.SetRows(2);
    grid.SetCols(3);
    for (int type : {0, 1, 2}) {
      CTarvikLiteLayoutView view;
      view.SetId(L"v<" + std::to_wstring(type));
      view.SetType(type);
      view.SetFile(type == 1 ? "front.dxf" : "");
      view.SetMappingId(type == 2 ? "" : "m1");
      view.SetRow(type);
      view.SetCol(2 - type);
      view.SetScale(0.3333f);
      view.SetDimensions(type == 1);
      grid.GetViews().push_back(view);
    }
    operation->GetGrids().push_back(grid);
  }
  CTarvikLiteTextBlock block;
  block.SetId("title");
  block.GetLines() = {L"Made by \"Quantrel\"", L"1 < 2 & 3 > 2"};
  operation->GetTextBlocks().push_back(block);
  operation->GetTextParams().AddNameValue(L"Drawn", L"Q & A");
  layout.GetOperations().push_back(std::move(operation));
}

TEST(TarvikLiteReader, WriteReadWriteIsByteIdentical) {
  CTarvikLiteInterface first;
  FillRichLayout(first);
  const std::string written = Written(first);
  CTarvikLiteInterface second;
  ASSERT_TRUE(ReadText(second, written));
  EXPECT_EQ(Written(second), written);
  EXPECT_EQ(second.GetModel(), L"flange <80> & \"bolts\"");
}

TEST(TarvikLiteReader, ReadsAHandWrittenTemplateInAnyLetterCase) {
  RecordingLog log;
  CTarvikLiteInterface layout;
  CTarvikLiteReader reader;
  ASSERT_TRUE(reader.Read(&layout, QN_TEST_DATA_DIR "/drawings/template_hand_written.xml", "reader-log.xml"));
  EXPECT_EQ(layout.GetModel(), L"flange & bolts");
  EXPECT_EQ(layout.GetDisplayName(), L"Flansch \u00d8 80");
  ASSERT_EQ(layout.GetParams().GetCount(), 1);
  CTarvikLiteOperationLayout* operation = FirstLayout(layout);
  ASSERT_NE(operation, nullptr);
  ASSERT_EQ(operation->GetOutputs().size(), 1u);
  EXPECT_EQ(operation->GetOutputs()[0].GetType(), CTarvikLiteOutput::TYPE_PDF);
  EXPECT_TRUE(operation->GetOutputs()[0].GetOptionView());
  EXPECT_EQ(operation->GetBaseFile(), "base.dxf");
  EXPECT_EQ(operation->GetScheme(), "multigrid");
  EXPECT_TRUE(operation->GetNaturalScaling());
  EXPECT_TRUE(operation->GetBoundingBox());
  EXPECT_EQ(operation->GetFrame().InfoFile, "frame_a3.txt");
  ASSERT_EQ(operation->GetGrids().size(), 1u);
  const auto& views = operation->GetGrids()[0].GetViews();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].GetScale(), 0.5f);
  EXPECT_TRUE(views[0].GetDimensions());
  EXPECT_EQ(views[1].GetType(), CTarvikLiteLayoutView::TYPE_FILE);
  EXPECT_EQ(views[1].GetScale(), 1.0f);  // missing: the default
  EXPECT_EQ(views[2].GetScale(), 1.0f);  // not a number: the default
  ASSERT_EQ(operation->GetTextBlocks().size(), 1u);
  // Empty and blank lines, indentation and CDATA give no line; references are undone once.
  EXPECT_EQ(operation->GetTextBlocks()[0].GetLines(), (std::vector<std::wstring>{L"Made by Quantrel", L"a & b &#60;"}));
  ASSERT_EQ(operation->GetTextParams().GetCount(), 1);
  EXPECT_EQ(operation->GetTextParams().GetAt(0)->GetName(), L"Drawn");
  EXPECT_EQ(log.ReaderLogs, std::vector<std::string>{"reader-log.xml"});
}

TEST(TarvikLiteReader, IgnoresElementsOutsideTheirContext) {
  CTarvikLiteInterface layout;
  // pixopt before the first output is ignored; after an output's end it still applies to that output.
  ASSERT_TRUE(ReadText(layout, Document("<pixopt width=\"1\"/><output file=\"a\"></output>"
                                        "<pixopt width=\"7\" height=\"8\" color=\"red\"/>"
                                        "<driveroption name=\"n\"/><driveroption value=\"v\"/>"
                                        "<grid rows=\"4\"><views><view id=\"lost\"/></views></grid>"
                                        "<textblock><line>lost</line></textblock>"
                                        "<textParam value=\"no id\"/><view id=\"no grid\"/>")));
  CTarvikLiteOperationLayout* operation = FirstLayout(layout);
  ASSERT_NE(operation, nullptr);
  ASSERT_EQ(operation->GetOutputs().size(), 1u);
  const CTarvikLiteOutput& output = operation->GetOutputs()[0];
  EXPECT_EQ(output.GetType(), CTarvikLiteOutput::TYPE_DXF);  // no type attribute
  EXPECT_EQ(output.GetPixelOptions().Width, 7);
  EXPECT_EQ(output.GetPixelOptions().Height, 8);
  EXPECT_EQ(output.GetPixelOptions().Color, "red");
  ASSERT_EQ(output.GetDriverOptions().GetCount(), 1);  // the one without a value is dropped
  EXPECT_EQ(output.GetDriverOptions().GetAt(0)->GetName(), L"");
  EXPECT_TRUE(operation->GetGrids().empty());
  EXPECT_TRUE(operation->GetTextBlocks().empty());
  EXPECT_EQ(operation->GetTextParams().GetCount(), 0);

  // An operation of an unknown type takes nothing, but parameters and the model still count.
  ASSERT_TRUE(ReadText(layout, Document("<output/><model value=\"m\"/><param id=\"q\"/>", "print")));
  EXPECT_TRUE(layout.GetOperations().empty());
  EXPECT_EQ(layout.GetModel(), L"m");
  EXPECT_EQ(layout.GetParams().GetCount(), 2);
}

TEST(TarvikLiteReader, KeepsNarrowBytesAndDecodesWideTextsAsUtf8) {
  CTarvikLiteInterface layout;
  const std::string text = Document(
      "<output file=\"\xC3\xA4.pdf\" type=\"pdf\"/><grid id=\"g\"><views><view id=\"\xC3\xB6\"/></views></grid>"
      "<textParam id=\"\xE2\x82\xAC\" value=\"\xC3\x9F\"/>");
  ASSERT_TRUE(ReadText(layout, text));
  CTarvikLiteOperationLayout* operation = FirstLayout(layout);
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(operation->GetOutputs()[0].GetFile(), "\xC3\xA4.pdf");
  EXPECT_EQ(operation->GetGrids()[0].GetViews()[0].GetId(), L"\u00f6");
  EXPECT_EQ(operation->GetTextParams().GetAt(0)->GetName(), L"\u20ac");
  // Written again, the narrow bytes are not encoded a second time.
  EXPECT_NE(Written(layout).find("file=\"\xC3\xA4.pdf\""), std::string::npos);
}

TEST(TarvikLiteReader, RefusesFilesThatDoNotNestOrClose) {
  const std::string whole = Document("<output file=\"a\"/>");
  const std::string cases[] = {
      "",
      "not xml at all",
      whole.substr(0, whole.size() / 2),
      whole.substr(0, whole.size() - 1),
      "<caddata><control></caddata></control>",
      "<caddata></caddata><caddata></caddata>",
      "<caddata><control>",
      "<caddata><control></Control></caddata>",
      "<caddata><!---></caddata>",
      "<caddata a=x></caddata>",
      "<!DOCTYPE caddata><caddata/>",
  };
  RecordingLog log;
  for (const auto& text : cases) {
    CTarvikLiteInterface layout;
    layout.SetModel(L"old");
    log.Errors.clear();
    EXPECT_FALSE(ReadText(layout, text)) << text;
    EXPECT_EQ(log.Errors, std::vector<std::wstring>{L"CTarvikLiteReader: the layout file is not well-formed"}) << text;
    EXPECT_TRUE(layout.GetOperations().empty()) << text;
    EXPECT_EQ(layout.GetModel(), L"") << text;
  }
}

TEST(TarvikLiteReader, TakesTextsWholeWithTheirReferencesAndLeavesCdataOut) {
  CTarvikLiteInterface layout;
  // A comment is a node of its own: it ends the text before it, as every other markup does.
  ASSERT_TRUE(ReadText(layout, Document("<!-- a < b --><textblock id=\"t\"><line>x &#38; y&#10;z &lt;</line>"
                                        "<line><![CDATA[not a line]]></line>"
                                        "<line>before<!-- a note -->after</line></textblock>")));
  CTarvikLiteOperationLayout* operation = FirstLayout(layout);
  ASSERT_NE(operation, nullptr);
  ASSERT_EQ(operation->GetTextBlocks().size(), 1u);
  EXPECT_EQ(operation->GetTextBlocks()[0].GetLines(), (std::vector<std::wstring>{L"x & y\nz <", L"before", L"after"}));
}

TEST(TarvikLiteReader, RefusesWhatIsNotARegularReadableFile) {
  qn_test::scoped_tmpdir tmp;
  const fs::path fifo = tmp.path() / "fifo.xml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  CTarvikLiteInterface layout;
  layout.SetModel(L"kept");
  CTarvikLiteReader reader;
  for (const fs::path& path : {tmp.path() / "missing.xml", tmp.path(), fifo}) {
    EXPECT_FALSE(reader.Read(&layout, path.string(), "")) << path;
  }
  EXPECT_FALSE(reader.Read(nullptr, QN_TEST_DATA_DIR "/drawings/template_hand_written.xml", ""));
  EXPECT_FALSE(reader.Read(&layout, "", ""));
  EXPECT_EQ(layout.GetModel(), L"kept");  // untouched when nothing was read
}

TEST(TarvikLiteReader, ASecondReadReplacesTheFirst) {
  CTarvikLiteInterface layout;
  ASSERT_TRUE(ReadText(layout, Document("<output/>")));
  ASSERT_TRUE(ReadText(layout, "<caddata><control><operation type=\"batch\"/></control></caddata>"));
  ASSERT_EQ(layout.GetOperations().size(), 1u);
  EXPECT_EQ(layout.GetOperations()[0]->GetType(), "batch");
  EXPECT_EQ(layout.GetParams().GetCount(), 0);
}

}  // namespace
