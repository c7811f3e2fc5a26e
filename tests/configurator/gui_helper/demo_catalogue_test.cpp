// The demo catalogue loaded as the configurator starts, checked against the files themselves: a plain
// reading of each file, with the catalogue's own rules applied, must give exactly what the helper loads.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "platform/text_conversion.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;
// Both sides of the comparison start from this folder: the helper is built on it and ReadElements
// opens its XML subfolder. It also holds DB/viewer.sql and the set_bill_mode program that the
// later tests use.
const fs::path kDemo = fs::path(QN_SOURCE_DIR) / "demo" / "catalogue";

using Attributes = std::map<std::string, std::wstring>;
// One start tag without its place in the tree. Nesting is not kept, so an element can be tied to
// its article or group only through an attribute such as artikelnr or pgid.
struct Element {
  std::string name;
  Attributes attributes;
};

// Collects UTF-8 bytes in a narrow string and widens the whole once at the end, so plain text and
// resolved references go through the same conversion. Expects well-formed text in which each
// ampersand is closed by a semicolon.
std::wstring Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    const std::string entity = text.substr(i + 1, end - i - 1);
    if (entity.size() > 1 && entity[0] == '#') {
      // A character reference: its code point as UTF-8.
      const unsigned long code =
          entity[1] == 'x' ? std::stoul(entity.substr(2), nullptr, 16) : std::stoul(entity.substr(1));
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        // Two bytes for codes from 0x80 to 0x7FF. The shift binds tighter than the or: &#252; is
        // 0xFC, whose upper part 3 gives 0xC3 and whose lower six bits 0x3C give 0xBC.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        // Three bytes, enough for codes up to 0xFFFF: &#x20AC; becomes 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
      // Stops on the semicolon; the loop's own increment then steps past it.
      i = end;
      continue;
    }
    // The apostrophe is the remaining case, so &apos; needs no test of its own.
    out += entity == "amp" ? "&" : entity == "lt" ? "<" : entity == "gt" ? ">" : entity == "quot" ? "\"" : "'";
    i = end;
  }
  return ToWide(out);
}

// The demo files hold one start tag per line, which keeps this reading independent of the real reader.
std::vector<Element> ReadElements(const std::string& file) {
  // Group 1 is the element's name, group 2 the whole run of attributes. End tags, comments and the
  // XML declaration do not match, because a letter or underscore must follow the opening bracket.
  // Attribute names must be lower case and values double-quoted, or the whole line is passed over.
  static const std::regex tag(R"(^\s*<([A-Za-z_]+)((?:\s+[a-z0-9_]+="[^"]*")*)\s*/?>)");
  // The backslash before the last quote keeps a bracket and a quote from standing side by side,
  // which would end the raw string too early.
  static const std::regex attribute(R"(([a-z0-9_]+)="([^"]*)\")");
  std::vector<Element> elements;
  // A file that cannot be opened gives no lines and so an empty result, not an error. The minimum
  // counts in the tests keep such a result from passing unnoticed.
  std::ifstream in(kDemo / "XML" / file);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (!std::regex_search(line, match, tag)) continue;
    Element element{match[1], {}};
    // A named copy, because the regex iterator keeps pointing into the text it walks; a temporary
    // made from the match would be gone after the loop's first statement.
    const std::string rest = match[2];
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), attribute); it != std::sregex_iterator(); ++it)
      element.attributes[(*it)[1]] = Unescape((*it)[2]);
    elements.push_back(element);
  }
  return elements;
}

// The fallback stands in only for a missing attribute. One that is present but does not start with
// a number makes std::stoi throw, which fails the test.
int Number(const Attributes& attributes, const std::string& name, int fallback) {
  const auto found = attributes.find(name);
  return found == attributes.end() ? fallback : std::stoi(ToNarrow(found->second));
}

// The unit rule of the price types: a price basis stored before decides their unit.
int UnitAfterRule(int type, int unit, const std::map<int, std::wstring>& storedTypes) {
  // Type 15 holds the basis, and only types 16 and 20 depend on it. A type 20 entry with unit 6
  // gets unit 9 if "3" is stored under 15, unit 8 for "1", unit 1 for other values, and keeps 6 if
  // there is no basis yet.
  const auto basis = storedTypes.find(15);
  if ((type != 16 && type != 20) || basis == storedTypes.end()) return unit;
  return basis->second == L"1" ? 8 : basis->second == L"3" ? 9 : 1;
}

// googletest builds the fixture anew for each test, so a language or catalogue set in one test
// does not reach the next.
class DemoCatalogue : public testing::Test {
 protected:
  CGUIHelper helper{kDemo};
};

