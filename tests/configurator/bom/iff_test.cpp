#include "configurator/bom/iff.h"

#include <gtest/gtest.h>

#include "bom_test_support.h"
#include "support/scoped_tmpdir.h"

using bom_test::Entry;
using bom_test::ReadBytes;
using bom_test::WriteBytes;

namespace {

class IffFile : public testing::Test {
 protected:
  std::string Path(const char* name) const { return (tmp.path() / name).string(); }
  std::vector<CBOMEntry> RoundTrip(const std::vector<CBOMEntry>& entries) {
    EXPECT_EQ(iff.Write(Path("bill.iff"), entries), 0);
    int error = 1;
    std::vector<CBOMEntry> back = iff.Read(Path("bill.iff"), error);
    EXPECT_EQ(error, 0);
    return back;
  }

  qn_test::scoped_tmpdir tmp;
  IFF iff;
};

std::string Header(const char* id, std::uint32_t length) {
  std::string bytes(id, 4);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return bytes;
}

TEST_F(IffFile, EmptyBillIsTheBareMasterChunk) {
  ASSERT_EQ(iff.Write(Path("empty.iff"), {}), 0);
  EXPECT_EQ(ReadBytes(Path("empty.iff")), Header("RTSM", 0));
  int error = 1;
  EXPECT_TRUE(iff.Read(Path("empty.iff"), error).empty());
  EXPECT_EQ(error, 0);
}

TEST_F(IffFile, EntryLayoutAndTextModeLengths) {
  CBOMEntry blank;
  blank.length = L"";
  blank.quantity = 0x0A0A;
  const std::string stream = IFF::Serialise({blank});
  // Four empty texts, two integers and a flag: 4 x 9 + 2 x 12 + 9.
  EXPECT_EQ(stream.substr(8, 8), Header("RTNE", 69));
  EXPECT_EQ(stream.substr(16, 9), Header("NTRA", 1) + std::string(1, '\0'));

  CBOMEntry nine = Entry(L"123456789", 1);
  ASSERT_EQ(iff.Write(Path("nine.iff"), {nine}), 0);
  const std::string file = ReadBytes(Path("nine.iff"));
  const std::string written = IFF::Serialise({nine});
  EXPECT_EQ(file.size(), written.size() + 1);
  EXPECT_NE(file.find(std::string("NTRA\r\n\0\0\0", 9)), std::string::npos) << "length 10 is stored as 0D 0A";
  int error = 1;
  EXPECT_EQ(iff.Read(Path("nine.iff"), error).at(0).articleData.GetOrderNumber(), L"123456789");
}

TEST_F(IffFile, CarriedFieldsAndTreeShapeSurvive) {
  CBOMEntry top = Entry(L"W-100", 3);
  top.length = L"1200";
  top.deletable = false;
  top.assignedGroup = -7;
  top.modparameters = L"1|\r\n|Grüße|";
  top.articleData.SetCalcedDimensions(L"40 x 40");
  top.machInf = L"not carried";
  CBOMEntry first = Entry(L"B-1", 2);
  first.AddChild(Entry(L"B-2", 5), false);
  top.AddChild(first, false);
  top.AddChild(Entry(L"B-3", 1), false);
  const std::vector<CBOMEntry> back = RoundTrip({top, Entry(L"W-200", 0x0A0D0A0D)});
  ASSERT_EQ(back.size(), 2u);
  const CBOMEntry& t = back[0];
  EXPECT_EQ(t.articleData.GetOrderNumber(), L"W-100");
  EXPECT_EQ(t.length, L"1200");
  EXPECT_EQ(t.quantity, 3);
  EXPECT_FALSE(t.deletable);
  EXPECT_EQ(t.assignedGroup, -7);
  EXPECT_EQ(t.modparameters, L"1|\r\n|Grüße|");
  EXPECT_EQ(t.articleData.GetCalcedDimensions(), L"40 x 40");
  EXPECT_EQ(t.width, L"40 x 40") << "the calculated dimensions show as width";
  EXPECT_EQ(t.machInf, L"");
  EXPECT_NE(t.id, top.id);
  EXPECT_TRUE(t.node);
  EXPECT_EQ(t.index, 1);
  EXPECT_EQ(back[1].index, 2);
  EXPECT_EQ(back[1].quantity, 0x0A0D0A0D);
  ASSERT_EQ(t.GetChildCount(), 2);
  EXPECT_TRUE(t.children[0].node);
  EXPECT_EQ(t.children[0].index, 1);
  EXPECT_EQ(t.children[1].index, 2);
  ASSERT_EQ(t.children[0].GetChildCount(), 1);
  EXPECT_EQ(t.children[0].children[0].quantity, 5);
  EXPECT_EQ(t.children[0].children[0].index, 1);
}

TEST_F(IffFile, EveryByteValueReadsBackUnchanged) {
  std::wstring text;
  for (wchar_t ch = 1; ch < 0x800; ++ch) text.push_back(ch);
  CBOMEntry entry = Entry(text, 0);
  for (int value : {0x0A, 0x0D0A, -1, 0x7FFFFFFF}) {
    entry.quantity = value;
    entry.assignedGroup = value;
    const std::vector<CBOMEntry> back = RoundTrip({entry});
    EXPECT_EQ(back.at(0).articleData.GetOrderNumber(), text);
    EXPECT_EQ(back.at(0).quantity, value);
    EXPECT_EQ(back.at(0).assignedGroup, value);
  }
}

TEST_F(IffFile, MasterChunkFoundAfterOthersAndDamageKeepsWhatCameBefore) {
  std::string stream = Header("XXXX", 2) + "ab" + IFF::Serialise({Entry(L"A", 1), Entry(L"B", 2), Entry(L"C", 3)});
  WriteBytes(Path("later.iff"), stream);
  int error = 1;
  EXPECT_EQ(iff.Read(Path("later.iff"), error).size(), 3u);

  // A chunk whose stated length runs past what remains ends the walk of its level: a file cut inside the
  // master chunk holds no entry, and a master chunk whose third entry is cut keeps the two before it.
  const std::string master = IFF::Serialise({Entry(L"A", 1), Entry(L"B", 2), Entry(L"C", 3)});
  WriteBytes(Path("cut.iff"), master.substr(0, master.size() - 20));
  EXPECT_TRUE(iff.Read(Path("cut.iff"), error).empty());
  EXPECT_EQ(error, 0);
  std::string inner = master.substr(0, master.size() - 20);
  const std::uint32_t masterLength = static_cast<std::uint32_t>(inner.size() - 8);
  inner.replace(4, 4, Header("MSTR", masterLength).substr(4));
  WriteBytes(Path("cut_inside.iff"), inner);
  std::vector<CBOMEntry> back = iff.Read(Path("cut_inside.iff"), error);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].articleData.GetOrderNumber(), L"B");
  EXPECT_EQ(back[1].quantity, 2);

  WriteBytes(Path("junk.iff"), "not a chunk file");
  EXPECT_TRUE(iff.Read(Path("junk.iff"), error).empty());
  EXPECT_EQ(error, 0);
  iff.Read(Path("missing.iff"), error);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(iff.Write((tmp.path() / "no" / "such.iff").string(), {}), -1);
}

TEST_F(IffFile, DeepNestingIsCutAndLargeFilesAreRefused) {
  CBOMEntry chain = Entry(L"N", 1);
  for (int i = 0; i < 100; ++i) {
    CBOMEntry parent = Entry(L"N", 1);
    parent.children.push_back(std::move(chain));
    chain = std::move(parent);
  }
  const std::vector<CBOMEntry> back = RoundTrip({chain});
  int depth = 0;
  for (const CBOMEntry* entry = &back.at(0); entry != nullptr;
       entry = entry->children.empty() ? nullptr : &entry->children[0])
    ++depth;
  EXPECT_EQ(depth, kMaxBomEntryDepth);

  std::filesystem::resize_file(Path("bill.iff"), IFF::kMaxFileSize + 1);
  int error = 0;
  EXPECT_TRUE(iff.Read(Path("bill.iff"), error).empty());
  EXPECT_EQ(error, -1);
}

}  // namespace
