#include "configurator/services/kernel_parsers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;
using namespace xercesc;

const fs::path kData = fs::path(QN_TEST_DATA_DIR) / "services";

// Collects element names, "name" attributes and text.
class Collector : public DefaultHandler {
 public:
  Collector(std::string kind, std::string& log) : kind_(std::move(kind)), log_(log) {}
  void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                    const Attributes& attrs) override {
    log_ += kind_ + ":" + Narrow(localname);
    if (const XMLCh* name = attrs.getValue(u"name")) {
      log_ += "=";
      log_ += Narrow(name);
    }
    log_ += ";";
  }
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    log_ += Narrow(std::u16string(chars, length));
  }

 private:
  static std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t ch : text) out += ch < 0x80 ? static_cast<char>(ch) : '#';
    return out;
  }
  std::string kind_;
  std::string& log_;
};

// A handler that only records fatal errors, as many SAX handlers do, instead of throwing them on.
class QuietCollector : public Collector {
 public:
  using Collector::Collector;
  void fatalError(const SAXParseException&) override { ++fatal_errors; }
  int fatal_errors = 0;
};

class KernelParsers : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [type, kind] : {std::pair{1, "common"}, {2, "articles"}, {3, "prices"}, {4, "groups"}}) {
      table[type] = [this, kind = std::string(kind)](CDataContainer* c, int filter) {
        made_container = c;
        made_filter = filter;
        return std::make_unique<Collector>(kind, log);
      };
    }
  }
  bool Parse(const fs::path& file, int type) {
    log.clear();
    CKernelParsers parsers(table);
    const bool parsed = parsers.Parse(file.string(), container(), type, -1);
    error = parsers.GetError();
    return parsed;
  }
  static CDataContainer* container() { return reinterpret_cast<CDataContainer*>(&dummy_); }

  CKernelParsers::HandlerTable table;
  std::string log;
  std::string error;
  CDataContainer* made_container = nullptr;
  int made_filter = 0;
  static inline int dummy_ = 0;
};

TEST_F(KernelParsers, PicksTheHandlerByFileType) {
  const fs::path file = kData / "latin1.xml";
  const std::pair<int, std::string> cases[] = {{1, "common"}, {2, "articles"}, {3, "prices"}, {4, "groups"}};
  for (const auto& [type, kind] : cases) {
    ASSERT_TRUE(Parse(file, type)) << type;
    EXPECT_EQ(log.substr(0, log.find(':')), kind) << type;
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(made_container, container());
  EXPECT_EQ(made_filter, -1);
  EXPECT_NE(log.find("item=Gr##e;"), std::string::npos);  // the declared encoding is honoured
}

// A type without a reader is an error of its own, never a silent read with another file type's reader.
TEST_F(KernelParsers, RefusesAFileTypeWithoutAReader) {
  const std::string file = (kData / "latin1.xml").string();
  for (int type : {0, 5, -1}) {
    EXPECT_FALSE(Parse(file, type)) << type;
    EXPECT_EQ(log, "") << type;
    EXPECT_EQ(error, file + ": no reader for catalogue file type " + std::to_string(type));
  }
  CKernelParsers empty;
  EXPECT_FALSE(empty.Parse(file, container(), CKernelParsers::FILE_COMMON, -1));
  EXPECT_EQ(empty.GetError(), file + ": no reader for catalogue file type 1");
}

TEST_F(KernelParsers, FailsWithoutContainerFileOrWellFormedXmlAndSaysWhy) {
  const std::string latin1 = (kData / "latin1.xml").string();
  CKernelParsers parsers(table);
  EXPECT_FALSE(parsers.Parse(latin1, nullptr, 1, -1));
  EXPECT_EQ(parsers.GetError(), latin1 + ": no catalogue container to read into");
  EXPECT_FALSE(Parse(kData / "missing.xml", 1));
  EXPECT_EQ(error, (kData / "missing.xml").string() + ": No such file or directory");
  EXPECT_FALSE(Parse(kData, 1));  // a folder
  EXPECT_EQ(error, kData.string() + ": not a file");

  const std::string truncated = (kData / "truncated.xml").string();
  EXPECT_FALSE(Parse(truncated, 2));
  EXPECT_EQ(log, "articles:root;articles:item;articles:item;\n");  // what came before the break was read
  EXPECT_EQ(error.rfind(truncated + ":3:12: ", 0), 0u) << error;
  EXPECT_GT(error.size(), truncated.size() + 7);  // the reader's own message follows
}

// A handler that swallows fatal errors must not turn a broken file into a success.
TEST_F(KernelParsers, AnswersFalseWhenTheHandlerOnlyRecordsFatalErrors) {
  const std::string truncated = (kData / "truncated.xml").string();
  QuietCollector handler("quiet", log);
  std::string reason;
  EXPECT_FALSE(CKernelParsers::ParseWith(truncated, handler, &reason));
  EXPECT_EQ(handler.fatal_errors, 1);
  EXPECT_EQ(reason.rfind(truncated + ":3:12: ", 0), 0u) << reason;

  QuietCollector good("quiet", log);
  EXPECT_TRUE(CKernelParsers::ParseWith((kData / "latin1.xml").string(), good, &reason));
  EXPECT_EQ(reason, "");
  EXPECT_EQ(good.fatal_errors, 0);
}

TEST_F(KernelParsers, NeverReadsOutsideTheFileAndLimitsEntityExpansion) {
  Parse(kData / "external_entity.xml", 1);
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  Parse(kData / "external_dtd.xml", 1);
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  EXPECT_FALSE(Parse(kData / "entity_expansion.xml", 1));
  EXPECT_LT(log.size(), 200000u);
}

TEST_F(KernelParsers, OpensUtf8PathsInTheCLocale) {
  std::setlocale(LC_ALL, "C");
  const qn_test::scoped_tmpdir folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path file = folder.path() /
                        "Gr\xC3\xB6\xC3\x9F"
                        "e.xml";
  fs::copy_file(kData / "latin1.xml", file);
  EXPECT_TRUE(Parse(file, 1));
}

}  // namespace
