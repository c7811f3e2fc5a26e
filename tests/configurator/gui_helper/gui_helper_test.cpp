/*
 * Checks how CGUIHelper loads a catalogue and its prices from a data folder, resolves texts and
 * file names, and behaves when a file is missing or broken. The fixture writes a small XML
 * catalogue into a temporary folder for each test; a test then adds or replaces files and builds a
 * helper on that folder. Order matters in the price tests: LoadCatalogue must come first, because
 * it brings the container and the settings that hold the path of the price list.
 */
#include "configurator/gui_helper/gui_helper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "platform/text_codec.h"
#include "support/message_recorder.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

// A data folder of its own with a tiny catalogue: two articles, one with a price in the article file.
class GUIHelper : public testing::Test {
 protected:
  // Runs before each test's own body, so a test that writes one of these names again replaces the
  // whole file. The masterid of 100 decides the language after loading, and only article 11.111
  // starts with a price.
  void SetUp() override {
    Write("XML/Vep_XML_allgemein.xml",
          "<a><masterid id='100'/><hasprices id='1'/><priceformat id='0'/><version id='2.1'/>"
          "<sprachen id='100' name='English'/><sprachen id='106' name='Deutsch'/>"
          "<gui_texte ressourcenid='Text_CAD_Configurator'/>"
          "<gui_sprachtexte ressourcenid='Text_CAD_Configurator' sprache='100' text='Demo'/>"
          "<gui_sprachtexte ressourcenid='Text_CAD_Configurator' sprache='106' text='Muster'/></a>");
    Write("XML/Vep_XML_PG.xml", "<p><produktgruppe pgid='1'/></p>");
    Write("XML/Vep_XML_Artikel.xml",
          "<a><artikel artikelnr='12.345'/><artikel artikelnr='67.890'/>"
          "<artikel artikelnr='11.111'><artikelattribute artikelnr='11.111' typid='20' wert='5.00' "
          "einheit='6'/></artikel></a>");
  }
  // Creates missing folders first, since a file stream does not. The stream is a temporary that
  // closes at the end of its statement, so the text is on disk before a helper reads it.
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((folder.path() / name).parent_path());
    std::ofstream(folder.path() / name) << text;
  }
  // Joins value and unit so that one comparison covers both: 11.111 gives "5.00/6" from the
  // article file alone. An article without attributes or without type 20 gives "none", but the
  // article itself must exist.
  std::wstring Price(CGUIHelper& helper, const wchar_t* number) {
    CArticle* article = helper.GetDataContainer()->GetArticleList()->FindByArtikelNr(number);
    const CArticleAttribute* price =
        article->GetAttributeList() ? article->GetAttributeList()->FindByKey(number, 20) : nullptr;
    return price ? price->GetWert() + L"/" + std::to_wstring(price->GetEinheit()) : L"none";
  }
  qn_test::scoped_tmpdir folder;
};

TEST_F(GUIHelper, TextsAndLanguageBeforeAndAfterTheCatalogue) {
  CGUIHelper helper(folder.path());
  EXPECT_EQ(helper.GetText(L"Text_CAD_Configurator"), L"");
  helper.SetLanguage(106);
  EXPECT_EQ(helper.GetLanguage(), 106);
  EXPECT_EQ(helper.GetSettings(), nullptr) << "before the container only the language changes";
  ASSERT_TRUE(helper.LoadCatalogue());
  EXPECT_TRUE(helper.IsInMemoryCatalogue());
  EXPECT_EQ(helper.GetText(L"Text_CAD_Configurator"), L"Demo") << "the catalogue's master id sets its language";
  // The title joins the text of Text_CAD_Configurator in the current language with the version id.
  EXPECT_EQ(helper.GetApplicationTitle(), L"Demo 2.1");
  // Needed a second time, because loading replaced the earlier 106 with the master id 100.
  helper.SetLanguage(106);
  // The key is written in lower case here: the lookup ignores case.
  EXPECT_EQ(helper.GetText(L"text_cad_configurator"), L"Muster");
  EXPECT_EQ(helper.GetText(L"Text_Missing"), L"");
  ASSERT_NE(helper.GetSettings(), nullptr);
  EXPECT_EQ(helper.GetSettings()->GetLanguage(), 106);
  EXPECT_TRUE(helper.GetSettings()->HasLanguage(106)) << "the catalogue's languages reach the settings";
}

