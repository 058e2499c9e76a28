/*
 * Wraps SQLite in a connection, one long transaction that is begun again after each commit or
 * rollback, and queries that run on it. A Query prepares its SQL text once per text and connection
 * handle. It keeps parameter values by name, ignoring case, across re-preparations, and binds them
 * all before each run. It then either steps to the end (ExecSQL), copies every row into memory for
 * Field access (Open), or hands each live row to a callback (ForEachRow). Reads finish with
 * Transaction::EndRead, so a transaction that wrote nothing gives up its shared lock. SQLite
 * failures become SqlError carrying the message and result code.
 */
#include "db/Sql.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "os/AsciiText.h"

namespace db {
namespace {

// %.15g gives at most 15 significant digits and drops trailing zeros: 0.1 prints as "0.1", 3.0 as
// "3", and 1e20 switches to exponent form, "1e+20".
std::string FormatReal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

// Each factory sets the type tag and fills one member; Text and Blob share s_ and are told apart
// only by type_.
Value Value::Integer(int64_t v) {
  Value x;
  x.type_ = Type::Integer;
  x.i_ = v;
  return x;
}
Value Value::Real(double v) {
  Value x;
  x.type_ = Type::Real;
  x.r_ = v;
  return x;
}
Value Value::Text(std::string v) {
  Value x;
  x.type_ = Type::Text;
  x.s_ = std::move(v);
  return x;
}
Value Value::Blob(std::string bytes) {
  Value x;
  x.type_ = Type::Blob;
  x.s_ = std::move(bytes);
  return x;
}

// ---------------------------------------------------------------- Connection

Connection::~Connection() { Close(); }

// Opens read-write without the create flag, so a path with no file fails here instead of making an
// empty database.
void Connection::Open() {
  if (db_) return;
  sqlite3* h = nullptr;
  const int rc = sqlite3_open_v2(DatabaseName.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still hand back a handle that carries the message, and that handle must be
    // closed; without one only the code's generic text is left.
    const std::string msg = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
    sqlite3_close(h);
    throw SqlError(msg, rc);
  }
  // With extended codes off, the codes carried by SqlError are the primary ones.
  sqlite3_extended_result_codes(h, 0);
  // A locked file is retried for up to 2000 ms before a statement gets SQLITE_BUSY.
  sqlite3_busy_timeout(h, 2000);
  // sqlite3_open_v2 reads nothing yet: a file that is no database would open
  // and fail only at its first statement. Reading the schema here makes such
  // a file a connection that does not open; it writes nothing.
  const int check = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (check != SQLITE_OK) {
    const std::string msg = sqlite3_errmsg(h);
    sqlite3_close(h);
    throw SqlError(msg, check);
  }
  db_ = h;
}

void Connection::Close() {
  if (!db_) return;
  // Outside autocommit a transaction is open; its pending changes are rolled back explicitly
  // before the handle goes.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // Statements still prepared by queries keep the handle alive until finalized;
  // close_v2 defers the close until then.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite3* Connection::Handle() const {
  if (!db_) throw SqlError("Veza sa bazom nije otvorena.");
  return db_;
}

void Connection::ExecuteDirect(const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The message from sqlite3_exec is preferred; it was allocated by SQLite and is freed before
    // the throw.
    const std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw SqlError(msg, rc);
  }
}

// --------------------------------------------------------------- Transaction

bool Transaction::Active() const {
  // SQLite may end a transaction by itself after some errors; trust the handle.
  return active_ && conn_.Connected() && !sqlite3_get_autocommit(conn_.Handle());
}

// active_ is cleared before BEGIN, so a BEGIN that throws leaves the transaction marked inactive.
void Transaction::StartIfNeeded() {
  if (Active()) return;
  active_ = false;
  conn_.ExecuteDirect("BEGIN");
  active_ = true;
}

// When SQLite has already ended the transaction, only the flag is cleared; nothing is committed
// and nothing is raised.
void Transaction::Commit() {
  if (!Active()) {
    active_ = false;
    return;
  }
  try {
    conn_.ExecuteDirect("COMMIT");
  } catch (const SqlError& e) {
    // SQLite keeps the transaction after a refused COMMIT; rolled back here,
    // the refused change cannot land with a later commit.
    const std::string failure = RollBackPending();
    // If the rollback worked, the COMMIT error goes on unchanged; otherwise the rollback's failure
    // is added on a new line.
    if (failure.empty()) throw;
    throw SqlError(std::string(e.what()) + "\r\nPoništavanje nije uspelo: " + failure, e.code());
  }
  active_ = false;
}

// On success or failure a new transaction is begun, so later statements always find one; only the
// commit's error is raised.
void Transaction::CommitRetaining() {
  try {
    Commit();
  } catch (...) {
    // The transaction goes on for the next change, as after any failure.
    try {
      StartIfNeeded();
    } catch (...) {
      // The next statement begins it.
    }
    throw;
  }
  StartIfNeeded();
}

void Transaction::Rollback() {
  if (Active()) conn_.ExecuteDirect("ROLLBACK");
  active_ = false;
}

// noexcept: a failure comes back as its message, empty on success, and active_ stays set when the
// ROLLBACK itself fails.
std::string Transaction::RollBackPending() noexcept {
  if (!conn_.Connected() || sqlite3_get_autocommit(conn_.Handle())) {
    active_ = false;  // nothing open, or SQLite ended it by itself
    return {};
  }
  try {
    conn_.ExecuteDirect("ROLLBACK");
  } catch (const std::exception& e) {
    return e.what();
  }
  active_ = false;
  return {};
}

std::string Transaction::RollbackRetaining() noexcept {
  std::string failure = RollBackPending();
  try {
    StartIfNeeded();
  } catch (...) {
    // The next statement begins it.
  }
  return failure;
}

// Skipped while a savepoint is open, after a write, or while any statement of the connection is
// still stepping, since that statement still needs the read; active_ is cleared only when the
// COMMIT succeeds.
void Transaction::EndRead() noexcept {
  if (savepoints_ > 0 || !Active()) return;
  sqlite3* h = conn_.Handle();
  if (sqlite3_txn_state(h, nullptr) == SQLITE_TXN_WRITE) return;
  for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
    if (sqlite3_stmt_busy(st)) return;
  // Nothing was written: this COMMIT only gives up the shared lock.
  if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) active_ = false;
}

