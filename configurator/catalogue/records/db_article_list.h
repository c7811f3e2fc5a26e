// The article list of database mode: walking it runs the article query on the catalogue database and hands
// out each active article with its number. Nothing is stored in the list itself, so lookups, indexing and
// counting find nothing.
#pragma once

#include <memory>
#include <string>

#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/vep_db.h"

class CDBArticleList : public CArticleList {
 public:
  // The only contact of the catalogue with the database file.
  static constexpr const wchar_t* ArticleQuery = L"SELECT * FROM Artikel WHERE aktiv=-1";

  // Neither the database nor the connection is owned; both belong to the data container.
  CDBArticleList(CVepDB* database, CVepDBConnection* connection);

  CDataListIterator* CreateIterator() override;
  int GetCount() override { return -1; }
  bool RemoveByArtikelNr(std::wstring) override { return true; }
  bool Remove(const CArticle*) override { return true; }
  CArticle* FindByArtikelNr(const std::wstring&) override { return nullptr; }
  bool Update(std::wstring, const CArticle*) override { return true; }
  bool Add(const CArticle*) override { return true; }
  CArticle* GetAt(int) override { return nullptr; }
  // Forgets the database and the connection: iterators created afterwards cannot run the query.
  void Clear() override;
  // No article is reached; only the list's own language is kept.
  void SetLanguage(int language) override { CDataList::SetLanguage(language); }

  CVepDB* GetDatabase() const { return Database; }
  CVepDBConnection* GetConnection() const { return Connection; }

 private:
  CVepDB* Database = nullptr;
  CVepDBConnection* Connection = nullptr;
};

// Each iterator runs the query through its own record set, so two iterators walk independently. When the
// connection is closed or destroyed while the iterator lives, the walk simply ends.
class CDBArticleListIterator : public CDataListIterator {
 public:
  CDBArticleListIterator() = default;
  ~CDBArticleListIterator() override;

  // Runs the query from the start; false when the iterator is not ready or the query could not run.
  bool First() override;
  bool Next() override;
  bool IsValid() override;
  // The article of the current row, owned by the iterator and rebuilt from scratch for each row; null when
  // there is no current row.
  CClassBase* Current() override;
  // Binds only to a database article list; ready when that list had a database and a connection.
  bool SetList(CDataList* list) override;

 private:
  bool IsReady() const { return Database != nullptr && Connection != nullptr && RecordSet != nullptr; }

  CVepDB* Database = nullptr;              // not owned
  CVepDBConnection* Connection = nullptr;  // not owned
  std::unique_ptr<CVepDBRecordSet> RecordSet;
  CArticle Article;
  // A fresh article is copied from here: constructing one stamps its status with the local time, far too
  // slow to do for every row.
  const CArticle Blank{};
  // Where the number column is in the present query's rows; -1 before a walk or when the query has none.
  int NumberColumn = -1;
  // Rows are counted so that Current fills the article once per row, and two calls on one row agree.
  long Row = 0;
  long ArticleRow = -1;
};