TEST_F(GUIHelper, FileNamesFromTheCatalogueIgnoreCaseAndSeparator) {
  CGUIHelper helper(folder.path());
  EXPECT_EQ(fs::path(helper.GetExeRelativePath(L"xml\\vep_xml_pg.XML")), folder.path() / "XML/Vep_XML_PG.xml");
  // No such file exists, so only the separator is changed and the spelling stays as given.
  EXPECT_EQ(fs::path(helper.GetExeRelativePath(L"Previews\\none.png")), folder.path() / "Previews/none.png");
  EXPECT_EQ(helper.GetPreviewFolder(0), L"Previews\\Article\\");
  EXPECT_EQ(helper.GetPreviewFolder(2), L"Previews\\CAD\\");
  EXPECT_EQ(helper.GetPreviewFolder(3), L"");
}

TEST_F(GUIHelper, LanguageFileNames) {
  CGUIHelper helper(folder.path());
  EXPECT_EQ(helper.GetLanguageFileName(L"a.b.xml"), L"a.b.xml");
  helper.SetLanguage(12);
  // The language goes before the last dot, so "a.b.xml" becomes "a.b_12.xml" and the first dot is
  // left alone.
  EXPECT_EQ(helper.GetLanguageFileName(L"a.b.xml"), L"a.b_12.xml");
  EXPECT_EQ(helper.GetLanguageFileName(L"noextension"), L"noextension");
}

TEST_F(GUIHelper, LanguageVariantsAreReadWithoutFallingBackToThePlainFile) {
  Write("XML/Vep_XML_allgemein.xml", "<a><isrestartneeded id='true'/></a>");
  Write("XML/Vep_XML_Artikel_2.xml", "<a><artikel artikelnr='variant'/></a>");
  CGUIHelper helper(folder.path());
  helper.SetLanguage(2);
  // The loads are called one by one so that each result can be checked. The common file is read
  // under its plain name although language 2 is set, while groups and articles are looked for with
  // the suffix _2.
  ASSERT_TRUE(helper.LoadDataContainer());
  ASSERT_TRUE(helper.LoadCommonXml());
  EXPECT_FALSE(helper.LoadProductgroupsXml()) << "Vep_XML_PG_2.xml is missing";
  ASSERT_TRUE(helper.LoadArticlesXml());
  EXPECT_NE(helper.GetDataContainer()->GetArticleList()->FindByArtikelNr(L"variant"), nullptr);
  // This article stands only in the plain file, so finding it would mean that file had been read
  // too.
  EXPECT_EQ(helper.GetDataContainer()->GetArticleList()->FindByArtikelNr(L"12.345"), nullptr);
}

TEST_F(GUIHelper, BrokenDatabaseEndsTheStartWithAMessage) {
  // The XML files from SetUp are still there and could be loaded, so the failure shows that a
  // database comes first and that a broken one does not lead back to them.
  Write("DB/viewer.dat", "this is not a database");
  // Must exist before the load, so that it is in place when the message comes.
  qn_test::message_recorder shown;
  CGUIHelper helper(folder.path());
  EXPECT_FALSE(helper.LoadCatalogue());
  ASSERT_EQ(shown.texts().size(), 1u);
  EXPECT_NE(shown.texts()[0].find(L"viewer.dat"), std::wstring::npos) << "the message names the file";
  EXPECT_FALSE(helper.IsInMemoryCatalogue());
  EXPECT_FALSE(helper.LoadCommonXml()) << "the XML files are never read over a database";
}

