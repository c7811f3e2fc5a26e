// The vepxml file: the writer's bytes, the reader, and what a hostile file cannot do.
#include <gtest/gtest.h>

#include "bom_test_support.h"
#include "configurator/bom/bom.h"
#include "configurator/bom/bom_xerces_reader.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

using bom_test::Entry;
using bom_test::ReadBytes;
using bom_test::WriteBytes;

namespace {

class VepXml : public testing::Test {
 protected:
  std::string Path(const char* name) const { return (tmp.path() / name).string(); }
  // Reads the text into a fresh bill with the creator check off.
  bool ReadText(const std::string& text, CBOM& bom, bool check = false, bool* rejected = nullptr) {
    const std::string path = Path("in.xml");
    WriteBytes(path, text);
    return CBOMXercesReader().Read(path, &bom, check, rejected);
  }
  // A header with texts that need escaping and an entry with one child.
  static CBOM SampleBill() {
    CBOM bom;
    bom.SetCreatorName(L"Maker");
    bom.SetCreatorId(L"C-1");
    bom.SetLanguageId(106);
    bom.SetCustomerName(L"<Bolt> & \"Nut\" Grüße");
    bom.SetCustomerAddress(L"Street 1\r\nTown\tZone");
    CBOMEntry parent = Entry(L"W-100", 2);
    parent.length = L"1200";
    parent.AddChild(Entry(L"B-1", 3), false);
    bom.AddEntry(parent);
    return bom;
  }
  static std::string Golden(const char* name) { return ReadBytes(std::string(QN_TEST_DATA_DIR) + "/bom/" + name); }

