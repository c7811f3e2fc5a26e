// The catalogue database over SQLite 3: the file is opened read-only and never created, queries are walked
// forward only. A connection keeps track of the record sets bound to it, so that closing or destroying it
// releases their statements and unbinds them instead of leaving them pointing at a dead handle.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "configurator/catalogue/records/vep_db.h"

struct sqlite3;
struct sqlite3_stmt;

class CVepDBSQLiteRecordSet;

class CVepDBSQLite : public CVepDB {
 public:
  CVepDBSQLite() = default;
  // A null connection gives no record set.
  std::unique_ptr<CVepDBRecordSet> CreateRecordSet(CVepDBConnection* connection) override;
  // Makes the connection only; the file is opened by its Open.
  std::unique_ptr<CVepDBConnection> CreateConnection(const std::wstring& path) override;
};

class CVepDBSQLiteConnection : public CVepDBConnection {
 public:
  explicit CVepDBSQLiteConnection(std::wstring path = std::wstring());
  ~CVepDBSQLiteConnection() override;

  bool IsOpen() const override;
  // -1 for an empty path; otherwise 0 or SQLite's result code. A busy time-out of one minute lets a query
  // wait for another process's lock. After a failed open SQLite may still leave a handle: IsOpen stays true
  // until Close. The file is outside data: its schema is not trusted (no functions with side effects
  // from views or triggers), defensive mode is on, and one step of a query may run at most
  // kStepBudget virtual-machine instructions, so a recursive view cannot run for ever.
  static constexpr long long kStepBudget = 10000000;
  int Open() override;
  // Releases the statements of the bound record sets, then the handle. -1 when no handle is held.
  int Close() override;
  void SetOwner(CVepDB* owner) override;

  // Prepares the first statement of the text; null without a handle or when SQLite rejects the text.
  // The caller finalizes the statement.
  sqlite3_stmt* Prepare(const std::wstring& sql);

 private:
  friend class CVepDBSQLiteRecordSet;
  void Attach(CVepDBSQLiteRecordSet* recordSet);
  void Detach(CVepDBSQLiteRecordSet* recordSet);
  void ReleaseStatements();

  // Called by SQLite every kProgressInterval instructions; non-zero ends the step.
  static int Progress(void* connection);
  // Starts the budget of one step.
  void StartStep() { m_ProgressCalls = 0; }

  sqlite3* m_Handle = nullptr;
  long long m_ProgressCalls = 0;
  CVepDBSQLite* m_SQLiteOwner = nullptr;          // not owned
  std::set<CVepDBSQLiteRecordSet*> m_RecordSets;  // bound, not owned
};

class CVepDBSQLiteRecordSet : public CVepDBRecordSet {
 public:
  explicit CVepDBSQLiteRecordSet(CVepDBConnection* connection);
  ~CVepDBSQLiteRecordSet() override;

  // Empty text for a column the result does not have and for a NULL value.
  std::wstring GetValueByName(const std::wstring& name) const override;
  void GetValueByName(const std::wstring& name, std::wstring& value) const override;
  void GetValueAt(int index, std::wstring& value) const override;
  // Exact, case-sensitive match of the column name; -1 when absent or before a first row was found.
  int GetColumnIndex(const std::wstring& name) const override;
  std::wstring GetColumnName(int index) const override;
  // Steps forward; true when a row or the end of the rows was reached. A failing step (busy, corrupt file)
  // ends the walk and gives false, as does a step from the end.
  bool MoveNext() override;
  bool MovePrevious() override { return false; }
  bool MoveFirst() override { return false; }
  bool MoveLast() override { return false; }
  // Runs the query from its start: 0 when it ran (standing on the first row or at the end), -1 without
  // owner or connection, -3 when the text cannot be prepared, SQLite's code when the first step fails.
  int Execute() override;
  void SetConnection(CVepDBConnection* connection) override;
  void SetOwner(CVepDB* owner) override;

 private:
  friend class CVepDBSQLiteConnection;
  void ReleaseStatement();
  void Unbind();

  CVepDBSQLiteConnection* m_SQLiteConnection = nullptr;  // not owned
  CVepDBSQLite* m_SQLiteOwner = nullptr;                 // not owned
  sqlite3_stmt* m_Statement = nullptr;                   // owned
  // The last column looked up by name in the present statement: a walk asks for the same few columns on
  // every row, and a statement's columns never change. Forgotten with the statement.
  mutable std::wstring m_LookedUpName;
  mutable int m_LookedUpIndex = -1;
};