TEST_F(DemoCatalogue, LoadsEveryGroupArticleAttributePriceAndText) {
  // The catalogue comes before the prices, since the price load needs the loaded container. The
  // expected values below are gathered in the same order.
  ASSERT_TRUE(helper.LoadCatalogue());
  ASSERT_TRUE(helper.IsInMemoryCatalogue());
  ASSERT_TRUE(helper.LoadPricesXml());
  CDataContainer& container = *helper.GetDataContainer();

  // Plain and language attributes per article, first of a key kept, units by the rule.
  std::map<std::wstring, std::map<int, std::pair<std::wstring, int>>> plain;
  std::map<std::tuple<std::wstring, int, int>, std::pair<std::wstring, int>> language;
  std::set<std::wstring> articles;
  for (const Element& e : ReadElements("Vep_XML_Artikel.xml")) {
    const Attributes& a = e.attributes;
    if (e.name == "artikel") {
      articles.insert(a.at("artikelnr"));
      EXPECT_EQ(a.at("aktiv"), L"1") << "every demo article is active";
    } else if (e.name == "artikelattribute") {
      auto& stored = plain[a.at("artikelnr")];
      std::map<int, std::wstring> values;
      // Taken before the new entry goes in, so the unit rule sees just the attributes on earlier
      // lines. A type 15 that follows its price in the file leaves that price's unit alone.
      for (const auto& [type, value] : stored) values[type] = value.first;
      const int type = Number(a, "typid", -1);
      // emplace does nothing if the type is already there, so a repeated type keeps both the value
      // and the unit of its first line.
      stored.emplace(type, std::pair{a.at("wert"), UnitAfterRule(type, Number(a, "einheit", -1), values)});
    } else if (e.name == "artikelsprachattribute") {
      // Language attributes keep the unit from the file; the basis rule is not applied to them.
      language.emplace(std::tuple{a.at("artikelnr"), Number(a, "typid", -1), Number(a, "spracheid", -1)},
                       std::pair{a.at("wert"), Number(a, "einheit", -1)});
    }
  }
  for (const Element& e : ReadElements("Vep_XML_Prices.xml")) {
    if (e.name != "price") continue;
    auto& stored = plain[e.attributes.at("artnr")];
    std::map<int, std::wstring> values;
    for (const auto& [type, value] : stored) values[type] = value.first;
    // Prices are stored as type 20, so an article that already has one from the article file keeps
    // it. Unit 6 stands in for a missing eid, and by now the basis may come from any line of the
    // article file: with "1" stored under 15, the price gets unit 8.
    stored.emplace(20, std::pair{e.attributes.at("value"), UnitAfterRule(20, Number(e.attributes, "eid", 6), values)});
  }

  CArticleList* list = container.GetArticleList();
  // Without a lower bound, an empty reading would let the loops below pass without checking a
  // single article.
  ASSERT_GE(articles.size(), 12u);
  EXPECT_EQ(list->GetCount(), static_cast<int>(articles.size()));
  for (const std::wstring& number : articles) {
    CArticle* article = list->FindByArtikelNr(number);
    ASSERT_NE(article, nullptr) << ToNarrow(number);
    EXPECT_TRUE(article->GetAktiv());
    CArticleAttributeList* attributes = article->GetAttributeList();
    ASSERT_NE(attributes, nullptr);
    // Equal counts rule out additional attributes; the loop then finds each expected one by its
    // key.
    EXPECT_EQ(attributes->GetCount(), static_cast<int>(plain[number].size())) << ToNarrow(number);
    for (const auto& [type, expected] : plain[number]) {
      const CArticleAttribute* attribute = attributes->FindByKey(number, type);
      ASSERT_NE(attribute, nullptr) << ToNarrow(number) << " type " << type;
      EXPECT_EQ(attribute->GetWert(), expected.first) << ToNarrow(number) << " type " << type;
      EXPECT_EQ(attribute->GetEinheit(), expected.second) << ToNarrow(number) << " type " << type;
    }
    ASSERT_NE(attributes->FindByKey(number, 20), nullptr) << "every demo article has a price";
  }
  for (const auto& [key, expected] : language) {
    const auto& [number, type, sprache] = key;
    CArticleLanguageAttributeList* attributes = list->FindByArtikelNr(number)->GetLanguageAttributeList();
    ASSERT_NE(attributes, nullptr);
    const CArticleLanguageAttribute* attribute = attributes->FindByKey(number, type, sprache);
    ASSERT_NE(attribute, nullptr) << ToNarrow(number) << " type " << type << " language " << sprache;
    EXPECT_EQ(attribute->GetWert(), expected.first);
    EXPECT_EQ(attribute->GetEinheit(), expected.second);
  }

  // Product groups: at least three with sub-groups, every text and placement.
  std::set<int> groups, roots, parents;
  for (const Element& e : ReadElements("Vep_XML_PG.xml")) {
    const Attributes& a = e.attributes;
    const int id = Number(a, "pgid", -1);
    if (e.name == "produktgruppe") {
      groups.insert(id);
      CProductgroup* group = container.GetProductgroupList()->FindByPgId(id);
      ASSERT_NE(group, nullptr) << id;
      EXPECT_EQ(group->GetVater(), Number(a, "vater", -1));
      EXPECT_EQ(group->GetReihenfolge(), Number(a, "reihenfolge", -1));
      (group->GetVater() == 0 ? roots : parents).insert(group->GetVater() == 0 ? id : group->GetVater());
    } else if (e.name == "pg_sprache") {
      // The container is fully loaded by now, so this lookup does not depend on the group's own
      // line coming earlier in the file.
      CProductgroupLanguage* text = container.GetProductgroupList()->FindByPgId(id)->GetLanguageList()->FindBySprache(
          Number(a, "sprache", -1), id);
      ASSERT_NE(text, nullptr) << id;
      EXPECT_EQ(text->GetBezeichnung(), a.at("bezeichnung"));
      EXPECT_EQ(text->GetTrelvaneModel(), a.at("trelvanemodel"));
    } else if (e.name == "artikeleinordnung") {
      EXPECT_NE(articles.count(a.at("artikelnr")), 0u) << "placements name articles of the catalogue";
      CProductgroupArtikelEntryList* placements =
          container.GetProductgroupList()->FindByPgId(id)->GetArtikelEntryList(Number(a, "sprache", -1));
      ASSERT_NE(placements, nullptr);
      bool found = false;
      // Number and position must match in the same entry; an article found at another position
      // does not count.
      for (int i = 0; i < placements->GetCount(); ++i)
        found = found || (placements->GetAt(i)->GetArtikelNr() == a.at("artikelnr") &&
                          placements->GetAt(i)->GetPos() == Number(a, "pos", 0));
      EXPECT_TRUE(found) << ToNarrow(a.at("artikelnr"));
    }
  }
  EXPECT_EQ(container.GetProductgroupList()->GetCount(), static_cast<int>(groups.size()));
  EXPECT_GE(roots.size(), 3u);
  // roots holds the ids of groups whose vater is 0, parents each vater other than 0. A group 5
  // with vater 1 puts 1 into parents. Equality therefore also says that no sub-group has groups
  // below it, so the tree has exactly two levels.
  EXPECT_EQ(roots, parents) << "every top group has sub-groups";

  // GUI texts in both languages, the first translation of a key winning.
  std::map<std::pair<std::wstring, int>, std::wstring> texts;
  for (const Element& e : ReadElements("Vep_XML_allgemein.xml")) {
    if (e.name == "gui_sprachtexte")
      texts.emplace(std::pair{e.attributes.at("ressourcenid"), Number(e.attributes, "sprache", -1)},
                    e.attributes.at("text"));
  }
  ASSERT_FALSE(texts.empty());
  for (const auto& [key, text] : texts) {
    // GetText answers in the current language. The map sorts by key and then by language, so the
    // language has to be set again for each entry.
    helper.SetLanguage(key.second);
    EXPECT_EQ(helper.GetText(key.first), text) << ToNarrow(key.first) << " in " << key.second;
  }
  EXPECT_EQ(container.GetCurrency(), L"EUR");
  EXPECT_EQ(container.GetInternalCustomerId(), L"DEMO-0001");
}