TEST_F(GUIHelper, PriceFileFirstThenThePriceList) {
  // On a case-sensitive file system this is a second folder beside "XML", and the price file in it
  // still has to be found.
  Write("xml/Vep_XML_Prices.xml",
        "<prices currency='EUR'><price artnr='12.345' value='1.00'/>"
        "<price artnr='11.111' value='9.99'/></prices>");
  // The first line gives the currency, and the entries begin after the line that follows the
  // column names. Article numbers have no dot here: 12345 belongs to article 12.345, and its 2,00
  // is stored as 2.00 with unit 2.
  Write("list.txt",
        "USD;;;;\n2027;;;;\nArtNr;ME_Nr;LstPreis01;LstPreis02;LstPreis20\nignored\n"
        "12345;1;2,00;;\n67890;1;;;\n");
  CGUIHelper helper(folder.path());
  ASSERT_TRUE(helper.LoadCatalogue());
  // Set before the first price load on purpose: the list is already known, yet the price file is
  // the one used.
  helper.GetSettings()->SetPrices((folder.path() / "list.txt").wstring());
  ASSERT_TRUE(helper.LoadPricesXml());
  EXPECT_TRUE(helper.GetShowPrices());
  EXPECT_EQ(helper.GetDataContainer()->GetCurrency(), L"EUR");
  // The price has no unit in the file, so it gets 6.
  EXPECT_EQ(Price(helper, L"12.345"), L"1.00/6");
  EXPECT_EQ(Price(helper, L"11.111"), L"5.00/6") << "the article file's price keeps its precedence";

  // Switching to the customer's list takes back what the price file gave.
  helper.GetDataContainer()->SetPriceFormat(false);
  ASSERT_TRUE(helper.LoadPricesXml());
  EXPECT_EQ(helper.GetDataContainer()->GetCurrency(), L"USD");
  EXPECT_EQ(Price(helper, L"12.345"), L"2.00/2");
  EXPECT_EQ(Price(helper, L"67.890"), L"none") << "an entry without a price adds nothing";
  EXPECT_EQ(Price(helper, L"11.111"), L"5.00/6");
}

// A data folder below a user's folder and a price list whose names have blanks and letters beyond ASCII:
// found, named with their letters and read.
TEST_F(GUIHelper, ADataFolderAndAPriceListNamedBeyondAsciiAreFoundAndRead) {
  const fs::path data = folder.path() / "Benutzer mit \u00dcmlauten und Leerzeichen" / "Katalog f\u00fcr M\u00f6bel";
  fs::create_directories(data);
  // Without the recursive option, copy takes just the files directly inside the folder, which is
  // all that SetUp puts there.
  fs::copy(folder.path() / "XML", data / "XML");
  Write("Preisliste f\u00fcr H\u00e4ndler.txt",
        "USD;;;;\n2027;;;;\nArtNr;ME_Nr;LstPreis01;LstPreis02;LstPreis20\n\n12345;1;2,00;;\n");
  CGUIHelper helper(data);
  // Compared as UTF-8, so a letter lost or changed on the way to the wide name would show.
  EXPECT_EQ(platform::wide_to_utf8(helper.GetExeRelativePath(L"xml\\vep_xml_pg.XML")),
            (data / "XML/Vep_XML_PG.xml").string());
  ASSERT_TRUE(helper.LoadCatalogue());
  helper.GetSettings()->SetPrices(
      platform::utf8_to_wide((folder.path() / "Preisliste f\u00fcr H\u00e4ndler.txt").string()));
  ASSERT_TRUE(helper.LoadPricesXml());
  EXPECT_EQ(helper.GetDataContainer()->GetCurrency(), L"USD");
  EXPECT_EQ(Price(helper, L"12.345"), L"2.00/2");
}

