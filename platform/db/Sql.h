#pragma once
// Our connection / transaction / query layer over SQLite's C API.
//
// One connection, one long transaction that begins by itself with the first
// statement, and queries with named ":name" parameters whose result rows are
// all fetched on Open. Failing statements throw db::SqlError carrying
// SQLite's message; the transaction stays usable afterwards.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "os/DateTime.h"

namespace db {

class SqlError : public std::runtime_error {
 public:
  explicit SqlError(const std::string& msg, int code = SQLITE_ERROR)
      : std::runtime_error(msg), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// One SQLite value.
class Value {
 public:
  enum class Type { Null, Integer, Real, Text, Blob };
  Value() = default;
  static Value Null() { return Value(); }
  static Value Integer(int64_t v);
  static Value Real(double v);
  static Value Text(std::string v);
  static Value Blob(std::string bytes);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  int64_t integer() const { return i_; }
  double real() const { return r_; }
  const std::string& text() const { return s_; }  // text or blob bytes

 private:
  Type type_ = Type::Null;
  int64_t i_ = 0;
  double r_ = 0;
  std::string s_;
};

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Full path of the database file; set before Open.
  std::string DatabaseName;

  // Opens read-write; the file must exist and read as an SQLite database.
  void Open();
  void Close();  // also rolls back an open transaction
  bool Connected() const { return db_ != nullptr; }
  sqlite3* Handle() const;  // throws when not connected

  // Runs statements outside any transaction bookkeeping (used by Transaction).
  void ExecuteDirect(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

// The one long transaction: "BEGIN" before the first statement after it was
// started or ended; CommitRetaining ends it and begins anew at once.
//
// A COMMIT that fails (another process still reading when the busy wait runs
// out) is rolled back at once: left pending, the refused change would be
// stored by the next command's commit. Every successful change commits at
// once, so what the rollback discards is that change alone.
class Transaction {
 public:
  explicit Transaction(Connection& c) : conn_(c) {}
  Connection& connection() { return conn_; }

  bool Active() const;
  void StartIfNeeded();
  void CommitRetaining();  // "COMMIT" then "BEGIN"; a failed COMMIT rolled back first
  void Commit();           // "COMMIT" only; a failed COMMIT rolled back
  void Rollback();         // "ROLLBACK"
  // "ROLLBACK" then "BEGIN", for a change whose statements failed before its
  // commit. Never throws: "" or the rollback's own failure.
  std::string RollbackRetaining() noexcept;

  // Ends a transaction that has only read, so that the file is not held
  // while the program waits for the user; the next statement begins anew.
  // Kept while a savepoint is open, a change is pending or a statement is
  // still being stepped.
  void EndRead() noexcept;

 private:
  friend class Savepoint;
  // Undoes what is pending: "" or the failure of the ROLLBACK.
  std::string RollBackPending() noexcept;

  Connection& conn_;
  bool active_ = false;
  int savepoints_ = 0;  // open db::Savepoints: a read inside one must not end it
};

class Query;

// A named parameter; setters store how the value is bound.
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  void SetInteger(int32_t v) { value_ = Value::Integer(v); }
  void SetLargeInt(int64_t v) { value_ = Value::Integer(v); }
  void SetText(std::string_view v) { value_ = Value::Text(std::string(v)); }
  void SetCurrency(double amount) { value_ = Value::Real(amount); }
  void SetFloat(double v) { value_ = Value::Real(v); }
  // Dates are stored as Julian day numbers (day count + 2415018.5).
  void SetDate(TDateTime v) { value_ = Value::Real(dt::ToJulian(v)); }
  void SetDateTime(TDateTime v) { value_ = Value::Real(dt::ToJulian(v)); }
  void SetBoolean(bool v) { value_ = Value::Integer(v ? 1 : 0); }
  void SetNull() { value_ = Value::Null(); }
  void SetValue(const Value& v) { value_ = v; }
  const Value& GetValue() const { return value_; }

 private:
  std::string name_;
  Value value_;
};

// A column of the current row; valid while the query stays on its row set.
class Field {
 public:
  Field(const std::string& name, const Value* v) : name_(name), v_(v) {}
  const std::string& Name() const { return name_; }
  const Value& AsValue() const { return *v_; }
  bool IsNull() const { return v_->isNull(); }
  int64_t AsInteger() const;    // NULL 0; REAL rounded; TEXT parsed (throws if not a number)
  double AsFloat() const;       // NULL 0
  double AsCurrency() const { return AsFloat(); }
  std::string AsString() const;  // NULL ""
  bool AsBoolean() const { return AsInteger() != 0; }
  // REAL/INTEGER above 1721059.5: Julian day number; else a day count;
  // TEXT: date text (unreadable text throws); NULL: 0.
  TDateTime AsDateTime() const;