// --------------------------------------------------------------------- Field

int64_t Field::AsInteger() const {
  // NULL reads as 0, a real rounds halves away from zero (2.5 gives 3, -2.5 gives -3). Text must
  // be a whole decimal number: " 42" gives 42, while "", "42x" and "4.2" throw, as does a value
  // past the int64 range through ERANGE.
  switch (v_->type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Integer: return v_->integer();
    case Value::Type::Real: return std::llround(v_->real());
    case Value::Type::Text:
    case Value::Type::Blob: {
      const std::string& s = v_->text();
      char* end = nullptr;
      errno = 0;
      const long long n = std::strtoll(s.c_str(), &end, 10);
      if (s.empty() || *end != '\0' || errno != 0)
        throw SqlError("Polje \"" + name_ + "\": \"" + s + "\" nije ceo broj.");
      return n;
    }
  }
  return 0;
}

// Same rules as AsInteger but for decimals: "1.5e3" gives 1500. Text that overflows, such as
// "1e999", comes back as infinity rather than raising.
double Field::AsFloat() const {
  switch (v_->type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Integer: return static_cast<double>(v_->integer());
    case Value::Type::Real: return v_->real();
    case Value::Type::Text:
    case Value::Type::Blob: {
      const std::string& s = v_->text();
      char* end = nullptr;
      const double d = std::strtod(s.c_str(), &end);
      if (s.empty() || *end != '\0')
        throw SqlError("Polje \"" + name_ + "\": \"" + s + "\" nije broj.");
      return d;
    }
  }
  return 0;
}

// NULL reads as empty text, the same as an empty string; reals go through FormatReal, so 3.0 reads
// as "3".
std::string Field::AsString() const {
  switch (v_->type()) {
    case Value::Type::Null: return std::string();
    case Value::Type::Integer: return std::to_string(v_->integer());
    case Value::Type::Real: return FormatReal(v_->real());
    case Value::Type::Text:
    case Value::Type::Blob: return v_->text();
  }
  return std::string();
}

// NULL is the zero date; numbers go through dt::FromStoredNumber and text through
// dt::ParseDateText, whose failure raises.
TDateTime Field::AsDateTime() const {
  switch (v_->type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Integer: return dt::FromStoredNumber(static_cast<double>(v_->integer()));
    case Value::Type::Real: return dt::FromStoredNumber(v_->real());
    case Value::Type::Text:
    case Value::Type::Blob: {
      if (auto d = dt::ParseDateText(v_->text())) return *d;
      throw SqlError("Polje \"" + name_ + "\": \"" + v_->text() + "\" nije ispravan datum.");
    }
  }
  return 0;
}

// --------------------------------------------------------------------- Query