  qn_test::scoped_tmpdir tmp;
  bom_test::CountingGuids guids;
};

TEST_F(VepXml, EmptyBillWithCreatorIdIsTheBareHeader) {
  CBOM bom;
  bom.SetCreatorId(L"C-1");
  ASSERT_TRUE(bom.WriteVepXml(Path("empty.xml"), false));
  EXPECT_EQ(ReadBytes(Path("empty.xml")), Golden("empty_bill.xml"));
}

TEST_F(VepXml, BillWithEntriesAndEscapedTexts) {
  CBOM bom = SampleBill();
  bom.SetCreationDate(L"13.12.2026");
  bom.SetCurrency(L"EUR");
  bom.SetDiscount(12.75);
  bom.SetResponsibleEmail(L"a@b.c");
  bom.SetRemark(L"it's");
  ASSERT_TRUE(bom.WriteVepXml(Path("bill.xml"), true));
  EXPECT_EQ(ReadBytes(Path("bill.xml")), Golden("two_entries.xml"));
}

TEST_F(VepXml, RoundTripRestoresHeaderTreeAndIdentifiers) {
  CBOM bom = SampleBill();
  bom.SetShipmentAddress(L"Dock\n7");
  bom.SetDiscount(2.5);
  bom.GetEntries()[0].machInf = L"drill 2x";
  bom.AddEntry(Entry(L"W-200", 1));
  ASSERT_TRUE(bom.WriteVepXml(Path("bill.xml"), false));

  CBOM back;
  ASSERT_TRUE(CBOMXercesReader().Read(Path("bill.xml"), &back, false));
  EXPECT_EQ(back.GetCustomerName(), bom.GetCustomerName());
  EXPECT_EQ(back.GetCustomerAddress(false), L"Street 1\r\nTown\tZone") << "line breaks and tabs survive";
  EXPECT_EQ(back.GetShipmentAddress(false), L"Dock\n7");
  EXPECT_EQ(back.GetDiscount(), 2.5);
  EXPECT_EQ(back.GetLanguageText(), L"ger");
  EXPECT_EQ(back.GetCreatorName(), L"Maker");
  ASSERT_EQ(back.GetEntries().size(), 2u);
  const CBOMEntry& first = back.GetEntries()[0];
  EXPECT_EQ(first.id, bom.GetEntries()[0].id);
  EXPECT_TRUE(first.node);
  EXPECT_TRUE(first.deletable);
  EXPECT_EQ(first.length, L"1200");
  EXPECT_EQ(first.machInf, L"drill 2x");
  EXPECT_EQ(first.quantity, 2);
  ASSERT_EQ(first.GetChildCount(), 1);
  EXPECT_EQ(first.children[0].articleData.GetOrderNumber(), L"B-1");
  EXPECT_EQ(first.children[0].id, bom.GetEntries()[0].children[0].id);
  EXPECT_FALSE(first.children[0].node);
  EXPECT_EQ(back.GetEntries()[1].articleData.GetOrderNumber(), L"W-200");
}

TEST_F(VepXml, EntryReadBackTakesTheSameConfigurationAsMoreOfItself) {
  // A configured article as the bill gets it: a length, no width or height, a configuration text.
  CBOMEntry shaft = Entry(L"W-1020", 2);
  shaft.length = L"500";
  shaft.width.clear();
  shaft.height.clear();
  shaft.weight.clear();
  shaft.modparameters = L"D=25|L=500|";
  CBOM bom;
  bom.AddEntry(shaft);
  ASSERT_TRUE(bom.WriteVepXml(Path("bill.xml"), false));
  // An empty measure is written without a value, since a measure left out is read back as "-1".
  EXPECT_NE(ReadBytes(Path("bill.xml")).find("<EntryAttrib id=\"width\" type=\"1\"/>"), std::string::npos);

  CBOM back;
  ASSERT_TRUE(CBOMXercesReader().Read(Path("bill.xml"), &back, false));
  ASSERT_EQ(back.GetEntries().size(), 1u);
  EXPECT_EQ(back.GetEntries()[0].width, L"");
  EXPECT_EQ(back.GetEntries()[0].height, L"");
  EXPECT_EQ(back.GetEntries()[0].length, L"500");
  EXPECT_EQ(back.AddEntry(shaft), 1) << "the same configuration adds to the line read back";
  EXPECT_EQ(back.GetEntries()[0].quantity, 4);
}

// Each entry's start tag is compared with the top-level entries as they are at that moment, with the new
// entry's values before its stored attributes are applied; a measure the attributes leave out keeps the
// new entry's value ("-1", density "1").
TEST_F(VepXml, EntriesMergeWithTheTopLevelAsItStandsWhenTheyStart) {
  const auto entry = [](const char* id, const char* number, int quantity, const char* attributes = nullptr) {
    std::string text = std::string("<Entry id='") + id + "' parent='' number='" + number + "' quantity='" +
                       std::to_string(quantity) + "'";
    if (attributes == nullptr) return text + "/>";
    return text + "><EntryAttribs>" + attributes + "</EntryAttribs></Entry>";
  };
  const struct {
    const char* name;
    std::string entries;
    const wchar_t* expected;  // number:quantity:length:width:density of each top-level entry
  } cases[] = {
      {"a measure left out keeps the new entry's value", entry("a", "A", 1, "<EntryAttrib id='width' value='5'/>"),
       L"A:1:-1:5:1"},
      {"an earlier entry renumbered by its attributes takes a later entry of that number",
       entry("a", "A", 1, "<EntryAttrib id='order number' value='B'/>") + entry("b", "B", 2) +
           entry("c", "C", 1, "<EntryAttrib id='length' value='5'/>") + entry("d", "C", 1) + entry("e", "D", 1),
       L"B:3:-1:-1:1 C:1:5:-1:1 C:1:-1:-1:1 D:1:-1:-1:1"},
      {"an entry equal before its attributes merges and its attributes are ignored",
       entry("a", "A", 1) + entry("b", "A", 2, "<EntryAttrib id='length' value='7'/>"), L"A:3:-1:-1:1"},
      {"an entry whose attributes made it differ is not merged into",
       entry("a", "A", 1, "<EntryAttrib id='length' value='7'/>") + entry("b", "A", 2), L"A:1:7:-1:1 A:2:-1:-1:1"},
      {"an empty value read back is empty", entry("a", "A", 1, "<EntryAttrib id='width'/>"), L"A:1:-1::1"},
  };
  for (const auto& c : cases) {
    CBOM bom;
    ASSERT_TRUE(ReadText("<VepBOM>" + c.entries + "</VepBOM>", bom)) << c.name;
    std::wstring found;
    for (const CBOMEntry& e : bom.GetEntries())
      found += (found.empty() ? L"" : L" ") + e.articleData.GetOrderNumber() + L":" + std::to_wstring(e.quantity) +
               L":" + e.length + L":" + e.width + L":" + e.density;
    EXPECT_EQ(found, c.expected) << c.name;
  }
}

TEST_F(VepXml, MeasuresStayAtTheirDefaultsWithoutAWrittenBlock) {
  // A bare Entry element says nothing about the measures: the new entry's values hold.
  CBOM bom;
  ASSERT_TRUE(ReadText("<BOM><Entries><Entry id=\"a\" number=\"W-1\" quantity=\"1\"/></Entries></BOM>", bom));
  ASSERT_EQ(bom.GetEntries().size(), 1u);
  EXPECT_EQ(bom.GetEntries()[0].width, L"-1");
  EXPECT_EQ(bom.GetEntries()[0].density, L"1");
}

TEST_F(VepXml, NamesInAnyCaseAndWhatTheReaderIgnores) {
  CBOM bom;
  bom.AddEntry(Entry(L"OLD", 4));
  ASSERT_TRUE(
      ReadText("<VEPBOM><HEADER><Remark VALUE='r'/><Currency/></HEADER>"
               "<ENTRY ID='e1' Parent='' Number='A' Quantity='2'><EntryAttribs>"
               "<ENTRYATTRIB Id='Length' Value='999'/><EntryAttrib id='width' value='250'/></EntryAttribs></ENTRY>"
               "<Entry id='e2' parent='nobody' number='B' quantity='1'/>"
               "<Entry id='e3' parent='' number='OLD' quantity='3'><EntryAttribs>"
               "<EntryAttrib id='width' value='5'/></EntryAttribs></Entry>"
               "</VEPBOM>",
               bom));
  EXPECT_EQ(bom.GetRemark(), L"r");
  ASSERT_EQ(bom.GetEntries().size(), 3u);
  EXPECT_EQ(bom.GetEntries()[0].quantity, 7) << "an equal entry merges and its attributes are ignored";
  EXPECT_EQ(bom.GetEntries()[0].width, L"-1");
  EXPECT_EQ(bom.GetEntries()[1].length, L"-1") << "attribute names are case-sensitive: the block has no length";
  EXPECT_EQ(bom.GetEntries()[1].width, L"250");
  EXPECT_EQ(bom.GetEntries()[2].articleData.GetOrderNumber(), L"B") << "an unknown parent means the top level";
}

TEST_F(VepXml, OtherCreatorEndsTheReadAsRejected) {
  CBOM bom;
  bom.SetCreatorId(L"mine");
  bool rejected = false;
  EXPECT_TRUE(
      ReadText("<VepBOM><Header><Currency value='EUR'/><Creator id='theirs' name='T'/><Remark value='x'/>"
               "</Header><Entry id='e' parent='' quantity='1'/></VepBOM>",
               bom, true, &rejected));
  EXPECT_TRUE(rejected);
  EXPECT_EQ(bom.GetCurrency(), L"EUR") << "what came before the creator stays";
  EXPECT_EQ(bom.GetRemark(), L"");
  EXPECT_TRUE(bom.GetEntries().empty());
  EXPECT_EQ(bom.GetCreatorName(), L"");
  EXPECT_EQ(bom.GetCreatorId(), L"mine");
}

TEST_F(VepXml, BrokenFileFailsAndKeepsWhatWasRead) {
  CBOM bom;
  EXPECT_FALSE(ReadText("<VepBOM><Entry id='a' parent='' number='A' quantity='1'/><Entry id='b' parent='' num", bom));
  ASSERT_EQ(bom.GetEntries().size(), 1u);
  EXPECT_FALSE(CBOMXercesReader().Read(Path("missing.xml"), &bom, false));
  EXPECT_FALSE(CBOMXercesReader().Read("", &bom, false));
  EXPECT_FALSE(CBOMXercesReader().Read(Path("in.xml"), nullptr, false));
}

TEST_F(VepXml, EntityBombIsRefused) {
  // More expansions than any bill needs and than the parser allows, each of one character, so the refusal
  // is what ends the parse.
  std::string bomb = "<?xml version='1.0'?><!DOCTYPE VepBOM [<!ENTITY a0 'x'><!ENTITY a1 '";
  for (int k = 0; k < 12000; ++k) bomb += "&a0;";
  bomb += "'>]><VepBOM><Header><Remark value='&a1;'/></Header><Entry id='e' parent='' quantity='1'/></VepBOM>";
  CBOM bom;
  EXPECT_FALSE(ReadText(bomb, bom));
  EXPECT_EQ(bom.GetRemark(), L"");
  EXPECT_TRUE(bom.GetEntries().empty());
}

TEST_F(VepXml, DeepParentChainIsRefused) {
  std::string text = "<VepBOM><Entry id='e0' parent='' number='N' quantity='1'/>";
  for (int i = 1; i < 200; ++i)
    text += "<Entry id='e" + std::to_string(i) + "' parent='e" + std::to_string(i - 1) + "' number='N' quantity='1'/>";
  text += "</VepBOM>";
  CBOM bom;
  EXPECT_FALSE(ReadText(text, bom));
  int depth = 0;
  for (const CBOMEntry* entry = &bom.GetEntries().at(0); entry != nullptr;
       entry = entry->children.empty() ? nullptr : &entry->children[0])
    ++depth;
  EXPECT_EQ(depth, kMaxBomEntryDepth);
}

TEST_F(VepXml, DuplicateIdentifiersGoToTheFirstEntryInTreeOrder) {
  CBOM bom;
  ASSERT_TRUE(ReadText(
      "<VepBOM><Entry id='p' parent='' number='P' quantity='1'/><Entry id='d' parent='' number='D' quantity='1'/>"
      "<Entry id='d' parent='p' number='C' quantity='1'/><Entry id='d' parent='d' number='E' quantity='1'>"
      "<EntryAttribs><EntryAttrib id='length' value='7'/></EntryAttribs></Entry>"
      "<Entry id='x' parent='x' number='S' quantity='1'/></VepBOM>",
      bom));
  ASSERT_EQ(bom.GetEntries().size(), 3u);
  const CBOMEntry& p = bom.GetEntries()[0];
  ASSERT_EQ(p.GetChildCount(), 1);
  ASSERT_EQ(p.children[0].GetChildCount(), 1) << "the child of p comes before the top-level d";
  EXPECT_EQ(p.children[0].children[0].articleData.GetOrderNumber(), L"E");
  EXPECT_EQ(p.children[0].length, L"7") << "the attributes went to the first entry holding the identifier";
  EXPECT_EQ(bom.GetEntries()[2].articleData.GetOrderNumber(), L"S");
}

}  // namespace
