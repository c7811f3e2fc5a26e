// SQLite 3 behind the catalogue's database layer.
#include "configurator/catalogue/records/vep_db_sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text_conversion.h"

namespace {

// A statement may wait this long for another process's lock before SQLite reports the file busy.
constexpr int kBusyTimeoutMs = 60000;
constexpr int kProgressInterval = 1000;

}  // namespace

std::unique_ptr<CVepDBRecordSet> CVepDBSQLite::CreateRecordSet(CVepDBConnection* connection) {
  if (connection == nullptr) return nullptr;
  auto recordSet = std::make_unique<CVepDBSQLiteRecordSet>(connection);
  recordSet->SetOwner(this);
  return recordSet;
}

std::unique_ptr<CVepDBConnection> CVepDBSQLite::CreateConnection(const std::wstring& path) {
  auto connection = std::make_unique<CVepDBSQLiteConnection>(path);
  connection->SetOwner(this);
  return connection;
}

CVepDBSQLiteConnection::CVepDBSQLiteConnection(std::wstring path) : CVepDBConnection(std::move(path)) {}

CVepDBSQLiteConnection::~CVepDBSQLiteConnection() {
  // Record sets that outlive their connection are unbound: they answer as an empty result from now on.
  const auto recordSets = m_RecordSets;
  for (CVepDBSQLiteRecordSet* recordSet : recordSets) recordSet->Unbind();
  m_RecordSets.clear();
  if (m_Handle != nullptr) {
    sqlite3_close_v2(m_Handle);
    m_Handle = nullptr;
  }
}

bool CVepDBSQLiteConnection::IsOpen() const { return m_Handle != nullptr; }

