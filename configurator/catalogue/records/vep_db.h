// The catalogue's database access layer: a database that makes connections and record sets, a connection to
// one database file, and a record set that runs one query and walks its rows forward. Read-only by design;
// the SQLite implementation lives in vep_db_sqlite.h.
#pragma once

#include <memory>
#include <string>

class CVepDBConnection;
class CVepDBRecordSet;

// Factory of connections and record sets. The caller owns what it makes.
class CVepDB {
 public:
  virtual std::unique_ptr<CVepDBRecordSet> CreateRecordSet(CVepDBConnection* connection) = 0;
  virtual std::unique_ptr<CVepDBConnection> CreateConnection(const std::wstring& path) = 0;
  virtual ~CVepDB() = default;
};

// A connection to one database file. Result codes: 0 success, -1 nothing to do (no path, not open),
// otherwise the engine's own code.
class CVepDBConnection {
 public:
  explicit CVepDBConnection(std::wstring path = std::wstring());
  CVepDBConnection(const CVepDBConnection&) = delete;
  CVepDBConnection& operator=(const CVepDBConnection&) = delete;

  // Closes an open connection first; the path changes only when that close succeeded (or nothing was open).
  virtual int SetPath(const std::wstring& path);
  virtual bool IsOpen() const = 0;
  virtual int Close();
  virtual int Open();
  virtual void SetOwner(CVepDB* owner);
  virtual ~CVepDBConnection();

  const std::wstring& GetPath() const { return m_Path; }

 protected:
  std::wstring m_Path;
  CVepDB* m_Owner = nullptr;  // not owned
};

// One query over a connection, walked forward row by row: SetSQL, Execute, then while !IsEOF read the fields
// and MoveNext.
class CVepDBRecordSet {
 public:
  explicit CVepDBRecordSet(CVepDBConnection* connection);
  CVepDBRecordSet(const CVepDBRecordSet&) = delete;
  CVepDBRecordSet& operator=(const CVepDBRecordSet&) = delete;

  virtual int GetFieldCount() const;
  virtual std::wstring GetValueByName(const std::wstring& name) const = 0;
  // The same value into the caller's text, whose memory a walk then reuses from row to row.
  virtual void GetValueByName(const std::wstring& name, std::wstring& value) const { value = GetValueByName(name); }
  // The value of the column at an index GetColumnIndex gave for the present query, so that a walk looks its
  // columns up once instead of on every row; empty text for an index the result does not have.
  virtual void GetValueAt(int index, std::wstring& value) const {
    value = index < 0 ? std::wstring() : GetValueByName(GetColumnName(index));
  }
  virtual int GetColumnIndex(const std::wstring& name) const = 0;
  virtual std::wstring GetColumnName(int index) const = 0;
  // Every implementation keeps its end in m_EOF; read inline, since a walk asks on every row.
  bool IsEOF() const { return m_EOF; }
  virtual bool MoveNext() = 0;
  virtual bool MovePrevious() = 0;
  virtual bool MoveFirst() = 0;
  virtual bool MoveLast() = 0;
  virtual int GetRecordCount() const;
  virtual bool IsOpen() const;
  virtual int Close();
  // Readiness check of the base: -1 without a connection, -2 without SQL text, else 0.
  virtual int Execute();
  virtual void SetConnection(CVepDBConnection* connection);
  virtual void SetOwner(CVepDB* owner);
  virtual ~CVepDBRecordSet();

  void SetSQL(const std::wstring& sql);

 protected:
  CVepDBConnection* m_Connection = nullptr;  // not owned
  CVepDB* m_Owner = nullptr;                 // not owned
  std::wstring m_SQL;
  bool m_EOF = false;
  int m_FieldCount = 0;
};
