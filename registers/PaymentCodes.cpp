/*
 * Parses a typed payment code and runs the insert, recode and delete of sifre_placanja rows; each
 * change opens a db::Change, runs one bound statement and commits it.
 */
#include "PaymentCodes.h"

#include <charconv>

#include "db/Change.h"

namespace registers {

bool TryParsePaymentCode(std::string_view text, int32_t& code) {
  // std::from_chars takes no leading '+', so one is stripped here; a '-' right after it is
  // refused, since from_chars would otherwise read "+-5" as -5.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return false;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out-of-range values and trailing text ("12a") both fail, and code is written only on success.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  code = value;
  return true;
}

void InsertPaymentCode(db::Transaction& tr, int32_t code, std::string_view opis) {
  db::Change change(tr);
  {
    // The query sits in its own block so it is destroyed before the change commits.
    db::Query q(tr);
    q.SQL.Add("INSERT INTO sifre_placanja (sifra,opis)");
    q.SQL.Add("VALUES (:sifra,:opis)");
    q.ParamByName("sifra").SetInteger(code);
    q.ParamByName("opis").SetText(opis);
    q.ExecSQL();
  }
  change.Commit();
}

void UpdatePaymentCode(db::Transaction& tr, int64_t oldCode, int32_t code, std::string_view opis) {
  db::Change change(tr);
  {
    db::Query q(tr);
    q.SQL.Add("UPDATE sifre_placanja SET");
    q.SQL.Add("sifra=:sifra,opis=:opis");
    q.SQL.Add("where sifra=:stara_sifra");
    q.ParamByName("sifra").SetInteger(code);
    q.ParamByName("opis").SetText(opis);
    q.ParamByName("stara_sifra").SetLargeInt(oldCode);
    q.ExecSQL();
  }
  change.Commit();
}

void DeletePaymentCode(db::Transaction& tr, int64_t code) {
  db::Change change(tr);
  {
    db::Query q(tr);
    q.SQL.Add("DELETE from sifre_placanja where sifra=:sifra");
    q.ParamByName("sifra").SetLargeInt(code);
    q.ExecSQL();
  }
  change.Commit();
}

}  // namespace registers
