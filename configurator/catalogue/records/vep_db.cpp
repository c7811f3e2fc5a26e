// Base behaviour shared by every database implementation: path and owner keeping, the readiness checks.
#include "configurator/catalogue/records/vep_db.h"

#include <utility>

CVepDBConnection::CVepDBConnection(std::wstring path) : m_Path(std::move(path)) {}

CVepDBConnection::~CVepDBConnection() = default;

int CVepDBConnection::SetPath(const std::wstring& path) {
  if (IsOpen()) {
    const int closed = Close();
    if (closed != 0) return closed;
  }
  m_Path = path;
  return 0;
}

int CVepDBConnection::Close() { return IsOpen() ? 0 : -1; }

int CVepDBConnection::Open() { return m_Path.empty() ? -1 : 0; }

void CVepDBConnection::SetOwner(CVepDB* owner) { m_Owner = owner; }

CVepDBRecordSet::CVepDBRecordSet(CVepDBConnection* connection) {
  // A constructor reaches only this class's SetConnection; a derived class binds again in its own.
  CVepDBRecordSet::SetConnection(connection);
}

CVepDBRecordSet::~CVepDBRecordSet() = default;

int CVepDBRecordSet::GetFieldCount() const { return m_FieldCount; }

int CVepDBRecordSet::GetRecordCount() const { return -1; }

bool CVepDBRecordSet::IsOpen() const { return false; }

int CVepDBRecordSet::Close() { return 0; }

int CVepDBRecordSet::Execute() {
  if (m_Connection == nullptr) return -1;
  if (m_SQL.empty()) return -2;
  return 0;
}

void CVepDBRecordSet::SetConnection(CVepDBConnection* connection) {
  if (IsOpen() && Close() != 0) return;
  m_Connection = connection;
}

void CVepDBRecordSet::SetOwner(CVepDB* owner) { m_Owner = owner; }

void CVepDBRecordSet::SetSQL(const std::wstring& sql) {
  if (IsOpen()) Close();
  m_SQL = sql;
}
