/*
 * Builds payment-order test data and the database the export tests run against. Short helpers make
 * db::Value cells, Row maps column names to them, ValidOrder gives one order that passes every
 * format, and With overrides chosen columns. Db creates a fresh database file in a temporary
 * folder, pins the clock, inserts Rows through named parameters and opens the export's query. Db
 * owns only the query from its latest Open; each Open replaces it, so references returned by
 * earlier calls must not be used afterwards.
 */
#pragma once
// A real database file with payment orders and the export's query over it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "db/Sql.h"
#include "os/Clock.h"
#include "os/DateTime.h"

namespace export_test {

using Row = std::map<std::string, db::Value>;

inline db::Value T(const std::string& s) { return db::Value::Text(s); }
inline db::Value I(int64_t v) { return db::Value::Integer(v); }
inline db::Value R(double v) { return db::Value::Real(v); }
inline db::Value N() { return db::Value::Null(); }
// Dates are stored as Real Julian day numbers, the form the export reads back.
inline db::Value Day(int y, int m, int d) { return db::Value::Real(dt::ToJulian(dt::EncodeDate(y, m, d))); }

// Accounts with correct control digits.
inline const char* kPayerAccount = "160-123456-54";
// The same account as kPayerAccount, with the middle part zero-padded to 13 digits and the dashes
// removed: 160 + 0000000123456 + 54.
inline const char* kPayerAccountPlain = "160000000012345654";
inline const char* kRecipientAccount = "205-9876543-79";
inline const char* kOtherAccount = "170-55-43";

// One order that every format accepts.
inline Row ValidOrder() {
  return Row{{"id_vrste", I(1)},
             {"platilac", T("Firma doo\r\nGlavna 1\r\nBeograd\r\n")},
             {"primalac", T("Kupac doo\r\nSporedna 2\r\nNovi Sad\r\n")},
             {"sif_pl", I(221)},
             {"opis", T("Promet robe\r\n")},
             {"valuta", T("RSD")},
             {"iznos", R(100)},
             {"mod_1", N()},
             {"poz_1", N()},
             {"rn_pl", T(kPayerAccount)},
             {"mod_2", N()},
             {"poz_2", T("")},
             {"rn_pr", T(kRecipientAccount)},
             {"mesto", T("Beograd")},
             {"datum", Day(2026, 3, 5)},
             {"d_valute", Day(2026, 3, 6)},
             {"hitno", I(0)}};
}

// r is taken by value, so the base row is left untouched; keys in changes either replace a column
// or add one.
inline Row With(Row r, const Row& changes) {
  for (const auto& [k, v] : changes) r[k] = v;
  return r;
}

// Temporary folder, database from the schema, fixed clock (15 Dec 2026, 10:00).
class Db {
 public:
  // dir_ is declared before path_, so it is built first and path_ can call dir_.file. The clock is
  // fixed at 15 Dec 2026 plus 10/24 of a day, which is 10:00.
  Db() : path_(dir_.file("baza.db")) {
    testing_support::CreateDatabase(path_);
    db_ = std::make_unique<testing_support::OpenDb>(path_);
    os::SetClock([] { return dt::EncodeDate(2026, 12, 15) + 10.0 / 24; });
  }
  // The destructor puts back the default clock by passing an empty function.
  ~Db() { os::SetClock({}); }

  const testing_support::TempDir& dir() const { return dir_; }
  db::Transaction& tr() { return db_->tr; }

  // Builds "insert into nalozi (a, b) values (:a, :b)" in the map's key order and binds each value
  // by name. Columns missing from the Row keep the schema defaults.
  void Insert(const Row& row) {
    db::Query q(db_->tr);
    std::string cols, params;
    for (const auto& [k, v] : row) {
      cols += (cols.empty() ? "" : ", ") + k;
      params += (params.empty() ? ":" : ", :") + k;
    }
    q.SQL.Add("insert into nalozi (" + cols + ") values (" + params + ")");
    for (const auto& [k, v] : row) q.ParamByName(k).SetValue(v);
    q.ExecSQL();
  }
  void InsertAll(const std::vector<Row>& rows) {
    for (const Row& r : rows) Insert(r);
  }

  // The export's own query: whole rows of the not deleted orders, by id.
  db::Query& Open() {
    // Replacing q_ destroys the previous query.
    q_ = std::make_unique<db::Query>(db_->tr);
    q_->SQL.Add("select * from nalozi");
    q_->SQL.Add("where obrisan = false");
    q_->SQL.Add("order by id");
    q_->Open();
    return *q_;
  }

 private:
  testing_support::TempDir dir_;
  std::string path_;
  std::unique_ptr<testing_support::OpenDb> db_;
  std::unique_ptr<db::Query> q_;
};

}  // namespace export_test
