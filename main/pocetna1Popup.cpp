// The orders popup commands: group corrections of the selected orders and
// the status changes. The database half is registers/GroupEdit.
#include <QAction>
#include <QLineEdit>
#include <QTableView>

#include "Display.h"
#include "FindObj1.h"
#include "GroupEdit.h"
#include "JLabeledEdits.h"
#include "KorOpisa1.h"
#include "KorPozivaNaBr1.h"
#include "OrdersTab.h"
#include "gui/Dialogs.h"
#include "os/AsciiText.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

using registers::GroupValue;

namespace {

// Both overloads give UTF-8 text: the literals of this file are read as UTF-8, and std::string
// goes through fromStdString.
QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

// One row and its data brought up to date for one column.
void RefreshRowAfterGroupEdit(const std::string& column, const GroupValue& value, TNalozi& row) {
  const std::string text = value.AsText();
  if (column == "iznos") {
    row.iznos = value.kind == GroupValue::Kind::Money ? value.money : Money{};
  } else if (column == "valuta") {
    row.valuta = text;
  } else if (column == "sif_pl") {
    row.sifPl = text == "0" ? std::string() : text;
  } else if (column == "datum") {
    // A date value is formatted for display; anything else, such as a cleared date, is shown as
    // its text.
    row.datum = value.kind == GroupValue::Kind::Date ? FormatDate(value.date) : text;
  }
}

bool AnySelected(TPocetna& w) { return w.Orders()->SelectedCount() > 0; }

void WarnGroupEdit(TPocetna& w, const char* text) {
  ui::ShowMessage(&w, ui::MsgType::Warning, U(registers::kGroupEditCaption), U(text), ui::Ok);
}

// The four status commands: the changed orders leave the list at once.
void ChangeStatusAndRemoveRows(TPocetna& w, int position) {
  WaitWindowScope wait;
  if (!w.SetSelectedOrdersStatus(position)) return;
  w.Orders()->Model()->RemoveRows(w.Orders()->SelectedRows());
  w.UpdateSelectionSummary();
}

void EditModelAndReference(TPocetna& w, const char* caption, const char* modelColumn,
                           const char* referenceColumn) {
  if (!AnySelected(w)) return;
  TKorPozivaNaBr dlg(&w);
  dlg.setWindowTitle(U(caption));
  if (ui::ExecModal(dlg) != QDialog::Accepted) return;
  // An empty model field is written as 0, and the reference is trimmed of surrounding whitespace.
  const int32_t model = dlg.mod_2->IsEmpty() ? 0 : dlg.mod_2->Value();
  const std::string reference(ascii::Trim(dlg.poz_2->text().toStdString()));
  // Model and reference go into one group edit, so both columns are written for the same set of
  // orders.
  w.ApplyGroupEdit({modelColumn, referenceColumn},
                   {GroupValue::Int32(model), GroupValue::Text(reference)});
}

void EditDates(TPocetna& w, std::vector<std::string> columns) {
  if (!AnySelected(w)) return;
  if (!w.Kalendar.Execute(&w)) return;
  // Each named column gets the same chosen date, so MenuItem1Click sets datum and d_valute alike.
  // A cancelled calendar writes nothing.
  const std::vector<GroupValue> values(columns.size(), GroupValue::Date(w.Kalendar.Date));
  w.ApplyGroupEdit(columns, values);
}

void Clear(TPocetna& w, std::vector<std::string> columns) {
  if (!AnySelected(w)) return;
  // One null value per column, so each listed column is cleared.
  const std::vector<GroupValue> values(columns.size(), GroupValue::Null());
  w.ApplyGroupEdit(columns, values);
}

}  // namespace

bool TPocetna::ApplyGroupEdit(const std::vector<std::string>& columns,
                              const std::vector<GroupValue>& values) {
  // An empty column list returns false with no message.
  if (columns.empty()) return false;
  // From here on, the names returned by the check are what is written and refreshed, not the
  // columns as passed in.
  const std::vector<std::string> names = registers::CheckGroupEditRequest(columns, values);
  // Every row of the list carries its order's data, so no selected row lacks it.
  const std::vector<int> rows = Orders()->SelectedRows();
  if (rows.empty()) {
    ui::ShowMessage(this, ui::MsgType::Information, U(registers::kGroupEditCaption),
                    U(registers::kNothingSelected), ui::Ok);
    return false;
  }
  OrdersModel& model = *Orders()->Model();
  std::vector<int64_t> ids;
  ids.reserve(rows.size());
  // Ids are taken in the same order as the rows, so the database edit and the row refresh cover
  // the same orders.
  for (const int r : rows) ids.push_back(model.Row(r).id);
  // A failure text means the database was not changed as asked. The message is shown and the list
  // rows are left untouched.
  if (const auto failure = registers::RunGroupEdit(Transakcije, names, values, ids)) {
    ui::ShowMessage(this, ui::MsgType::Error, U(registers::kGroupEditCaption), U(*failure), ui::Ok);
    return false;
  }
  Upit.Close();
  // The rows are refreshed only if at least one written column is shown in the list. For example,
  // {"mod_1", "poz_1"} skips the loop and only the summary is updated.
  bool anyShown = false;
  for (const std::string& c : names)
    anyShown = anyShown || c == "iznos" || c == "valuta" || c == "sif_pl" || c == "datum";
  if (anyShown) {
    for (const int r : rows) {
      TNalozi& row = model.MutableRow(r);
      for (size_t c = 0; c < names.size(); ++c) RefreshRowAfterGroupEdit(names[c], values[c], row);
    }
    model.RowsChanged(rows.front(), rows.back());
  }
  UpdateSelectionSummary();
  // Callers such as ChangeStatusAndRemoveRows act on the list only after this returns true.
  return true;
}

