/*
 * Moves an order between the editor's OrderFields and the nalozi table, deletes orders softly, and
 * supplies the editor's small texts: item captions, the place line, the payment-code query and the
 * default code. Insert and update share BindCommon and differ in how they bind sif_pl and the
 * credit side; both commit through db::Change. LoadOrder splits the stored party and purpose text
 * back into three lines. FirstFailedCheck tests the fields in a fixed order and reports the first
 * one that fails.
 */
#include "OrderEntry.h"

#include <cstdio>

#include "Display.h"
#include "GroupEdit.h"
#include "ListQueries.h"
#include "SelectedIds.h"
#include "db/Change.h"
#include "ini/IniFile.h"

namespace registers {
namespace {

std::string ThreeLines(const std::array<std::string, 3>& lines) {
  return PurposeText(lines[0], lines[1], lines[2]);
}

std::array<std::string, 3> FirstThreeLines(const std::string& stored) {
  std::vector<std::string> lines;
  SetThreeLineText(lines, stored);
  // Only the first three lines are kept in the array.
  return {lines[0], lines[1], lines[2]};
}

void BindOptionalDate(db::Param& p, const std::optional<TDateTime>& d) {
  if (d)
    p.SetDate(*d);
  else
    p.SetNull();
}

// The columns both statements write the same way.
void BindCommon(db::Query& q, const OrderFields& f) {
  q.ParamByName("platilac").SetText(ThreeLines(f.platilac));
  q.ParamByName("primalac").SetText(ThreeLines(f.primalac));
  q.ParamByName("opis").SetText(ThreeLines(f.opis));
  q.ParamByName("valuta").SetText(f.valuta);
  // The amount is rounded to whole cents before it becomes a currency value.
  q.ParamByName("iznos").SetCurrency(RoundMoney(f.iznos).ToDouble());
  // An unset model binds 0, not NULL.
  q.ParamByName("mod_1").SetInteger(f.mod1.value_or(0));
  q.ParamByName("poz_1").SetText(f.poz1);
  q.ParamByName("rn_pl").SetText(f.rn1);
  q.ParamByName("mesto").SetText(f.mesto);
  BindOptionalDate(q.ParamByName("datum"), f.datum);
  BindOptionalDate(q.ParamByName("d_valute"), f.dValuta);
  q.ParamByName("hitno").SetBoolean(f.hitno);
}

}  // namespace

int64_t InsertOrder(db::Transaction& tr, int32_t kindId, const OrderFields& f) {
  db::Change change(tr);
  db::Query q(tr);
  q.SQL.Add(
      "insert into nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,"
      "mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno)");
  q.SQL.Add(
      "VALUES (:id_vrste,:platilac,:primalac,:sif_pl,:opis,:valuta,:iznos,:mod_1,:poz_1,:rn_pl,"
      ":mod_2,:poz_2,:rn_pr,:mesto,:datum,:d_valute,:hitno)");
  q.ParamByName("id_vrste").SetInteger(kindId);
  BindCommon(q, f);
  // On insert a sifra of 0 is stored as 0, while UpdateOrder stores NULL for 0.
  if (f.sifra)
    q.ParamByName("sif_pl").SetInteger(*f.sifra);
  else
    q.ParamByName("sif_pl").SetNull();
  // When the credit side is hidden, its three columns are stored as NULL; UpdateOrder always
  // writes them from the fields.
  if (f.creditSideVisible) {
    q.ParamByName("mod_2").SetInteger(f.mod2.value_or(0));
    q.ParamByName("poz_2").SetText(f.poz2);
    q.ParamByName("rn_pr").SetText(f.rn2);
  } else {
    q.ParamByName("mod_2").SetNull();
    q.ParamByName("poz_2").SetNull();
    q.ParamByName("rn_pr").SetNull();
  }
  q.ExecSQL();
  change.Commit();

  // The same query object is reused, so it is closed and its SQL cleared before the max(id) read.
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select max(id) as br from nalozi");
  q.Open();
  const int64_t id = q.FieldByName("br").AsInteger();
  q.Close();
  return id;
}

void UpdateOrder(db::Transaction& tr, int64_t id, const OrderFields& f) {
  db::Change change(tr);
  db::Query q(tr);
  q.SQL.Add(
      "update nalozi set platilac=:platilac,primalac=:primalac,sif_pl=:sif_pl,opis=:opis,"
      "valuta=:valuta,iznos=:iznos,mod_1=:mod_1,poz_1=:poz_1,rn_pl=:rn_pl,mod_2=:mod_2,"
      "poz_2=:poz_2,rn_pr=:rn_pr,mesto=:mesto,datum=:datum,d_valute=:d_valute,hitno=:hitno");
  q.SQL.Add("where id=:ID");
  q.ParamByName("ID").SetLargeInt(id);
  BindCommon(q, f);
  if (f.sifra && *f.sifra != 0)
    q.ParamByName("sif_pl").SetInteger(*f.sifra);
  else
    q.ParamByName("sif_pl").SetNull();
  q.ParamByName("mod_2").SetInteger(f.mod2.value_or(0));
  q.ParamByName("poz_2").SetText(f.poz2);
  q.ParamByName("rn_pr").SetText(f.rn2);
  q.ExecSQL();
  change.Commit();
}

OrderFields LoadOrder(db::Transaction& tr, int64_t id) {
  db::Query q(tr);
  q.SQL.Add("select * from nalozi where id=:id");
  q.ParamByName("id").SetLargeInt(id);
  q.Open();
  OrderFields f;
  // sifra, mod1 and mod2 start at 0, so an id with no row still returns these fields set.
  f.sifra = 0;
  f.mod1 = 0;
  f.mod2 = 0;
  if (q.Eof()) return f;
  auto text = [&](const char* column) { return q.FieldByName(column).AsString(); };
  auto int32 = [&](const char* column) {
    return static_cast<int32_t>(q.FieldByName(column).AsInteger());
  };
  auto date = [&](const char* column) -> std::optional<TDateTime> {
    const db::Field field = q.FieldByName(column);
    // A NULL date stays nullopt, so saving the loaded fields writes NULL back.
    if (field.IsNull()) return std::nullopt;
    return field.AsDateTime();
  };
  f.platilac = FirstThreeLines(text("platilac"));
  f.opis = FirstThreeLines(text("opis"));
  f.primalac = FirstThreeLines(text("primalac"));
  f.mesto = text("mesto");
  f.datum = date("datum");
  f.dValuta = date("d_valute");
  f.hitno = q.FieldByName("hitno").AsBoolean();
  f.sifra = int32("sif_pl");
  f.mod1 = int32("mod_1");
  f.mod2 = int32("mod_2");
  f.valuta = text("valuta");
  f.iznos = StoredAmount(q.FieldByName("iznos"));
  f.poz1 = text("poz_1");
  f.poz2 = text("poz_2");
  f.rn1 = text("rn_pl");
  f.rn2 = text("rn_pr");
  q.Close();
  return f;
}

void SoftDeleteOrders(db::Transaction& tr, std::span<const int64_t> ids) {
  if (ids.empty()) return;
  db::Change change(tr);
  // Orders are only flagged as deleted; the rows stay in the table.
  db::Execute(tr, "UPDATE nalozi set OBRISAN=true where id in (" + SelectedIdsText(ids) + ")");
  change.Commit();
}

// Kind position 0 takes the prenos code and position 1 the uplata code. Any other kind, or text
// that ParseIniInteger rejects, gives 0.
int32_t NewOrderCode(int kindPosition, std::string_view sifPlPrenos, std::string_view sifPlUplata) {
  std::string_view text;
  if (kindPosition == 0)
    text = sifPlPrenos;
  else if (kindPosition == 1)
    text = sifPlUplata;
  else
    return 0;
  int code = 0;
  return ini::ParseIniInteger(std::string(text), code) ? code : 0;
}

const char* PaymentCodesChooserSql(bool creditSideVisible) {
  // A visible credit side lists the codes starting with 2; otherwise it lists those starting with
  // 1.
  return creditSideVisible ? "select * from sifre_placanja where sifra like '2%'"
                           : "select * from sifre_placanja where sifra like '1%'";
}

// The arguments ("A", "B", "C") give "A - B (C)".
std::string ClientItemText(std::string_view naziv, std::string_view adresa, std::string_view mesto) {
  std::string s(naziv);
  s += " - ";
  s += adresa;
  s += " (";
  s += mesto;
  s += ")";
  return s;
}

std::string PaymentCodeItemText(int64_t sifra, std::string_view opis) {
  return std::to_string(sifra) + " - " + std::string(opis);
}

std::string PlaceLine(int32_t ptt, std::string_view mesto) {
  // A ptt of 0 returns the place alone.
  if (ptt == 0) return std::string(mesto);
  std::string code = std::to_string(ptt);
  // Codes are padded with spaces to five characters, so 110 and "Niš" give "110   Niš".
  if (code.size() < 5) code.append(5 - code.size(), ' ');
  return code + " " + std::string(mesto);
}

std::optional<FailedCheck> FirstFailedCheck(const OrderFields& f, bool blankoNalog) {
  auto filled = [](const std::array<std::string, 3>& l) {
    return !l[0].empty() || !l[1].empty() || !l[2].empty();
  };
  // A blank order skips the payer and recipient checks, but a purpose is always required.
  if (!blankoNalog && !filled(f.platilac)) return FailedCheck{1, "Niste uneli podatke nalogodavca!", "pl1"};
  if (!filled(f.opis)) return FailedCheck{2, "Niste naveli svrhu uplate!", "sv1"};
  if (!blankoNalog && !filled(f.primalac)) return FailedCheck{3, "Niste uneli podatke primaoca!", "pr1"};
  // Only a negative amount fails here; zero passes.
  if (f.iznos.units < 0) return FailedCheck{4, "Iznos mora biti veći od nule!", "iznos"};
  if (f.rn1.empty()) return FailedCheck{5, "Niste naveli račun nalogodavca!", "rn_1"};
  // A reference number is required only when the model is 1 or more; an unset model counts as 0.
  if (f.mod1.value_or(0) >= 1 && f.poz1.empty())
    return FailedCheck{6, "Morate navesti poziv na broj zaduženja!", "poz_1"};
  // The credit-side checks apply only while that side is visible.
  if (f.creditSideVisible && f.rn2.empty()) return FailedCheck{7, "Niste naveli račun primaoca!", "rn_2"};
  if (f.creditSideVisible && f.mod2.value_or(0) >= 1 && f.poz2.empty())
    return FailedCheck{8, "Morate navesti poziv na broj odobrenja!", "poz_2"};
  return std::nullopt;
}

}  // namespace registers
