// The new, edit and soft-delete commands of the orders tab. Each writes and
// commits first and only then brings the list up to date, row by row, so a
// database error leaves the list as it was.
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>

#include "AddNalogPrenos1.h"
#include "GroupEdit.h"
#include "ListModels.h"
#include "OrderEntry.h"
#include "OrdersTab.h"
#include "gui/Dialogs.h"
#include "pocetna1.h"

namespace {

// Frees the editor when the command ends, however it ends.
struct EditorScope {
  ~EditorScope() { AddNalogPrenos.reset(); }
};

int ChosenKindId(const OrdersTab& tab) {
  return tab.NalogVrste->currentIndex() < 0 ? 0 : static_cast<int>(tab.NalogVrste->currentData().toLongLong());
}

TNalozi RowOf(int64_t id, int broj, const registers::OrderFields& f) {
  const auto stored = [](const std::array<std::string, 3>& l) { return registers::PurposeText(l[0], l[1], l[2]); };
  return MakeOrderRow(id, f.iznos, f.valuta, broj, stored(f.platilac), stored(f.primalac), f.sifra.value_or(0),
                      f.datum);
}

}  // namespace

void TPocetna::CreateOrderEditor(int kindId) {
  AddNalogPrenos = std::make_unique<TAddNalogPrenos>(
      Upit,
      OrderEditorOptions{[this] { return BlankoNalog->isChecked(); },
                         [this] { return AutoKorekcijaRN->isChecked(); }},
      this);
  AddNalogPrenos->SetKind(kindId, Orders()->NalogVrste->currentText());
}

void TPocetna::BitBtn10Click() {
  OrdersTab& tab = *Orders();
  if (tab.KindPosition() < 0) return;  // no kind to enter an order of
  const int kindId = ChosenKindId(tab);
  EditorScope scope;
  CreateOrderEditor(kindId);
  TAddNalogPrenos& ed = *AddNalogPrenos;
  ed.valuta->setText(Valuta->text());
  ed.sifra->SetValue(registers::NewOrderCode(tab.KindPosition(), sifPlPrenos->text().toStdString(),
                                             sifPlUplata->text().toStdString()));
  if (ui::ExecModal(ed) != QDialog::Accepted) return;
  const registers::OrderFields f = ed.Fields();
  const int64_t id = registers::InsertOrder(Transakcije, kindId, f);
  OrdersModel& model = *tab.Model();
  model.AppendRow(RowOf(id, model.Count() + 1, f));
}

void TPocetna::BitBtn12Click() {
  OrdersTab& tab = *Orders();
  const int row = tab.CurrentRow();
  if (row < 0) return;
  OrdersModel& model = *tab.Model();
  const int64_t id = model.Row(row).id;
  EditorScope scope;
  CreateOrderEditor(ChosenKindId(tab));
  TAddNalogPrenos& ed = *AddNalogPrenos;
  ed.Fill(registers::LoadOrder(Transakcije, id));
  if (ui::ExecModal(ed) != QDialog::Accepted) return;
  const registers::OrderFields f = ed.Fields();
  registers::UpdateOrder(Transakcije, id, f);
  // The row keeps its number and its id.
  model.MutableRow(row) = RowOf(id, model.Row(row).broj, f);
  model.RowChanged(row);
}

void TPocetna::BitBtn11Click() {
  OrdersTab& tab = *Orders();
  const std::vector<int64_t> ids = tab.SelectedIds();
  if (ids.empty()) return;
  const std::vector<int> rows = tab.SelectedRows();
  if (ui::ShowMessage(this, ui::MsgType::Warning, QString::fromUtf8("Provera"),
                      QString::fromUtf8("Sigurno želite obrisati selektovane stavke?"),
                      ui::Yes | ui::No) != ui::Result::Yes)
    return;
  registers::SoftDeleteOrders(Transakcije, ids);
  tab.Model()->RemoveRows(rows);
}
