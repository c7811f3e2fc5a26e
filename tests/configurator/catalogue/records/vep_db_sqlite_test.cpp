// The SQLite database layer: opening read-only, walking a query forward, column access and the failures
// that must end a walk instead of looping or crashing.
#include "configurator/catalogue/records/vep_db_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/records/catalogue_db_fixture.h"
#include "qn_test_paths.h"

namespace {

const std::filesystem::path kScript = std::filesystem::path(QN_TEST_DATA_DIR) / "catalogue_db" / "artikel.sql";
const std::wstring kActiveQuery = L"SELECT * FROM Artikel WHERE aktiv=-1";

class VepDbSqliteTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenWith(std::string()); }

  // Rebuilds the catalogue from the script plus `extraSql` and opens it.
  void OpenWith(const std::string& extraSql) {
    m_Connection.reset();
    m_File = m_Folder.Build(extraSql.empty() ? "viewer.dat" : "extra.dat", kScript, extraSql);
    m_Connection = m_Database.CreateConnection(m_File.wstring());
    ASSERT_EQ(0, m_Connection->Open());
  }

  std::unique_ptr<CVepDBRecordSet> Query(const std::wstring& sql) {
    auto recordSet = m_Database.CreateRecordSet(m_Connection.get());
    recordSet->SetSQL(sql);
    return recordSet;
  }

  static std::vector<std::wstring> Walk(CVepDBRecordSet& recordSet, const std::wstring& column) {
    std::vector<std::wstring> values;
    for (; !recordSet.IsEOF(); recordSet.MoveNext()) {
      values.push_back(recordSet.GetValueByName(column));
      if (values.size() > 100) break;  // a walk that never ends is a failure, not a hang
    }
    return values;
  }

  CatalogueDbFolder m_Folder;
  std::filesystem::path m_File;
  CVepDBSQLite m_Database;
  std::unique_ptr<CVepDBConnection> m_Connection;
};

const std::vector<std::wstring> kActive = {L"W-100", L"F-200", L"Z-400"};

TEST(VepDbSqliteConnectionTest, EmptyPathOpensNothing) {
  CVepDBSQLite database;
  auto connection = database.CreateConnection(L"");
  EXPECT_EQ(-1, connection->Open());
  EXPECT_FALSE(connection->IsOpen());
  EXPECT_EQ(-1, connection->Close());
}

TEST(VepDbSqliteConnectionTest, MissingFileIsAnErrorAndIsNotCreated) {
  CatalogueDbFolder folder;
  const auto missing = folder.Path() / "DB" / "viewer.dat";
  std::filesystem::create_directories(missing.parent_path());
  CVepDBSQLite database;
  auto connection = database.CreateConnection(missing.wstring());
  EXPECT_NE(0, connection->Open());
  EXPECT_FALSE(std::filesystem::exists(missing));
  connection->Close();
}

TEST_F(VepDbSqliteTest, OpenAndCloseTrackTheHandle) {
  EXPECT_TRUE(m_Connection->IsOpen());
  EXPECT_EQ(0, m_Connection->Close());
  EXPECT_FALSE(m_Connection->IsOpen());
  EXPECT_EQ(-1, m_Connection->Close());
}

TEST_F(VepDbSqliteTest, SetPathClosesAnOpenConnectionFirst) {
  EXPECT_EQ(0, m_Connection->SetPath(L"/elsewhere/viewer.dat"));
  EXPECT_FALSE(m_Connection->IsOpen());
  EXPECT_EQ(L"/elsewhere/viewer.dat", m_Connection->GetPath());
}

TEST_F(VepDbSqliteTest, RecordSetsNeedAConnection) {
  EXPECT_EQ(nullptr, m_Database.CreateRecordSet(nullptr));
  CVepDBSQLiteRecordSet unbound(nullptr);
  unbound.SetSQL(kActiveQuery);
  EXPECT_EQ(-1, unbound.Execute());
  EXPECT_FALSE(unbound.MoveNext());
  EXPECT_EQ(-1, unbound.GetRecordCount());
}