TEST_F(GUIHelper, BrokenPriceFileLeavesThePricesWhole) {
  Write("XML/Vep_XML_Prices.xml", "<prices currency='EUR'><price artnr='12.345' value='1.00'/></prices>");
  CGUIHelper helper(folder.path());
  ASSERT_TRUE(helper.LoadCatalogue());
  ASSERT_TRUE(helper.LoadPricesXml());

  // Breaks off inside the second entry, after a new currency and one complete price. If entries
  // took effect while being read, CHF and 3.00 would show up below.
  Write("XML/Vep_XML_Prices.xml", "<prices currency='CHF'><price artnr='67.890' value='3.00'/><price artnr=");
  EXPECT_FALSE(helper.LoadPricesXml()) << "no price list in the settings either";
  EXPECT_TRUE(helper.GetShowPrices()) << "a failed load keeps the earlier state";
  EXPECT_EQ(helper.GetDataContainer()->GetCurrency(), L"EUR");
  EXPECT_EQ(Price(helper, L"12.345"), L"1.00/6");
  EXPECT_EQ(Price(helper, L"67.890"), L"none");
}

TEST_F(GUIHelper, NoPricesWithoutTheCatalogueSaying) {
  // Leaves out hasprices, so the load is refused even after the catalogue is there, although the
  // price file is complete.
  Write("XML/Vep_XML_allgemein.xml", "<a/>");
  Write("XML/Vep_XML_Prices.xml", "<prices><price artnr='12.345' value='1.00'/></prices>");
  CGUIHelper helper(folder.path());
  EXPECT_FALSE(helper.LoadPricesXml());
  ASSERT_TRUE(helper.LoadCatalogue());
  EXPECT_FALSE(helper.LoadPricesXml());
  EXPECT_EQ(Price(helper, L"12.345"), L"none");
}

TEST_F(GUIHelper, PreviewFileNames) {
  Write("a12.jpg", "x");
  Write("b7.jpg", "x");
  Write("b7_qnb.png", "x");
  const std::wstring a = (folder.path() / "a12.jpg").wstring();
  const std::wstring b = (folder.path() / "b7.jpg").wstring();
  const std::wstring missing = (folder.path() / "c.jpg").wstring();
  CGUIHelper helper(folder.path());
  EXPECT_EQ(helper.GetPreviewFileName(missing, true), L"");
  // With false, only the _qnb.png beside the picture counts, and a12 has none; b7.jpg leads to
  // b7_qnb.png below.
  EXPECT_EQ(helper.GetPreviewFileName(a, false), L"");
  EXPECT_EQ(helper.GetPreviewFileName(a, true), a);
  EXPECT_EQ(helper.GetPreviewFileName(b, false), (folder.path() / "b7_qnb.png").wstring());
}

TEST(GUIHelperColor, ParseColor) {
  struct Case {
    const wchar_t* text;
    std::uint32_t value;
  };
  // The first number is the lowest byte: 238;238;238 is 238 + 238 * 256 + 238 * 65536 = 15658734.
  // Numbers above 255 are cut to 255, and missing or unreadable parts count as 0, so x;7;y gives
  // 0x0700.
  for (const Case& c : {Case{L"", 0}, Case{L"300;0;0", 255}, Case{L"238;238;238", 15658734}, Case{L"255", 255},
                        Case{L"1;2", 0x0201}, Case{L"0;0;255", 0xFF0000}, Case{L"x;7;y", 0x0700}})
    EXPECT_EQ(CGUIHelper::ParseColor(c.text), c.value) << c.text;
}

TEST_F(GUIHelper, ViewerLogHangsUnderTheRootLogger) {
  CGUIHelper helper(folder.path());
  CVepLogUtilXMLFile* log = helper.GetViewerLog();
  ASSERT_NE(log, nullptr);
  // A second call returns the same logger instead of making another.
  EXPECT_EQ(log, helper.GetViewerLog());
  EXPECT_EQ(GetRootLogger()->FindChild(L"VIEWERLOG"), log);
}

}  // namespace
