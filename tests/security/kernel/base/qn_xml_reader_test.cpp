// Kernel XML elements with very many attributes: read in linear time up to the cap, refused with -21
// beyond it.
#include "kernel/base/qn_xml_reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace qnlab;

namespace {

// Keeps the attribute names of the first element in the list's order.
class first_element : public qn_xml_data_reader {
 public:
  std::vector<std::string> names;
  const qn_xml_attribute* found = nullptr;
  void on_element(qn_result&, int32_t depth, qn_astring&, qn_xml_attribute_list& attributes, qn_astring&,
                  qn_object*) override {
    if (depth != 0) return;
    for (size_t i = 0; i < attributes.size(); ++i) names.push_back(attributes.at(i).name.c_str());
    found = attributes.find("a2");
    found_value = found != nullptr ? found->value.c_str() : "";
  }
  void read(qn_result&, qn_file&, qn_object*) override {}
  std::string found_value;
};

std::string element_with(size_t attributes) {
  std::string xml = "<e";
  for (size_t i = 0; i < attributes; ++i) xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return xml + "/>";
}

int32_t parse(const std::string& xml, first_element& reader) {
  qn_xml_reader parser(xml.data(), xml.size(), "", &reader, nullptr);
  qn_result result;
  parser.parse(result);
  return result.code;
}

TEST(QnXmlReaderAttributes, ManyAttributesReadInTheirOrderUpToTheCap) {
  // The writers' order: first, last, ..., second.
  first_element reader;
  ASSERT_EQ(parse(element_with(qn_xml_attribute_list::max_attributes), reader), 1);
  ASSERT_EQ(reader.names.size(), qn_xml_attribute_list::max_attributes);
  EXPECT_EQ(reader.names[0], "a0");
  EXPECT_EQ(reader.names[1], std::string("a").append(std::to_string(qn_xml_attribute_list::max_attributes - 1)));
  EXPECT_EQ(reader.names.back(), "a1");
  EXPECT_EQ(reader.found_value, "2");
}

TEST(QnXmlReaderAttributes, AnElementWithMoreAttributesThanTheCapIsRefused) {
  // 40,000 attributes took over a minute when each one was rotated into place.
  for (size_t count : {qn_xml_attribute_list::max_attributes + 1, size_t{40000}}) {
    first_element reader;
    EXPECT_EQ(parse("<r>" + element_with(count) + "</r>", reader), -21) << count;
  }
}

TEST(QnXmlReaderAttributes, TheListRefusesAttributesBeyondTheCap) {
  qn_xml_attribute_list list;
  for (size_t i = 0; i < qn_xml_attribute_list::max_attributes; ++i) ASSERT_TRUE(list.add("n", "v"));
  EXPECT_FALSE(list.add("n", "v"));
  EXPECT_EQ(list.size(), qn_xml_attribute_list::max_attributes);
}

}  // namespace