 private:
  const std::string& name_;
  const Value* v_;
};

// The row a statement stands on while Query::ForEachRow steps it; valid only
// inside the callback. Texts point into SQLite's own buffers.
class RowView {
 public:
  RowView(sqlite3_stmt* st, const std::vector<std::string>& names) : st_(st), names_(names) {}
  int ColumnCount() const { return static_cast<int>(names_.size()); }
  // Position of a column by name (case-insensitive); throws when there is none.
  int Column(std::string_view name) const;
  const std::string& Name(int c) const { return names_.at(static_cast<size_t>(c)); }
  bool IsNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  // The column as SQLite's text (NULL empty), without a copy.
  std::string_view Text(int c) const;
  // A copy of the value, for the conversions of Field.
  Value ValueAt(int c) const;

 private:
  sqlite3_stmt* st_;
  const std::vector<std::string>& names_;
};

class Query {
 public:
  explicit Query(Transaction& t);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // SQL text, kept as lines joined with "\n".
  struct SqlText {
    std::vector<std::string> lines;
    void Clear() { lines.clear(); }
    void Add(std::string line) { lines.push_back(std::move(line)); }
    std::string Text() const;
    void SetText(const std::string& text);
  } SQL;

  // Finds a parameter of the SQL text by name (without ':', case-insensitive);
  // throws when the text has no such parameter.
  Param& ParamByName(std::string_view name);

  void ExecSQL();  // a statement that returns no rows
  void Open();     // runs and fetches all rows; the cursor is on the first
  // Runs the statement and hands each result row to onRow as it is stepped,
  // keeping none: for lists that read a few columns into rows of their own.
  // Leaves the query closed; errors (also those of onRow) are rethrown after
  // the statement was reset.
  void ForEachRow(const std::function<void(const RowView&)>& onRow);
  void Close();
  bool Active() const { return active_; }
  int64_t RowsAffected() const { return rowsAffected_; }

  void First() { row_ = 0; }
  void Next() {
    if (row_ < rows_.size()) ++row_;
  }
  bool Eof() const { return row_ >= rows_.size(); }
  bool IsEmpty() const { return rows_.empty(); }
  size_t RecordCount() const { return rows_.size(); }
  size_t RecNo() const { return row_; }  // from 0

  using Bookmark = size_t;
  Bookmark GetBookmark() const { return row_; }
  void GotoBookmark(Bookmark b) { row_ = b < rows_.size() ? b : rows_.size(); }

  size_t FieldCount() const { return columns_.size(); }
  const std::string& FieldName(size_t i) const { return columns_.at(i); }
  // The field of the current row; throws when there is no such column or no row.
  Field FieldByName(std::string_view name) const;
  Field Fields(size_t index) const;
  bool HasField(std::string_view name) const { return FindColumn(name) >= 0; }

  Transaction& transaction() { return tr_; }

 private:
  struct ReadDone;
  sqlite3_stmt* Prepared();
  void BindAll(sqlite3_stmt* st);
  int FindColumn(std::string_view name) const;
  [[noreturn]] void Fail(int rc);

  Transaction& tr_;
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* preparedOn_ = nullptr;  // the handle stmt_ belongs to
  std::string preparedText_;
  std::vector<std::unique_ptr<Param>> params_;
  std::vector<std::string> columns_;
  std::vector<std::vector<Value>> rows_;
  size_t row_ = 0;
  bool active_ = false;
  int64_t rowsAffected_ = 0;
};

// Runs a single statement with no parameters on the transaction.
void Execute(Transaction& t, const std::string& sql);

}  // namespace db