std::string Query::SqlText::Text() const {
  // Lines are joined with '\n' and no newline follows the last one.
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

void Query::SqlText::SetText(const std::string& text) {
  lines.clear();
  lines.push_back(text);
}

Query::Query(Transaction& t) : tr_(t) {}

Query::~Query() {
  if (stmt_) sqlite3_finalize(stmt_);
}

void Query::Fail(int rc) {
  sqlite3* h = tr_.connection().Handle();
  const std::string msg = sqlite3_errmsg(h);
  if (stmt_) sqlite3_reset(stmt_);
  throw SqlError(msg, rc);
}

sqlite3_stmt* Query::Prepared() {
  const std::string text = SQL.Text();
  sqlite3* h = tr_.connection().Handle();
  // A statement prepared before the connection was closed and opened again
  // (the restore does that) still reads the old handle, which may be the
  // replaced file: prepare anew on the current one.
  if (stmt_ && text == preparedText_ && preparedOn_ == h) return stmt_;
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    preparedOn_ = nullptr;
  }
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(h, text.c_str(), static_cast<int>(text.size()), &st, &tail);
  if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(h), rc);
  // Text holding only whitespace or comments prepares to no statement.
  if (!st) throw SqlError("Upit je prazan.");
  // After the first statement only whitespace, control characters and semicolons may follow:
  // "SELECT 1; ;" passes, while "SELECT 1; SELECT 2" is refused and the new statement finalized.
  for (const char* p = tail; p && *p; ++p) {
    if (static_cast<unsigned char>(*p) > 32 && *p != ';') {
      sqlite3_finalize(st);
      throw SqlError("Upit sme imati samo jednu naredbu.");
    }
  }
  stmt_ = st;
  preparedOn_ = h;
  preparedText_ = text;
  // Keep values of parameters that the new text still names. SQLite tells
  // ":Name" and ":name" apart, we do not: both get the one parameter.
  std::vector<std::unique_ptr<Param>> kept;
  // Params are rebuilt in SQLite's numbering order. An old Param whose name is still used moves
  // over with its value, a new name gets a fresh Param, and names the text no longer has are
  // dropped.
  const int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    if (!raw) continue;
    // Skipping the first character removes whatever prefix marks the name, so ":x", "@x" and "$x"
    // all become "x".
    const std::string name = raw + 1;  // past ':'
    bool known = false;
    for (const auto& k : kept) known = known || ascii::EqualsIgnoringCase(k->Name(), name);
    if (known) continue;
    std::unique_ptr<Param> p;
    for (auto& old : params_)
      if (old && ascii::EqualsIgnoringCase(old->Name(), name)) p = std::move(old);
    if (!p) p = std::make_unique<Param>(name);
    kept.push_back(std::move(p));
  }
  params_ = std::move(kept);
  return stmt_;
}

// Prepares first, so the list matches the current SQL text; a name the text doesn't use throws.
Param& Query::ParamByName(std::string_view name) {
  Prepared();
  for (auto& p : params_)
    if (ascii::EqualsIgnoringCase(p->Name(), name)) return *p;
  throw SqlError("Parametar \"" + std::string(name) + "\" ne postoji u upitu.");
}

// Reset and cleared first, so no value from the previous run carries over; a plain "?" has no name
// and is refused.
void Query::BindAll(sqlite3_stmt* st) {
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  const int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    if (!raw) throw SqlError("Upit koristi neimenovane parametre.");
    const Param* p = nullptr;
    for (auto& q : params_)
      if (ascii::EqualsIgnoringCase(q->Name(), raw + 1)) p = q.get();
    if (!p) continue;  // never set: NULL
    const Value& v = p->GetValue();
    int rc = SQLITE_OK;
    switch (v.type()) {
      case Value::Type::Null: rc = sqlite3_bind_null(st, i); break;
      case Value::Type::Integer: rc = sqlite3_bind_int64(st, i, v.integer()); break;
      case Value::Type::Real: rc = sqlite3_bind_double(st, i, v.real()); break;
      case Value::Type::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Param's value may change after
        // binding.
        rc = sqlite3_bind_text(st, i, v.text().data(), static_cast<int>(v.text().size()),
                               SQLITE_TRANSIENT);
        break;
      case Value::Type::Blob:
        rc = sqlite3_bind_blob(st, i, v.text().data(), static_cast<int>(v.text().size()),
                               SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) Fail(rc);
  }
}

void Query::ExecSQL() {
  sqlite3_stmt* st = Prepared();
  tr_.StartIfNeeded();
  BindAll(st);
  int rc;
  // Any rows the statement returns are stepped past and dropped.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(rc);
  // sqlite3_changes64 counts the most recent INSERT, UPDATE or DELETE on the connection, so a
  // statement of another kind reports the earlier count.
  rowsAffected_ = sqlite3_changes64(tr_.connection().Handle());
  sqlite3_reset(st);
}

