// The database article list and its iterator over the article query.
#include "configurator/catalogue/records/db_article_list.h"

#include <string>
#include <utility>

CDBArticleList::CDBArticleList(CVepDB* database, CVepDBConnection* connection)
    : Database(database), Connection(connection) {}

CDataListIterator* CDBArticleList::CreateIterator() {
  auto* iterator = new CDBArticleListIterator();
  iterator->SetList(this);
  return iterator;
}

void CDBArticleList::Clear() {
  Database = nullptr;
  Connection = nullptr;
}

CDBArticleListIterator::~CDBArticleListIterator() = default;

bool CDBArticleListIterator::SetList(CDataList* list) {
  auto* articleList = dynamic_cast<CDBArticleList*>(list);
  if (articleList == nullptr) return false;
  CDataListIterator::SetList(list);
  RecordSet.reset();
  // The list may go before the iterator; only what binding takes from it is kept.
  Database = articleList->GetDatabase();
  Connection = articleList->GetConnection();
  if (Database == nullptr || Connection == nullptr) return false;
  RecordSet = Database->CreateRecordSet(Connection);
  return RecordSet != nullptr;
}

bool CDBArticleListIterator::First() {
  if (!IsReady()) return false;
  RecordSet->Close();
  RecordSet->SetSQL(CDBArticleList::ArticleQuery);
  ++Row;
  if (RecordSet->Execute() != 0) return false;
  // A query's columns stay as they are for all its rows: the number column is looked up once a walk.
  static const std::wstring numberColumn = L"ArtikelNr";  // made once, not for every walk
  NumberColumn = RecordSet->GetColumnIndex(numberColumn);
  return true;
}

bool CDBArticleListIterator::Next() {
  if (!IsReady()) return false;
  ++Row;
  return RecordSet->MoveNext();
}

bool CDBArticleListIterator::IsValid() { return IsReady() && !RecordSet->IsEOF(); }

CClassBase* CDBArticleListIterator::Current() {
  // Not through IsValid: a call for every row that nothing outside this class can replace.
  if (!IsReady() || RecordSet->IsEOF()) return nullptr;
  if (ArticleRow != Row) {
    // Nothing a caller wrote into the previous row's article may show up on this one. The previous number's
    // memory takes the new number when nobody else holds it, so a row costs no allocation once warm.
    CSharedText number = Article.TakeArtikelNr();
    Article = Blank;
    number.Rewrite([this](std::wstring& text) { RecordSet->GetValueAt(NumberColumn, text); });
    Article.SetArtikelNr(std::move(number));
    Article.SetAktiv(true);
    ArticleRow = Row;
  }
  return &Article;
}
