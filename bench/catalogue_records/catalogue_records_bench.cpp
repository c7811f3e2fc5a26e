// Catalogue lists against plain std::unordered_map on the same data: passing a language to every GUI text and
// product group, attribute lookups on a large article list, and a full index walk (which must stay linear).
// Prints the ratio of each pair at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "configurator/catalogue/records/stl_article_list.h"
#include "configurator/catalogue/records/stl_gui_entry_list.h"
#include "configurator/catalogue/records/stl_productgroup_list.h"

namespace {

// Both sides of each pair are built from these sizes, so changing one keeps the comparison even.
// The GUI fixtures hold 10,000 texts in three languages, which makes 30,000 language entries.
constexpr int GuiTextCount = 10000;
constexpr int GroupCount = 5000;
constexpr int ArticleCount = 50000;
// Type ids 0 to 19 are plain attributes and 20 to 29 are language attributes. The ranges do not
// overlap, so a type id alone decides which kind of value a query meets.
constexpr int PlainAttributes = 20;
constexpr int LanguageAttributes = 10;
constexpr int German = 106;
constexpr int French = 109;
constexpr int QueryCount = 4096;

// Index 0 gives ART-100000 and index 49999 gives ART-149999, so all numbers have the same length.
// Both fixtures and the queries take their keys from here, which is why every query names an
// article that was added.
std::wstring ArticleNumber(int index) { return L"ART-" + std::to_wstring(100000 + index); }

// --- GUI texts -------------------------------------------------------------------------------------------------

struct BaselineGuiText {
  int Language = -1;
  std::unordered_map<int, std::wstring> Texts;
};

// Built on the first call and kept for the whole program. The benchmark library may call a
// benchmark function several times to settle its iteration count, and the later calls reuse the
// list.
CSTLGUIEntryList& GuiTexts() {
  static CSTLGUIEntryList list = [] {
    CSTLGUIEntryList texts;
    for (int index = 0; index < GuiTextCount; ++index) {
      const std::wstring key = L"Text_" + std::to_wstring(index);
      const CGUIEntry entry(key, L"");
      texts.Add(&entry);
      // The language texts must go to the entry found in the list, because the local one ends with
      // this pass of the loop.
      CGUIEntry* stored = texts.FindByRessourcenId(key);
      for (int language : {100, German, French})
        stored->AddLanguageEntry(CGUILanguageEntry(key, language, key + L" " + std::to_wstring(language)), true);
    }
    return texts;
  }();
  return list;
}

std::unordered_map<std::wstring, BaselineGuiText>& BaselineGuiTexts() {
  static std::unordered_map<std::wstring, BaselineGuiText> map = [] {
    std::unordered_map<std::wstring, BaselineGuiText> texts;
    for (int index = 0; index < GuiTextCount; ++index) {
      const std::wstring key = L"text_" + std::to_wstring(index);
      // The first language creates the map entry through operator[]; the other two find it and
      // only add their text.
      for (int language : {100, German, French}) texts[key].Texts[language] = key + L" " + std::to_wstring(language);
    }
    return texts;
  }();
  return map;
}

void gui_text_language_unordered_map(benchmark::State& state) {
  auto& texts = BaselineGuiTexts();
  int language = German;
  for (auto _ : state) {
    // The flip makes each pass write a value other than the one before it. The first pass of a run
    // sets French, since the variable starts at German.
    language = language == German ? French : German;
    for (auto& [key, text] : texts) text.Language = language;
    // Nothing reads the languages back, so this barrier makes the compiler treat the writes as
    // observed and keep them.
    benchmark::ClobberMemory();
  }
}

void gui_text_language_list(benchmark::State& state) {
  CSTLGUIEntryList& texts = GuiTexts();
  int language = German;
  for (auto _ : state) {
    // Same alternation as on the map side, so that within a run no pass asks for the language the
    // previous pass has just set.
    language = language == German ? French : German;
    texts.SetLanguage(language);
    benchmark::ClobberMemory();
  }
}

// --- Product groups --------------------------------------------------------------------------------------------

CSTLProductgroupList& Groups() {
  static CSTLProductgroupList list = [] {
    CSTLProductgroupList groups;
    for (int pgId = 0; pgId < GroupCount; ++pgId) {
      CProductgroup group;
      group.SetPgId(pgId);
      groups.Add(&group);
      // As with the GUI texts, the languages are added to the group found in the list and not to
      // the local one.
      CProductgroup* stored = groups.FindByPgId(pgId);
      for (int language : {German, French}) {
        CProductgroupLanguage entry;
        entry.SetPgId(pgId);
        entry.SetSprache(language);
        entry.SetBezeichnung(L"Group " + std::to_wstring(pgId));
        stored->AddLanguage(entry, true);
      }
    }
    return groups;
  }();
  return list;
}

// Holds just what the language benchmark needs: the field it writes and the same two names per
// group as the list side.
struct BaselineGroup {
  int Language = 0;
  std::unordered_map<int, std::wstring> Names;
};

std::unordered_map<int, BaselineGroup>& BaselineGroups() {
  static std::unordered_map<int, BaselineGroup> map = [] {
    std::unordered_map<int, BaselineGroup> groups;
    for (int pgId = 0; pgId < GroupCount; ++pgId) {
      for (int language : {German, French}) groups[pgId].Names[language] = L"Group " + std::to_wstring(pgId);
    }
    return groups;
  }();
  return map;
}

void group_language_unordered_map(benchmark::State& state) {
  auto& groups = BaselineGroups();
  int language = German;
  for (auto _ : state) {
    language = language == German ? French : German;
    for (auto& [pgId, group] : groups) group.Language = language;
    benchmark::ClobberMemory();
  }
}

void group_language_list(benchmark::State& state) {
  CSTLProductgroupList& groups = Groups();
  int language = German;
  for (auto _ : state) {
    language = language == German ? French : German;
    groups.SetLanguage(language);
    benchmark::ClobberMemory();
  }
}

// --- Article attributes ----------------------------------------------------------------------------------------

struct BaselineArticle {
  // Must match the language set on the article list after loading. With another value the
  // ByLanguage lookups would miss, and the two sides would no longer do the same work.
  int Language = German;
  std::unordered_map<int, std::wstring> Plain;
  std::unordered_map<long, std::wstring> ByLanguage;  // type id * 1000 + language
};

CSTLArticleList& Articles() {
  static CSTLArticleList list = [] {
    CSTLArticleList articles;
    for (int index = 0; index < ArticleCount; ++index) {
      const std::wstring number = ArticleNumber(index);
      const CArticle article(number, L"", -1, -1, -1);
      articles.Add(&article);
      CArticle* stored = articles.FindByArtikelNr(number);
      for (int typId = 0; typId < PlainAttributes; ++typId) {
        CArticleAttribute attribute(typId, number, L"value " + std::to_wstring(typId), 1);
        stored->AddAttribute(&attribute, true);
      }
      // These types get a German value only and no plain one, so they have nothing to fall back on
      // in another language.
      for (int typId = PlainAttributes; typId < PlainAttributes + LanguageAttributes; ++typId) {
        CArticleLanguageAttribute attribute;
        attribute.SetTypId(typId);
        attribute.SetArtikelNr(number);
        attribute.SetWert(L"Wert " + std::to_wstring(typId));
        attribute.SetSpracheId(German);
        stored->AddLanguageAttribute(&attribute, true);
      }
    }
    articles.SetLanguage(German);
    return articles;
  }();
  return list;
}

std::unordered_map<std::wstring, BaselineArticle>& BaselineArticles() {
  static std::unordered_map<std::wstring, BaselineArticle> map = [] {
    std::unordered_map<std::wstring, BaselineArticle> articles;
    for (int index = 0; index < ArticleCount; ++index) {
      BaselineArticle& article = articles[ArticleNumber(index)];
      for (int typId = 0; typId < PlainAttributes; ++typId) article.Plain[typId] = L"value " + std::to_wstring(typId);
      // Type 20 in German is stored under 20 * 1000 + 106 = 20106. The key stays unique as long as
      // language ids are below 1000.
      for (int typId = PlainAttributes; typId < PlainAttributes + LanguageAttributes; ++typId)
        article.ByLanguage[typId * 1000L + German] = L"Wert " + std::to_wstring(typId);
    }
    return articles;
  }();
  return map;
}

// The fixed seed repeats the same pairs on every run of one build. Another compiler or standard
// library may draw different ones, but both sides still work through the same list.
const std::vector<std::pair<std::wstring, int>>& Queries() {
  static const std::vector<std::pair<std::wstring, int>> queries = [] {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> article(0, ArticleCount - 1);
    // Both bounds are inclusive, hence the - 1. About two thirds of the queries ask for a plain
    // type and one third for a language type.
    std::uniform_int_distribution<int> type(0, PlainAttributes + LanguageAttributes - 1);
    std::vector<std::pair<std::wstring, int>> list;
    for (int index = 0; index < QueryCount; ++index) list.emplace_back(ArticleNumber(article(random)), type(random));
    return list;
  }();
  return queries;
}

// The same rule as the article's mode 0: the value in the article's language, else the plain value.
std::wstring BaselineValue(BaselineArticle& article, int typId) {
  // Type 25 is found under 25106 and gives "Wert 25". Type 7 misses under 7106 and goes on to the
  // plain map for "value 7", so plain types cost two lookups here.
  auto language = article.ByLanguage.find(typId * 1000L + article.Language);
  // An empty text in the language counts as missing and falls through to the plain value.
  if (language != article.ByLanguage.end() && !language->second.empty()) return language->second;
  auto plain = article.Plain.find(typId);
  return plain != article.Plain.end() ? plain->second : std::wstring();
}

// One pass over the queries on each side; the benchmarks and the paired measure below run exactly these.
std::size_t LookupAllUnorderedMap() {
  auto& articles = BaselineArticles();
  // Summing the lengths makes the result depend on every value fetched, so the lookups cannot be
  // optimised away once the caller uses the total.
  std::size_t length = 0;
  for (const auto& [number, typId] : Queries()) {
    auto article = articles.find(number);
    if (article != articles.end()) length += BaselineValue(article->second, typId).size();
  }
  return length;
}

std::size_t LookupAllList() {
  CSTLArticleList& articles = Articles();
  std::size_t length = 0;
  for (const auto& [number, typId] : Queries()) {
    if (CArticle* article = articles.FindByArtikelNr(number))
      length += article->GetAttributeValue(typId, CArticle::LanguageFirst).size();
  }
  return length;
}

void attribute_lookup_unordered_map(benchmark::State& state) {
  // Called before the loop so that building the 50,000 articles and the queries is not timed.
  BaselineArticles();
  Queries();
  for (auto _ : state) benchmark::DoNotOptimize(LookupAllUnorderedMap());
  // One iteration answers all 4096 queries, so the reported rate is single lookups per second and
  // not passes.
  state.SetItemsProcessed(state.iterations() * QueryCount);
}

void attribute_lookup_list(benchmark::State& state) {
  Articles();
  Queries();
  for (auto _ : state) benchmark::DoNotOptimize(LookupAllList());
  state.SetItemsProcessed(state.iterations() * QueryCount);
}

// A walk over every index; linear only because the list remembers where the previous index ended.
void article_walk_iterator(benchmark::State& state) {
  CSTLArticleList& articles = Articles();
  for (auto _ : state) {
    std::size_t length = 0;
    // The list creates the iterator and takes it back through DeleteIterator, so each pass must
    // pair the two calls. Both are inside the timed part.
    CDataListIterator* iterator = articles.CreateIterator();
    for (iterator->First(); iterator->IsValid(); iterator->Next())
      length += static_cast<CArticle*>(iterator->Current())->GetArtikelNr().size();
    articles.DeleteIterator(iterator);
    benchmark::DoNotOptimize(length);
  }
}

void article_walk_index(benchmark::State& state) {
  CSTLArticleList& articles = Articles();
  for (auto _ : state) {
    std::size_t length = 0;
    const int count = articles.GetCount();
    // If each GetAt started from the front, 50,000 articles would cost about 1.25 billion steps
    // per pass instead of 50,000, which the ratio to the iterator walk would show at once.
    for (int index = 0; index < count; ++index) length += articles.GetAt(index)->GetArtikelNr().size();
    benchmark::DoNotOptimize(length);
  }
}

// Each benchmark is registered under its function's name. The strings in main must match these
// names, so a rename has to be made in both places.
BENCHMARK(gui_text_language_unordered_map);
BENCHMARK(gui_text_language_list);
BENCHMARK(group_language_unordered_map);
BENCHMARK(group_language_list);
BENCHMARK(attribute_lookup_unordered_map);
BENCHMARK(attribute_lookup_list);
BENCHMARK(article_walk_iterator);
BENCHMARK(article_walk_index);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The first three pairs set a list against its map. In the last one both sides walk the article
  // list, by index and by iterator.
  reporter.print_ratios({
      {"gui_text_language_list", "gui_text_language_unordered_map"},
      {"group_language_list", "group_language_unordered_map"},
      {"attribute_lookup_list", "attribute_lookup_unordered_map"},
      {"article_walk_index", "article_walk_iterator"},
  });
  // The goal is decided on CPU time measured in alternating rounds (see measure_paired): the two sides walk large
  // structures whose cache misses make single wall-clock runs on a loaded machine swing several-fold.
  if (reporter.time("attribute_lookup_list") > 0 && reporter.time("attribute_lookup_unordered_map") > 0) {
    // Runs only if both lookup benchmarks reported a time, so a filter that leaves one out also
    // skips this measurement.
    const paired_times paired = measure_paired([] { benchmark::DoNotOptimize(LookupAllList()); },
                                               [] { benchmark::DoNotOptimize(LookupAllUnorderedMap()); }, 21, 10);
    std::printf(
        "attribute lookup, %d queries, CPU time, median of 21 alternating rounds: list %.2f ms, "
        "std::unordered_map %.2f ms, ratio %.2f\n",
        QueryCount, paired.ours_ns / 1e6, paired.baseline_ns / 1e6, paired.ratio);
    // The limit stands here twice, as text and as the comparison; change both together.
    report_goal("catalogue_records: attribute lookup / std::unordered_map (CPU, paired)", ratio_text(paired.ratio),
                "<= 2x", paired.ratio <= 2.0);
  }
  benchmark::Shutdown();
  // The ratio does not enter the exit code, so a script has to read the printed goal line.
  return 0;
}
