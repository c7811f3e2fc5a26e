// File names from catalogue data that try to leave the data folder: climbing, absolute names in both
// separator styles and drive form, and links planted below the folder.
#include "platform/confined_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

class ConfinedPath : public testing::Test {
 protected:
  void SetUp() override {
    data_ = tmp_.path() / "data";
    fs::create_directories(data_ / "XML" / "sub");
    std::ofstream(data_ / "XML" / "Vep_XML_Prices.xml") << "x";
    fs::create_directories(tmp_.path() / "outside");
    std::ofstream(tmp_.path() / "outside" / "stolen.xml") << "x";
    fs::create_directory_symlink(tmp_.path() / "outside", data_ / "XML" / "escape");
    fs::create_symlink(tmp_.path() / "outside" / "stolen.xml", data_ / "XML" / "stolen.xml");
    fs::create_symlink(data_ / "XML" / "Vep_XML_Prices.xml", data_ / "XML" / "inside.xml");
  }
  qn_test::scoped_tmpdir tmp_;
  fs::path data_;
};

TEST_F(ConfinedPath, NamesThatLeaveTheFolderAreRefused) {
  const std::string stolen = (tmp_.path() / "outside" / "stolen.xml").string();
  for (const std::string& name : {
           std::string("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\outside\\stolen.xml"),
           std::string("../outside/stolen.xml"),
           std::string("XML/../../outside/stolen.xml"),
           std::string("XML\\..\\XML\\Vep_XML_Prices.xml"),  // no ".." at all, even when it stays inside
           stolen,
           std::string("\\").append(stolen.substr(1)),
           std::string("\\\\server\\share\\stolen.xml"),
           std::string("C:\\outside\\stolen.xml"),
           std::string("XML/escape/stolen.xml"),
           std::string("XML/escape/missing.xml"),
           std::string("xml\\STOLEN.xml"),
           std::string(""),
           std::string("XML/a\0b", 7),
       }) {
    EXPECT_FALSE(platform::confined_path(data_, name).has_value()) << name;
  }
}

TEST_F(ConfinedPath, NamesBelowTheFolderAreFoundWithoutRegardToCase) {
  EXPECT_EQ(platform::confined_path(data_, "xml\\vep_xml_prices.XML"), data_ / "XML" / "Vep_XML_Prices.xml");
  EXPECT_EQ(platform::confined_path(data_, "./XML//Vep_XML_Prices.xml"), data_ / "XML" / "Vep_XML_Prices.xml");
  EXPECT_EQ(platform::confined_path(data_, "XML/inside.xml"), data_ / "XML" / "inside.xml");  // link kept inside
  // A file that does not exist yet keeps the name as written, below the folder.
  EXPECT_EQ(platform::confined_path(data_, "XML\\sub\\new.xml"), data_ / "XML/sub/new.xml");
  EXPECT_FALSE(platform::confined_path(tmp_.path() / "missing-root", "a.xml").has_value());
}

}  // namespace