int CVepDBSQLiteConnection::Open() {
  const int checked = CVepDBConnection::Open();
  if (checked != 0) return checked;
  if (m_Handle != nullptr) Close();
  const std::string path = ToNarrow(m_Path);
  if (path.empty()) return SQLITE_CANTOPEN;
  // Read-only and without SQLITE_OPEN_CREATE: a missing catalogue is an error, never a new empty file.
  const int result = sqlite3_open_v2(path.c_str(), &m_Handle, SQLITE_OPEN_READONLY, nullptr);
  if (result != SQLITE_OK) return result;
  sqlite3_busy_timeout(m_Handle, kBusyTimeoutMs);
  if (sqlite3_db_config(m_Handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK ||
      sqlite3_db_config(m_Handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK)
    return SQLITE_ERROR;
  sqlite3_progress_handler(m_Handle, kProgressInterval, &CVepDBSQLiteConnection::Progress, this);
  return SQLITE_OK;
}

int CVepDBSQLiteConnection::Progress(void* connection) {
  auto* self = static_cast<CVepDBSQLiteConnection*>(connection);
  return ++self->m_ProgressCalls * kProgressInterval > kStepBudget ? 1 : 0;
}

int CVepDBSQLiteConnection::Close() {
  if (m_Handle == nullptr) return -1;
  ReleaseStatements();
  // close_v2 frees the handle even if a statement handed out by Prepare is still alive; the handle goes
  // with the last such statement.
  const int result = sqlite3_close_v2(m_Handle);
  m_Handle = nullptr;
  return result;
}

void CVepDBSQLiteConnection::SetOwner(CVepDB* owner) {
  if (owner == nullptr) return;
  CVepDBConnection::SetOwner(owner);
  m_SQLiteOwner = dynamic_cast<CVepDBSQLite*>(owner);
}

sqlite3_stmt* CVepDBSQLiteConnection::Prepare(const std::wstring& sql) {
  if (m_Handle == nullptr) return nullptr;
  const std::string text = ToNarrow(sql);
  if (text.empty()) return nullptr;
  sqlite3_stmt* statement = nullptr;
  // Only the first statement of the text is prepared; the tail is ignored.
  if (sqlite3_prepare_v2(m_Handle, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

void CVepDBSQLiteConnection::Attach(CVepDBSQLiteRecordSet* recordSet) { m_RecordSets.insert(recordSet); }

void CVepDBSQLiteConnection::Detach(CVepDBSQLiteRecordSet* recordSet) { m_RecordSets.erase(recordSet); }

void CVepDBSQLiteConnection::ReleaseStatements() {
  for (CVepDBSQLiteRecordSet* recordSet : m_RecordSets) {
    recordSet->ReleaseStatement();
    recordSet->m_EOF = true;
  }
}

CVepDBSQLiteRecordSet::CVepDBSQLiteRecordSet(CVepDBConnection* connection) : CVepDBRecordSet(nullptr) {
  CVepDBSQLiteRecordSet::SetConnection(connection);
}

CVepDBSQLiteRecordSet::~CVepDBSQLiteRecordSet() {
  ReleaseStatement();
  if (m_SQLiteConnection != nullptr) m_SQLiteConnection->Detach(this);
}

void CVepDBSQLiteRecordSet::ReleaseStatement() {
  m_LookedUpName.clear();
  if (m_Statement == nullptr) return;
  sqlite3_finalize(m_Statement);
  m_Statement = nullptr;
}

void CVepDBSQLiteRecordSet::Unbind() {
  ReleaseStatement();
  m_EOF = true;
  m_Connection = nullptr;
  m_SQLiteConnection = nullptr;
}

void CVepDBSQLiteRecordSet::SetConnection(CVepDBConnection* connection) {
  if (connection == nullptr) return;
  if (IsOpen() && Close() != 0) return;
  auto* sqliteConnection = dynamic_cast<CVepDBSQLiteConnection*>(connection);
  if (sqliteConnection != m_SQLiteConnection) {
    // A statement belongs to the handle that prepared it.
    ReleaseStatement();
    if (m_SQLiteConnection != nullptr) m_SQLiteConnection->Detach(this);
    if (sqliteConnection != nullptr) sqliteConnection->Attach(this);
  }
  m_Connection = connection;
  m_SQLiteConnection = sqliteConnection;
}

void CVepDBSQLiteRecordSet::SetOwner(CVepDB* owner) {
  if (owner == nullptr) return;
  CVepDBRecordSet::SetOwner(owner);
  m_SQLiteOwner = dynamic_cast<CVepDBSQLite*>(owner);
}

int CVepDBSQLiteRecordSet::Execute() {
  if (m_SQLiteOwner == nullptr || m_SQLiteConnection == nullptr) return -1;
  ReleaseStatement();
  // Every run starts from the first row, so the end of an earlier walk must not carry over.
  m_EOF = false;
  m_Statement = m_SQLiteConnection->Prepare(m_SQL);
  if (m_Statement == nullptr) {
    m_EOF = true;
    return -3;
  }
  m_SQLiteConnection->StartStep();
  const int result = sqlite3_step(m_Statement);
  if (result == SQLITE_ROW) {
    m_FieldCount = sqlite3_column_count(m_Statement);
    m_LookedUpName.clear();
    return 0;
  }
  m_EOF = true;
  if (result == SQLITE_DONE) return 0;
  ReleaseStatement();
  return result;
}

bool CVepDBSQLiteRecordSet::MoveNext() {
  // At the end SQLite would restart the query on the next step; the walk is over instead.
  if (m_Statement == nullptr || m_EOF) return false;
  if (m_SQLiteConnection != nullptr) m_SQLiteConnection->StartStep();
  const int result = sqlite3_step(m_Statement);
  if (result == SQLITE_ROW) return true;
  m_EOF = true;
  if (result == SQLITE_DONE) return true;
  // Busy after the time-out, a corrupt page, an I/O error: end the walk and say so.
  ReleaseStatement();
  return false;
}

int CVepDBSQLiteRecordSet::GetColumnIndex(const std::wstring& name) const {
  if (name.empty() || m_Statement == nullptr) return -1;
  if (name == m_LookedUpName) return m_LookedUpIndex;
  const std::string narrow = ToNarrow(name);
  if (narrow.empty()) return -1;
  int found = -1;
  const int columns = std::min(m_FieldCount, sqlite3_column_count(m_Statement));
  for (int index = 0; index < columns && found < 0; ++index) {
    const char* column = sqlite3_column_name(m_Statement, index);
    if (column != nullptr && narrow == column) found = index;
  }
  m_LookedUpName = name;
  m_LookedUpIndex = found;
  return found;
}

std::wstring CVepDBSQLiteRecordSet::GetValueByName(const std::wstring& name) const {
  std::wstring value;
  GetValueByName(name, value);
  return value;
}

void CVepDBSQLiteRecordSet::GetValueByName(const std::wstring& name, std::wstring& value) const {
  GetValueAt(GetColumnIndex(name), value);
}

void CVepDBSQLiteRecordSet::GetValueAt(int index, std::wstring& value) const {
  const char* text = nullptr;
  if (index >= 0 && index < m_FieldCount && !m_EOF && m_Statement != nullptr)
    text = reinterpret_cast<const char*>(sqlite3_column_text(m_Statement, index));
  if (text == nullptr) {
    value.clear();
    return;
  }
  // SQLite ends every text with a zero. Plain ASCII up to that zero, the usual value, widens byte for byte, as
  // the full conversion would give it; only other text needs the length in bytes and the conversion. Widened
  // in place over the caller's text: no temporary text, and a value as long as the last one (a walk's values
  // mostly are) neither clears nor fills the memory first.
  const std::size_t length = std::strlen(text);
  value.resize(length);
  wchar_t* out = value.data();
  unsigned char bits = 0;
  for (std::size_t at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    bits |= byte;
    out[at] = static_cast<wchar_t>(byte);
  }
  if (bits < 0x80) return;
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(m_Statement, index));
  value = ToWide(std::string(text, bytes));
}

std::wstring CVepDBSQLiteRecordSet::GetColumnName(int index) const {
  if (index < 0 || index > m_FieldCount - 1 || m_Statement == nullptr) return std::wstring();
  if (index >= sqlite3_column_count(m_Statement)) return std::wstring();
  const char* column = sqlite3_column_name(m_Statement, index);
  return column != nullptr ? ToWide(column) : std::wstring();
}
