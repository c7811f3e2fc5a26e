// Walking the catalogue database's active articles through the database article list, against a bare
// SQLite walk of the same query in the same run; prints how many times slower the list is.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "configurator/catalogue/records/db_article_list.h"
#include "configurator/catalogue/records/vep_db_sqlite.h"
#include "tests/configurator/catalogue/records/catalogue_db_fixture.h"

namespace {

constexpr int kArticles = 50000;

// 50,000 active articles and a few thousand inactive ones between them.
const std::string& CatalogueFile() {
  static CatalogueDbFolder folder;
  static const std::string file =
      folder
          .BuildFromSql("viewer.dat",
                        "CREATE TABLE Artikel (ArtikelNr TEXT, Bezeichnung TEXT, Gewicht REAL, aktiv INTEGER);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(kArticles + kArticles / 10) +
                            ") INSERT INTO Artikel SELECT printf('A-%06d', i), printf('Artikel %d', i), i * 0.25, "
                            "CASE WHEN i % 11 = 0 THEN 0 ELSE -1 END FROM n;")
          .string();
  return file;
}

// One walk on each side, as the benchmarks and the paired measure run them; each answers the rows it saw.
long ListWalk(CDBArticleList& list) {
  CDataListIterator* iterator = list.CreateIterator();
  long count = 0;
  for (iterator->First(); iterator->IsValid(); iterator->Next()) {
    benchmark::DoNotOptimize(static_cast<CArticle*>(iterator->Current())->GetArtikelNr().size());
    ++count;
  }
  list.DeleteIterator(iterator);
  return count;
}

long BareWalk(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Artikel WHERE aktiv=-1", -1, &statement, nullptr);
  long count = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    benchmark::DoNotOptimize(std::string(text != nullptr ? text : "").size());
    ++count;
  }
  sqlite3_finalize(statement);
  return count;
}

// The goal is decided on CPU time in alternating rounds (see measure_paired): walks one after the other on a
// loaded machine put the two sides under different loads. Answers 0 when either side cannot open the file.
double PairedRatio() {
  CVepDBSQLite database;
  auto connection = database.CreateConnection(std::wstring(CatalogueFile().begin(), CatalogueFile().end()));
  sqlite3* db = nullptr;
  const bool opened = connection->Open() == 0 &&
                      sqlite3_open_v2(CatalogueFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  double ratio = 0;
  if (opened) {
    CDBArticleList list(&database, connection.get());
    const paired_times paired = measure_paired([&] { ListWalk(list); }, [&] { BareWalk(db); }, 21, 5);
    std::printf(
        "CPU time, median of 21 alternating rounds: database article list %.2f ms, bare sqlite3 %.2f ms, "
        "ratio %.2f\n",
        paired.ours_ns / 1e6, paired.baseline_ns / 1e6, paired.ratio);
    ratio = paired.ratio;
  }
  sqlite3_close(db);
  return ratio;
}

void BM_DbArticleListWalk(benchmark::State& state) {
  CVepDBSQLite database;
  auto connection = database.CreateConnection(std::wstring(CatalogueFile().begin(), CatalogueFile().end()));
  if (connection->Open() != 0) {
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  CDBArticleList list(&database, connection.get());
  for (auto _ : state) {
    if (ListWalk(list) != kArticles) state.SkipWithError("wrong number of articles");
  }
}
BENCHMARK(BM_DbArticleListWalk)->Unit(benchmark::kMillisecond);

void BM_BareSqliteWalk(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(CatalogueFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("cannot open the catalogue");
    return;
  }
  for (auto _ : state) {
    if (BareWalk(db) != kArticles) state.SkipWithError("wrong number of articles");
  }
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.print_ratio(
          "BM_DbArticleListWalk", "BM_BareSqliteWalk",
          "database article list / bare sqlite3 walk of " + std::to_string(kArticles) + " articles (real time)") > 0) {
    const double ratio = PairedRatio();
    if (ratio > 0)
      report_goal("catalogue_db: database article walk / bare sqlite3 (CPU, paired)", ratio_text(ratio), "<= 1.3x",
                  ratio <= 1.3);
  }
  return 0;
}