bool TPocetna::SetSelectedOrdersStatus(int statusPosition) {
  return ApplyGroupEdit({registers::kStatusColumn}, {registers::StatusValue(statusPosition)});
}

// "Korekcija opisa plaćanja"
void TPocetna::MenuItem2Click() {
  if (!AnySelected(*this)) return;
  TKorOpisa dlg(this);
  if (ui::ExecModal(dlg) != QDialog::Accepted) return;
  // The dialog's three lines are joined by PurposeText into one "opis" value for every selected
  // order.
  ApplyGroupEdit({"opis"}, {GroupValue::Text(registers::PurposeText(dlg.sv1->text().toStdString(),
                                                                     dlg.sv2->text().toStdString(),
                                                                     dlg.sv3->text().toStdString()))});
}

void TPocetna::MenuItem12Click() { EditDates(*this, {"datum"}); }
void TPocetna::MenuItem3Click() { EditDates(*this, {"d_valute"}); }
void TPocetna::MenuItem1Click() { EditDates(*this, {"datum", "d_valute"}); }
void TPocetna::MenuItem4Click() { Clear(*this, {"datum", "d_valute"}); }

void TPocetna::MenuItem5Click() {}

// "Izbor šifre plaćnja": the codes of the list's kind in the chooser.
void TPocetna::MenuItem20Click() {
  if (!AnySelected(*this)) return;
  TFindObj chooser(this);
  chooser.setWindowTitle(U("IZBOR ŠIFRE PLAĆANJA"));
  Upit.Close();
  Upit.SQL.Clear();
  // Kind position 0 offers codes starting with 2 and position 1 codes starting with 1. Any other
  // kind returns before the chooser opens.
  switch (Orders()->KindPosition()) {
    case 0: Upit.SQL.Add("select * from sifre_placanja where sifra like '2%' order by sifra"); break;
    case 1: Upit.SQL.Add("select * from sifre_placanja where sifra like '1%' order by sifra"); break;
    default: return;
  }
  try {
    Upit.Open();
    chooser.ClearItems();
    for (Upit.First(); !Upit.Eof(); Upit.Next())
      chooser.AddItem(U(Upit.FieldByName("sifra").AsString() + " - " + Upit.FieldByName("opis").AsString()),
                      Upit.FieldByName("sifra").AsInteger());
  } catch (...) {
    // On a query error the shared query is closed before the error is rethrown, so it is not left
    // open.
    Upit.Close();
    throw;
  }
  Upit.Close();
  if (ui::ExecModal(chooser) != QDialog::Accepted || chooser.SelectedIndex() < 0) return;
  const int64_t code = chooser.SelectedKey();
  // Only a chosen key of 1 or more is written.
  if (code >= 1) ApplyGroupEdit({"sif_pl"}, {GroupValue::Int64(code)});
}

void TPocetna::MenuItem21Click() { Clear(*this, {"sif_pl"}); }

void TPocetna::MenuItem17Click() {}

// "Upis valute "
void TPocetna::MenuItem18Click() {
  if (!AnySelected(*this)) return;
  const auto typed = ui::Dialogs().Input(this, U(registers::kGroupEditCaption), U("Unesite valutu:"), QString());
  if (!typed) return;
  // A text the parser rejects brings a warning and writes nothing.
  const auto code = registers::ParseCurrencyCode(typed->toStdString());
  if (!code) {
    WarnGroupEdit(*this, registers::kBadCurrency);
    return;
  }
  ApplyGroupEdit({"valuta"}, {GroupValue::Text(*code)});
}

void TPocetna::MenuItem19Click() { Clear(*this, {"valuta"}); }

// "Korekcija iznosa"
void TPocetna::MenuItem22Click() {
  if (!AnySelected(*this)) return;
  const auto typed = ui::Dialogs().Input(this, U(registers::kGroupEditCaption), U("Unesite iznos:"), QString());
  if (!typed) return;
  // The amount is read with the current number separators. Each refusal maps to its own warning,
  // and only Ok goes on to write the amount.
  const registers::AmountInput in = registers::ParseGroupAmount(typed->toStdString(), CurrentNumberSeparators());
  switch (in.status) {
    case registers::AmountInput::Status::NotANumber: WarnGroupEdit(*this, registers::kBadAmount); return;
    case registers::AmountInput::Status::Negative: WarnGroupEdit(*this, registers::kNegativeAmount); return;
    case registers::AmountInput::Status::OutOfRange: WarnGroupEdit(*this, registers::kAmountOutOfRange); return;
    case registers::AmountInput::Status::Ok: break;
  }
  ApplyGroupEdit({"iznos"}, {GroupValue::Amount(in.amount)});
}

// "Zaduženje" edits the mod_1/poz_1 pair and "odobrenje" (next line) the mod_2/poz_2 pair.
void TPocetna::MenuItem24Click() { EditModelAndReference(*this, "Korekcija zaduženja", "mod_1", "poz_1"); }
void TPocetna::MenuItem25Click() { EditModelAndReference(*this, "Korekcija odobrenja", "mod_2", "poz_2"); }

// The numbers are status positions handed to registers::StatusValue.
void TPocetna::MenuItem30Click() { ChangeStatusAndRemoveRows(*this, 1); }
void TPocetna::MenuItem31Click() { ChangeStatusAndRemoveRows(*this, 2); }
void TPocetna::MenuItem26Click() { ChangeStatusAndRemoveRows(*this, 2); }
void TPocetna::MenuItem27Click() { ChangeStatusAndRemoveRows(*this, 0); }