TEST_F(VepDbSqliteTest, WalksTheActiveArticlesInOrder) {
  auto recordSet = Query(kActiveQuery);
  ASSERT_EQ(0, recordSet->Execute());
  EXPECT_FALSE(recordSet->IsEOF());
  EXPECT_EQ(3, recordSet->GetFieldCount());
  EXPECT_EQ(L"W-100", recordSet->GetValueByName(L"ArtikelNr"));
  EXPECT_EQ(L"Welle 20 mm", recordSet->GetValueByName(L"Bezeichnung"));
  EXPECT_EQ(L"-1", recordSet->GetValueByName(L"aktiv"));

  EXPECT_TRUE(recordSet->MoveNext());
  EXPECT_TRUE(recordSet->MoveNext());
  EXPECT_FALSE(recordSet->IsEOF());
  EXPECT_TRUE(recordSet->MoveNext()) << "the step onto the end of the rows is a move";
  EXPECT_TRUE(recordSet->IsEOF());
  // A step from the end must not quietly start the query over.
  EXPECT_FALSE(recordSet->MoveNext());
  EXPECT_TRUE(recordSet->IsEOF());
  EXPECT_EQ(L"", recordSet->GetValueByName(L"ArtikelNr"));
}

TEST_F(VepDbSqliteTest, ExecuteAgainWalksAllRowsAgain) {
  auto recordSet = Query(kActiveQuery);
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(0, recordSet->Execute()) << "run " << run;
    EXPECT_EQ(kActive, Walk(*recordSet, L"ArtikelNr")) << "run " << run;
  }
}

TEST_F(VepDbSqliteTest, QueryWithoutRowsIsAtItsEnd) {
  auto recordSet = Query(L"SELECT * FROM Artikel WHERE aktiv=5");
  EXPECT_EQ(0, recordSet->Execute());
  EXPECT_TRUE(recordSet->IsEOF());
  EXPECT_EQ(0, recordSet->GetFieldCount());
  EXPECT_EQ(L"", recordSet->GetValueByName(L"ArtikelNr"));
  EXPECT_EQ(L"", recordSet->GetColumnName(0));
}

TEST_F(VepDbSqliteTest, ColumnsAreFoundByExactName) {
  auto recordSet = Query(kActiveQuery);
  ASSERT_EQ(0, recordSet->Execute());
  struct Case {
    std::wstring name;
    int index;
  };
  for (const Case& c : std::vector<Case>{
           {L"ArtikelNr", 0}, {L"aktiv", 2}, {L"artikelnr", -1}, {L"ARTIKELNR", -1}, {L"", -1}, {L"Preis", -1}}) {
    EXPECT_EQ(c.index, recordSet->GetColumnIndex(c.name)) << std::string(c.name.begin(), c.name.end());
  }
  EXPECT_EQ(L"ArtikelNr", recordSet->GetColumnName(0));
  EXPECT_EQ(L"aktiv", recordSet->GetColumnName(2));
  EXPECT_EQ(L"", recordSet->GetColumnName(-1));
  EXPECT_EQ(L"", recordSet->GetColumnName(recordSet->GetFieldCount()));
  // Reading by index gives what reading by name gives; an index outside the row gives empty text.
  std::wstring value = L"stale";
  for (int index = -1; index <= recordSet->GetFieldCount(); ++index) {
    recordSet->GetValueAt(index, value);
    const std::wstring name = recordSet->GetColumnName(index);
    EXPECT_EQ(name.empty() ? L"" : recordSet->GetValueByName(name), value) << index;
  }
  recordSet->GetValueAt(0, value);
  EXPECT_EQ(L"W-100", value);
}

TEST_F(VepDbSqliteTest, NullAndAbsentValuesGiveEmptyText) {
  OpenWith("INSERT INTO Artikel VALUES (NULL, NULL, -1);");
  auto recordSet = Query(L"SELECT * FROM Artikel WHERE ArtikelNr IS NULL");
  ASSERT_EQ(0, recordSet->Execute());
  ASSERT_FALSE(recordSet->IsEOF());
  EXPECT_EQ(L"", recordSet->GetValueByName(L"ArtikelNr"));
  EXPECT_EQ(L"", recordSet->GetValueByName(L"NoSuchColumn"));
  EXPECT_EQ(L"-1", recordSet->GetValueByName(L"aktiv"));
}

