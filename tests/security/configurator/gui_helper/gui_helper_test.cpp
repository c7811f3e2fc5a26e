// A catalogue that names a price file outside its data folder: the file is not opened and its
// currency and prices are not applied.
#include "configurator/gui_helper/gui_helper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "configurator/catalogue/container/data_container.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

class GUIHelperPriceFile : public testing::Test {
 protected:
  void SetUp() override {
    data_ = tmp_.path() / "a" / "b" / "data";
    Write(data_ / "XML/Vep_XML_PG.xml", "<p><produktgruppe pgid='1'/></p>");
    Write(data_ / "XML/Vep_XML_Artikel.xml", "<a><artikel artikelnr='12.345'/></a>");
    Write(tmp_.path() / "stolen.xml", "<prices currency='XXX'><price artnr='12.345' value='0.01'/></prices>");
    Write(data_ / "XML/own.xml", "<prices currency='EUR'><price artnr='12.345' value='1.00'/></prices>");
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Loads a catalogue whose general file names the price file, then its prices.
  bool LoadPrices(const std::string& priceFile, std::wstring& currency) {
    std::string escaped;
    for (char c : priceFile) escaped += c == '\'' ? std::string("&apos;") : std::string(1, c);
    Write(data_ / "XML/Vep_XML_allgemein.xml",
          "<a><masterid id='100'/><hasprices id='1'/><priceformat id='0'/>"
          "<pricefile id='" +
              escaped + "'/><sprachen id='100' name='English'/></a>");
    CGUIHelper helper(data_);
    EXPECT_TRUE(helper.LoadCatalogue());
    const bool loaded = helper.LoadPricesXml();
    currency = helper.GetDataContainer()->GetCurrency();
    return loaded;
  }
  qn_test::scoped_tmpdir tmp_;
  fs::path data_;
};

TEST_F(GUIHelperPriceFile, APriceFileOutsideTheDataFolderIsNotRead) {
  const std::string stolen = (tmp_.path() / "stolen.xml").string();
  for (const std::string& name : {std::string("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\") + stolen.substr(1),
                                  std::string("..\\..\\..\\stolen.xml"), stolen}) {
    std::wstring currency;
    EXPECT_FALSE(LoadPrices(name, currency)) << name;
    EXPECT_NE(currency, L"XXX") << name;
  }
  fs::create_symlink(tmp_.path() / "stolen.xml", data_ / "XML" / "linked.xml");
  std::wstring currency;
  EXPECT_FALSE(LoadPrices("XML\\linked.xml", currency));
  EXPECT_NE(currency, L"XXX");

  EXPECT_TRUE(LoadPrices("xml\\OWN.xml", currency));
  EXPECT_EQ(currency, L"EUR");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// One ill-formed UTF-8 sequence in a catalogue file stops the start: which file, the line and column of
// the byte and the parser's reason are kept for the message, for each of the three files.
TEST(GUIHelperCatalogueFiles, AFileThatIsNotWellFormedIsNamedWithItsPlaceAndReason) {
  const struct {
    const char* file;
    std::string bad;    // the file, with its bad byte on line 2
    const char* place;  // line and column of the bad byte
    const char* byte;
  } cases[] = {
      {"XML/Vep_XML_allgemein.xml", "<a>\n<masterid id='100' name='\xff\xfe'/>\n</a>", ":2:26: ", "(byte 0xFF)"},
      {"XML/Vep_XML_PG.xml", "<p>\n  <produktgruppe pgid='1' name='x\xc3'/>\n</p>", ":2:34: ", "(byte 0xC3)"},
      {"XML/Vep_XML_Artikel.xml", "<a>\n<artikel artikelnr='W-1\xe2\x82'/></a>", ":2:24: ", "(byte 0xE2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const qn_test::scoped_tmpdir folder;
    const std::pair<const char*, std::string> good[] = {
        {"XML/Vep_XML_allgemein.xml", "<a><masterid id='100'/><sprachen id='100' name='English'/></a>"},
        {"XML/Vep_XML_PG.xml", "<p><produktgruppe pgid='1'/></p>"},
        {"XML/Vep_XML_Artikel.xml", "<a><artikel artikelnr='W-1020'/></a>"}};
    for (const auto& [name, text] : good) {
      fs::create_directories((folder.path() / name).parent_path());
      std::ofstream(folder.path() / name, std::ios::binary) << (name == std::string(c.file) ? c.bad : text);
    }
    CGUIHelper helper(folder.path());
    EXPECT_FALSE(helper.LoadCatalogue());
    const std::string error = helper.GetCatalogueError();
    const std::string file = (folder.path() / c.file).string();
    EXPECT_EQ(error.rfind(file + c.place, 0), 0u) << error;
    EXPECT_NE(error.find("-byte sequence"), std::string::npos) << "the parser's reason: " << error;
    EXPECT_NE(error.find(c.byte), std::string::npos) << error;
  }
}

TEST(GUIHelperCatalogueFiles, AMissingFileIsNamed) {
  const qn_test::scoped_tmpdir folder;
  fs::create_directories(folder.path() / "XML");
  std::ofstream(folder.path() / "XML/Vep_XML_allgemein.xml") << "<a><masterid id='100'/></a>";
  CGUIHelper helper(folder.path());
  EXPECT_FALSE(helper.LoadCatalogue());
  EXPECT_EQ(helper.GetCatalogueError(), (folder.path() / "XML/Vep_XML_PG.xml").string() + ": no such file");
}

}  // namespace