// Ends the transaction's read when a read statement is done with, however it
// ends: lists and editors then leave the file free for other programs.
struct Query::ReadDone {
  Transaction& tr;
  sqlite3_stmt* st;
  // Runs on success and when Fail or a callback throws. The reset comes first because a statement
  // still stepping counts as busy, and EndRead would then leave the read open.
  ~ReadDone() {
    sqlite3_reset(st);
    tr.EndRead();
  }
};

// The whole result is gathered in locals and published only after the last step, so a failing step
// leaves the query closed with no rows.
void Query::Open() {
  Close();
  sqlite3_stmt* st = Prepared();
  tr_.StartIfNeeded();
  const ReadDone done{tr_, st};
  BindAll(st);
  const int cols = sqlite3_column_count(st);
  std::vector<std::string> names;
  for (int c = 0; c < cols; ++c) names.emplace_back(sqlite3_column_name(st, c));
  std::vector<std::vector<Value>> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row.push_back(Value::Integer(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: row.push_back(Value::Real(sqlite3_column_double(st, c))); break;
        case SQLITE_TEXT: {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          row.push_back(Value::Text(std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, c)))));
          break;
        }
        case SQLITE_BLOB: {
          const auto* b = static_cast<const char*>(sqlite3_column_blob(st, c));
          // A zero-length blob gives a null pointer, read as an empty string.
          row.push_back(Value::Blob(std::string(b ? b : "", static_cast<size_t>(sqlite3_column_bytes(st, c)))));
          break;
        }
        default: row.push_back(Value::Null());
      }
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) Fail(rc);
  columns_ = std::move(names);
  rows_ = std::move(rows);
  row_ = 0;
  active_ = true;
}

int RowView::Column(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (ascii::EqualsIgnoringCase(names_[i], name)) return static_cast<int>(i);
  throw SqlError("Polje \"" + std::string(name) + "\" ne postoji.");
}

// A NULL column gives a null pointer and so an empty view; the view is valid only until the next
// step.
std::string_view RowView::Text(int c) const {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
  if (!t) return {};
  return {t, static_cast<size_t>(sqlite3_column_bytes(st_, c))};
}

Value RowView::ValueAt(int c) const {
  switch (sqlite3_column_type(st_, c)) {
    case SQLITE_INTEGER: return Value::Integer(sqlite3_column_int64(st_, c));
    case SQLITE_FLOAT: return Value::Real(sqlite3_column_double(st_, c));
    case SQLITE_TEXT: return Value::Text(std::string(Text(c)));
    case SQLITE_BLOB: {
      const auto* b = static_cast<const char*>(sqlite3_column_blob(st_, c));
      return Value::Blob(std::string(b ? b : "", static_cast<size_t>(sqlite3_column_bytes(st_, c))));
    }
    default: return Value::Null();
  }
}

// Rows are not copied: the callback sees the live statement through RowView, and views must not
// outlive its call; Close first drops any result kept by Open.
void Query::ForEachRow(const std::function<void(const RowView&)>& onRow) {
  Close();
  sqlite3_stmt* st = Prepared();
  tr_.StartIfNeeded();
  const ReadDone done{tr_, st};
  BindAll(st);
  const int cols = sqlite3_column_count(st);
  std::vector<std::string> names;
  for (int c = 0; c < cols; ++c) names.emplace_back(sqlite3_column_name(st, c));
  const RowView row(st, names);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(row);
  if (rc != SQLITE_DONE) Fail(rc);
}

void Query::Close() {
  rows_.clear();
  columns_.clear();
  row_ = 0;
  active_ = false;
}

int Query::FindColumn(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (ascii::EqualsIgnoringCase(columns_[i], name)) return static_cast<int>(i);
  return -1;
}

// The column is looked up before the row check, so an unknown name throws the field error even on
// an empty result.
Field Query::FieldByName(std::string_view name) const {
  const int c = FindColumn(name);
  if (c < 0) throw SqlError("Polje \"" + std::string(name) + "\" ne postoji.");
  return Fields(static_cast<size_t>(c));
}

Field Query::Fields(size_t index) const {
  if (Eof()) throw SqlError("Nema tekućeg sloga.");
  // The Field points into rows_, so it is valid only until the next Open or Close; a bad index
  // throws std::out_of_range from at().
  return Field(columns_.at(index), &rows_[row_].at(index));
}

// A one-off Query whose statement is finalized when it goes out of scope; it still begins the
// transaction if none is active.
void Execute(Transaction& t, const std::string& sql) {
  Query q(t);
  q.SQL.Add(sql);
  q.ExecSQL();
}

}  // namespace db
