/*
 * Implements the fixture's helpers for writing a complete order row and reading query results back
 * as text. Reads run either on the test's own transaction or on a separate connection that sees
 * only committed data. Results are flattened into "a|b|c" lines, so tests compare whole tables as
 * plain strings. CommittedContent and CommittedRows open their own connection, read through
 * RowsOn, then roll back before the connection goes.
 */
#include "RegistersTest.h"

#include <exception>

namespace registers_test {

// Binds every column of nalozi from the Order: integers as large ints, and amounts and Julian-day
// dates as floats. This lets a stored copy be compared column by column.
int64_t RegistersTest::AddOrderTo(db::Transaction& tr, const Order& o) {
  db::Query q(tr);
  q.SQL.Add(
      "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,"
      "mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan,id_sablona) VALUES (:k,:pl,"
      ":pr,:s,:o,:v,:i,:m1,:p1,:r1,:m2,:p2,:r2,:me,:d,:dv,:h,:st,:ob,:sa)");
  q.ParamByName("k").SetLargeInt(o.kind);
  q.ParamByName("pl").SetText(o.platilac);
  q.ParamByName("pr").SetText(o.primalac);
  q.ParamByName("s").SetLargeInt(o.sifPl);
  q.ParamByName("o").SetText(o.opis);
  q.ParamByName("v").SetText(o.valuta);
  q.ParamByName("i").SetFloat(o.iznos);
  q.ParamByName("m1").SetLargeInt(o.mod1);
  q.ParamByName("p1").SetText(o.poz1);
  q.ParamByName("r1").SetText(o.rnPl);
  q.ParamByName("m2").SetLargeInt(o.mod2);
  q.ParamByName("p2").SetText(o.poz2);
  q.ParamByName("r2").SetText(o.rnPr);
  q.ParamByName("me").SetText(o.mesto);
  q.ParamByName("d").SetFloat(o.datum);
  q.ParamByName("dv").SetFloat(o.dValute);
  q.ParamByName("h").SetLargeInt(o.hitno);
  q.ParamByName("st").SetLargeInt(o.status);
  q.ParamByName("ob").SetLargeInt(o.obrisan);
  q.ParamByName("sa").SetLargeInt(o.idSablona);
  q.ExecSQL();
  q.SQL.Clear();
  // The new id is read right after the insert on the same transaction, because last_insert_rowid
  // reports the last insert of the connection that ran it.
  q.SQL.Add("SELECT last_insert_rowid()");
  q.Open();
  return q.Fields(0).AsInteger();
}

std::string RegistersTest::RowsOn(db::Transaction& tr, const std::string& sql) {
  db::Query q(tr);
  q.SQL.Add(sql);
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) {
    for (size_t c = 0; c < q.FieldCount(); ++c) {
      if (c) out += '|';
      // A NULL prints as ∅, so an empty text and a NULL stay distinct. For example, the row ('',
      // NULL) becomes "|∅".
      out += q.Fields(c).IsNull() ? std::string("∅") : q.Fields(c).AsString();
    }
    out += '\n';
  }
  return out;
}

std::string RegistersTest::CommittedContent(const std::string& path) {
  testing_support::OpenDb other(path);
  db::Query tables(other.tr);
  // Tables are listed by name and rows by rowid, so the same data always dumps to the same text.
  tables.SQL.Add("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
  tables.Open();
  std::string out;
  for (; !tables.Eof(); tables.Next()) {
    const std::string name = tables.Fields(0).AsString();
    out += "[" + name + "]\n" + RowsOn(other.tr, "SELECT * FROM " + name + " ORDER BY rowid");
  }
  // The read is rolled back so this extra connection ends without a transaction still open.
  other.tr.Rollback();
  return out;
}

std::string RegistersTest::CommittedRows(const std::string& path, const std::string& sql) {
  testing_support::OpenDb other(path);
  std::string out = RowsOn(other.tr, sql);
  other.tr.Rollback();
  return out;
}

// Only exceptions derived from std::exception are turned into their message; any other thrown type
// passes through to the caller.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace registers_test
