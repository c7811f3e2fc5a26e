// The parse driver refuses internal entity declarations and deep nesting with a fatal error that says
// why, through the caller's own error handler, and still reads a DOCTYPE without entities.
#include "configurator/services/kernel_parsers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "formats/xml/xerces_support.h"
#include "support/scoped_tmpdir.h"

namespace {

class FatalErrors : public xercesc::DefaultHandler {
 public:
  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const xercesc::Attributes&) override {
    ++elements;
  }
  void fatalError(const xercesc::SAXParseException& error) override {
    message = xerces_support::FromXml(error.getMessage());
    throw error;
  }
  std::wstring message;
  int elements = 0;
};

class KernelParsersLimits : public testing::Test {
 protected:
  bool Parse(const std::string& xml) {
    const std::string file = (tmp_.path() / "file.xml").string();
    std::ofstream(file) << xml;
    errors_.message.clear();
    errors_.elements = 0;
    return CKernelParsers::ParseWith(file, errors_);
  }
  qn_test::scoped_tmpdir tmp_;
  FatalErrors errors_;
};

TEST_F(KernelParsersLimits, RefusesAnInternalEntityWithAClearError) {
  EXPECT_FALSE(Parse("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"));
  EXPECT_NE(errors_.message.find(L"entity declarations are not accepted"), std::wstring::npos) << errors_.message;
  EXPECT_EQ(errors_.elements, 0);

  EXPECT_TRUE(Parse("<!DOCTYPE a [<!ELEMENT a ANY>]><a><b/></a>"));
  EXPECT_EQ(errors_.elements, 2);
}

TEST_F(KernelParsersLimits, RefusesNestingBeyond256LevelsWithAClearError) {
  auto nested = [](int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<x>";
    for (int i = 0; i < levels; ++i) xml += "</x>";
    return xml;
  };
  EXPECT_TRUE(Parse(nested(256)));
  EXPECT_FALSE(Parse(nested(257)));
  EXPECT_NE(errors_.message.find(L"nested more than 256 levels"), std::wstring::npos) << errors_.message;
  EXPECT_EQ(errors_.elements, 256);
  // 200,000 levels took half a minute before; refused as soon as level 257 opens.
  EXPECT_FALSE(Parse(nested(200000)));
}

}  // namespace