// Every "Text_" key that the programs' code asks for has an English and a German text in the demo.
TEST_F(DemoCatalogue, HoldsEveryGUITextTheCodeUses) {
  ASSERT_TRUE(helper.LoadCatalogue());
  // The quotes belong to the pattern, so only a literal that is a whole key counts, with or
  // without an L before it; "Text_" alone, as the start of a joined key, does not match. The
  // pattern holds a bracket followed by a quote, hence the re delimiter.
  static const std::regex key(R"re("(Text_[A-Za-z0-9_]+)")re");
  std::set<std::string> used;
  for (const char* folder : {"configurator", "kernel", "platform", "printpreview", "satconverter", "outside"}) {
    const fs::path root = fs::path(QN_SOURCE_DIR) / folder;
    // A folder that is not there is passed over; the check after the loop fails if no key was
    // found at all.
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        used.insert((*it)[1]);
    }
  }
  ASSERT_FALSE(used.empty());
  for (const int language : {100, 106}) {
    helper.SetLanguage(language);
    for (const std::string& name : used) EXPECT_NE(helper.GetText(ToWide(name)), L"") << name << " in " << language;
  }
}

// The demo ships the extended bill; its switch rewrites the bill mode of a laid-out copy, which the
// catalogue then reads. A mode it does not know, or a folder without a catalogue, changes nothing.
TEST(DemoCatalogueBillMode, TheSwitchRewritesOnlyTheLaidOutCopy) {
  qn_test::scoped_tmpdir folder;
  const fs::path laidOut = folder.path() / "bin";
  fs::create_directories(laidOut);
  fs::copy(kDemo / "XML", laidOut / "XML", fs::copy_options::recursive);
  // Builds a new helper on each call, so the mode comes from the files as they are now and not
  // from an earlier load. A failed load gives -1, which matches none of the expected modes.
  const auto bom = [&] {
    CGUIHelper helper(laidOut);
    return helper.LoadCatalogue() ? helper.GetDataContainer()->GetGUIConfig()->GetBom() : -1;
  };
  // Quotes keep a path with blanks in one piece for the shell. std::system returns a wait status,
  // which holds an exit code only if the program ended normally; otherwise the result is -1.
  const auto run = [&](const std::string& arguments) {
    const std::string command = "'" + (kDemo / "set_bill_mode").string() + "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(bom(), 2);
  const std::string there = "'" + laidOut.string() + "'";
  // The rows build on each other, and bom is the mode after the run. It goes from 2 to 1 to 4,
  // stays 4 through an unknown mode, missing arguments and a folder whose XML lies one level
  // deeper, then returns to 2. Reordering the rows changes the expected modes.
  const struct {
    std::string arguments;
    int exitCode;
    int bom;
  } cases[] = {
      {"1 " + there, 0, 1},
      {"4 " + there, 0, 4},
      {"3 " + there, 2, 4},
      {"", 2, 4},
      {"1 '" + folder.path().string() + "'", 1, 4},
      {"2 " + there, 0, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.arguments), c.exitCode) << c.arguments;
    EXPECT_EQ(bom(), c.bom) << c.arguments;
  }
  // The last row has set the shipped mode again, so equal bytes show that the switches left the
  // rest of the file as it was.
  std::ifstream shipped(kDemo / "XML" / "Vep_XML_allgemein.xml"), copied(laidOut / "XML" / "Vep_XML_allgemein.xml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shipped), {}),
            std::string(std::istreambuf_iterator<char>(copied), {}))
      << "switching back gives the shipped file";
}

