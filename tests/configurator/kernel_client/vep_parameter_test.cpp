/*
 * Exercises a list of name and value pairs and the XML element one pair writes. Adding never looks
 * for an existing name, while setting a value does, so repeated names can arise only through
 * adding. Lookup by index answers null instead of failing when the index is out of range.
 */
#include "configurator/kernel_client/vep_parameter.h"

#include <gtest/gtest.h>

TEST(VepParameterList, AppendsInOrderAndKeepsRepeatedNames) {
  CVepParameterList list;
  // The result is the index of the new entry: 0 here, 3 for the fourth.
  EXPECT_EQ(list.Add(CVepParameter(L"a", L"1")), 0);
  list.AddNameValue(L"b", L"2");
  list.AddNameValue(L"c", L"3");
  EXPECT_EQ(list.AddNameValue(L"a", L"4"), 3);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(0)->GetValue(), L"1");
  EXPECT_EQ(list.GetAt(3)->GetValue(), L"4");
}

TEST(VepParameterList, OutOfRangeIndexGivesNull) {
  CVepParameterList list;
  list.AddNameValue(L"a", L"1");
  // With one entry only index 0 is valid; 1 is the first past the end.
  for (int index : {1, -1, 1000}) EXPECT_EQ(list.GetAt(index), nullptr) << index;
  list.Clear();
  EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(VepParameter, WritesEscapedElementAndNothingWithoutElementName) {
  const CVepParameter parameter(L"R&D \"x\"", L"<5> \u00fc");
  std::string text = "pre";
  EXPECT_TRUE(parameter.WriteXmlElement(text, "textParam", "id", "value"));
  EXPECT_EQ(text, "pre<textParam id=\"R&#38;D &#34;x&#34;\" value=\"&#60;5&#62; \xC3\xBC\"/>\n");

  std::string untouched = "pre";
  EXPECT_FALSE(parameter.WriteXmlElement(untouched, "", "id", "value"));
  EXPECT_EQ(untouched, "pre");
}

TEST(VepParameterList, SetValueReplacesTheFirstOfItsNameOrAppends) {
  CVepParameterList list;
  list.AddNameValue(L"a", L"1");
  list.AddNameValue(L"b", L"2");
  list.AddNameValue(L"a", L"3");
  list.SetValue(L"a", L"x");
  list.SetValue(L"A", L"y");  // names compare exactly
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(0)->GetValue(), L"x");
  EXPECT_EQ(list.GetAt(2)->GetValue(), L"3");
  EXPECT_EQ(list.GetAt(3)->GetName(), L"A");
  EXPECT_EQ(list.GetAt(3)->GetValue(), L"y");
}