TEST_F(VepDbSqliteTest, TextKeepsItsUmlautsInUtf8AndSingleByteForm) {
  // The second row stores the single-byte (Latin-1) form of the same name.
  OpenWith("INSERT INTO Artikel VALUES ('Z-401', CAST(X'5A61686E72E46465' AS TEXT), 0);");
  auto recordSet = Query(L"SELECT Bezeichnung FROM Artikel WHERE ArtikelNr LIKE 'Z-%' ORDER BY ArtikelNr");
  ASSERT_EQ(0, recordSet->Execute());
  EXPECT_EQ(L"Zahnr\u00e4der", recordSet->GetValueByName(L"Bezeichnung"));
  recordSet->MoveNext();
  EXPECT_EQ(L"Zahnr\u00e4de", recordSet->GetValueByName(L"Bezeichnung"));
}

TEST_F(VepDbSqliteTest, FailingStepEndsTheWalk) {
  // abs() of the smallest integer fails while the row is stepped, standing in for a busy or corrupt file.
  const std::wstring failsOnSecondRow =
      L"SELECT ArtikelNr, abs(CASE WHEN ArtikelNr='F-200' THEN -9223372036854775808 ELSE 1 END) AS v "
      L"FROM Artikel WHERE aktiv=-1";
  auto recordSet = Query(failsOnSecondRow);
  ASSERT_EQ(0, recordSet->Execute());
  EXPECT_EQ(L"W-100", recordSet->GetValueByName(L"ArtikelNr"));
  EXPECT_FALSE(recordSet->MoveNext());
  EXPECT_TRUE(recordSet->IsEOF());
  EXPECT_FALSE(recordSet->MoveNext());

  auto failsAtOnce = Query(L"SELECT abs(-9223372036854775808)");
  EXPECT_EQ(SQLITE_ERROR, failsAtOnce->Execute());
  EXPECT_TRUE(failsAtOnce->IsEOF());
  EXPECT_FALSE(failsAtOnce->MoveNext());
}

TEST_F(VepDbSqliteTest, TheCatalogueIsNeverWritten) {
  auto recordSet = Query(L"DELETE FROM Artikel");
  EXPECT_EQ(SQLITE_READONLY, recordSet->Execute());
  auto count = Query(L"SELECT count(*) AS n FROM Artikel");
  ASSERT_EQ(0, count->Execute());
  EXPECT_EQ(L"4", count->GetValueByName(L"n"));
}

TEST(VepDbSqliteFilesTest, FilesWithoutTheArticleTableCannotBeQueried) {
  CatalogueDbFolder folder;
  struct Case {
    const char* what;
    std::filesystem::path file;
  };
  const std::vector<Case> cases = {
      {"not a database", folder.WriteFile("text.dat", std::string(4096, 'x'))},
      {"zero bytes", folder.WriteFile("empty.dat", "")},
      {"no Artikel table", folder.BuildFromSql("other.dat", "CREATE TABLE Preise (ArtikelNr TEXT);")},
  };
  CVepDBSQLite database;
  for (const Case& c : cases) {
    auto connection = database.CreateConnection(c.file.wstring());
    connection->Open();
    auto recordSet = database.CreateRecordSet(connection.get());
    recordSet->SetSQL(kActiveQuery);
    EXPECT_EQ(-3, recordSet->Execute()) << c.what;
    EXPECT_TRUE(recordSet->IsEOF()) << c.what;
    EXPECT_FALSE(recordSet->MoveNext()) << c.what;
  }
}

TEST_F(VepDbSqliteTest, ClosingReleasesTheStatementsOfBoundRecordSets) {
  {
    auto finished = Query(kActiveQuery);
    ASSERT_EQ(0, finished->Execute());
  }
  auto walking = Query(kActiveQuery);
  ASSERT_EQ(0, walking->Execute());
  EXPECT_EQ(0, m_Connection->Close());
  EXPECT_TRUE(walking->IsEOF());
  EXPECT_FALSE(walking->MoveNext());
  EXPECT_EQ(-3, walking->Execute()) << "no handle to prepare on";
}

TEST_F(VepDbSqliteTest, RecordSetOutlivingItsConnectionAnswersEmpty) {
  auto recordSet = Query(kActiveQuery);
  ASSERT_EQ(0, recordSet->Execute());
  m_Connection.reset();
  EXPECT_TRUE(recordSet->IsEOF());
  EXPECT_EQ(-1, recordSet->Execute());
  EXPECT_FALSE(recordSet->MoveNext());
  EXPECT_EQ(L"", recordSet->GetValueByName(L"ArtikelNr"));
}

}  // namespace