TEST(DemoCatalogueDatabase, HoldsExactlyTheActiveArticles) {
  qn_test::scoped_tmpdir folder;
  // SQLite creates a missing database file but not the folder it lies in.
  fs::create_directories(folder.path() / "DB");
  std::ifstream in(kDemo / "DB" / "viewer.sql");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open((folder.path() / "DB" / "viewer.dat").c_str(), &database), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(database, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Closed before the helper opens the same file, so this connection holds no lock on it.
  sqlite3_close(database);

  std::set<std::wstring> active, inactive;
  // Captures the first column, the article number, and the third, the active flag; the second is
  // skipped. A row with -1 in the third column counts as active, one with another number as
  // inactive.
  static const std::regex row(R"(INSERT INTO Artikel VALUES \('([^']+)', '[^']*', (-?\d+))");
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, row)) (match[2] == "-1" ? active : inactive).insert(ToWide(match[1]));
  }
  ASSERT_GE(active.size(), 12u);
  // With no inactive row in the script, the final comparison could not show that such articles are
  // left out.
  ASSERT_FALSE(inactive.empty());

  // This folder holds a database and no XML files, so the articles can come only from
  // DB/viewer.dat.
  CGUIHelper helper(folder.path());
  ASSERT_TRUE(helper.LoadCatalogue());
  EXPECT_FALSE(helper.IsInMemoryCatalogue());
  EXPECT_FALSE(helper.LoadCommonXml());
  std::set<std::wstring> loaded;
  CArticleList* list = helper.GetDataContainer()->GetArticleList();
  std::unique_ptr<CDataListIterator> it(list->CreateIterator());
  for (it->First(); it->IsValid(); it->Next()) loaded.insert(static_cast<CArticle*>(it->Current())->GetArtikelNr());
  // Comparing sets works both ways: an active article that is missing fails, and so does an
  // inactive one that was loaded.
  EXPECT_EQ(loaded, active);
}

}  // namespace
