// The commands of the clients and payment-codes tabs, and the orders
// commands that fill the client register, copy orders, remove repeated orders
// and keep templates. The database half is in registers/.
#include <QCheckBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <memory>

#include "AddFirme1.h"
#include "Clients.h"
#include "ClientsTab.h"
#include "CommandError.h"
#include "FindObj1.h"
#include "Opcije1.h"
#include "OrderCopies.h"
#include "OrdersTab.h"
#include "PaymentCodes.h"
#include "PaymentCodesTab.h"
#include "Templates.h"
#include "gui/Dialogs.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

// An editor made for one command into its global variable, freed (and the
// variable cleared) on every way out.
template <class Dialog>
class OneUse {
 public:
  OneUse(Dialog*& global, Dialog* dialog) : global_(global), dialog_(dialog) { global_ = dialog; }
  ~OneUse() { global_ = nullptr; }
  OneUse(const OneUse&) = delete;
  OneUse& operator=(const OneUse&) = delete;
  Dialog* operator->() const { return dialog_.get(); }
  Dialog& operator*() const { return *dialog_; }

 private:
  Dialog*& global_;
  std::unique_ptr<Dialog> dialog_;
};

bool AskDelete(QWidget* parent) {
  // True only for Yes; closing the box counts as No.
  return ui::ShowMessage(parent, ui::MsgType::Warning, U("Provera"),
                         U("Sigurno želite obrisati selektovanu stavku?"), ui::Yes | ui::No) ==
         ui::Result::Yes;
}

// Rows of the view's selection, sorted ascending.
std::vector<int> SelectedModelRows(const QTableView* list) {
  std::vector<int> rows;
  for (const QModelIndex& i : list->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

// ------------------------------------------------------------------ clients

void TPocetna::BitBtn1Click() {
  // The new client is written first and shown only after the insert returns. Its row number is the
  // count plus one, and the row shows the account chosen in the dialog.
  OneUse<TAddFirme> dlg(AddFirme, new TAddFirme(AutoKorekcijaRN->isChecked(), this));
  dlg->setWindowTitle(U("Unos novog komitenta"));
  if (dlg->exec() != QDialog::Accepted) return;
  const registers::ClientData c = dlg->Data();
  // The shared query is closed before each database call in this file.
  Upit.Close();
  const int64_t id = registers::InsertClient(Transakcije, c);
  ClientsModel* model = Clients()->Model();
  model->AppendRow({id, model->Count() + 1, c.naziv, c.adresa, c.mesto, c.ChosenAccount()});
}

void TPocetna::BitBtn3Click() {
  const int row = Clients()->CurrentRow();
  if (row < 0) return;
  ClientsModel* model = Clients()->Model();
  const ClientRow shown = model->Row(row);
  OneUse<TAddFirme> dlg(AddFirme, new TAddFirme(AutoKorekcijaRN->isChecked(), this));
  dlg->setWindowTitle(U("Korekcija podataka komitenta"));
  Upit.Close();
  // Name, address and place come from the shown row, but the accounts and the chosen one are read
  // from the database.
  const registers::StoredAccounts stored = registers::ReadClientAccounts(Transakcije, shown.id);
  dlg->SetData({shown.naziv, shown.adresa, shown.mesto, stored.accounts, stored.chosen});
  if (dlg->exec() != QDialog::Accepted) return;
  const registers::ClientData c = dlg->Data();
  registers::UpdateClient(Transakcije, shown.id, c);
  // The edited row keeps its id and its number; only the data cells change.
  model->SetRow(row, {shown.id, shown.broj, c.naziv, c.adresa, c.mesto, c.ChosenAccount()});
}

void TPocetna::BitBtn2Click() {
  const std::vector<int64_t> ids = Clients()->SelectedIds();
  if (ids.empty() || !AskDelete(this)) return;
  Upit.Close();
  registers::DeleteClients(Transakcije, ids);
  // The database deletes by the tab's ids, while the view rows to remove come from the list's
  // selection.
  Clients()->Model()->RemoveRows(SelectedModelRows(Clients()->List()));
}

// ------------------------------------------------------------ payment codes

void TPocetna::BitBtn7Click() {
  OneUse<TAddSifPl> dlg(AddSifPl, new TAddSifPl(this));
  dlg->setWindowTitle(U("Unos nove šifre plaćanja"));
  if (dlg->exec() != QDialog::Accepted) return;
  const std::string opis = dlg->opis->text().toStdString();
  Upit.Close();
  registers::InsertPaymentCode(Transakcije, dlg->Code(), opis);
  // The new row holds the dialog's code value, the description, and the code field's text as
  // typed.
  PaymentCodes()->Model()->AppendRow({dlg->Code(), opis, dlg->sifra->text().toStdString()});
}

void TPocetna::BitBtn9Click() {
  const int row = PaymentCodes()->CurrentRow();
  if (row < 0) return;
  PaymentCodesModel* model = PaymentCodes()->Model();
  const PaymentCodeRow shown = model->Row(row);
  OneUse<TAddSifPl> dlg(AddSifPl, new TAddSifPl(this));
  dlg->setWindowTitle(U("Korekcija podataka"));
  dlg->sifra->setText(U(model->Text(row, 0)));
  dlg->opis->setText(U(shown.opis));
  if (dlg->exec() != QDialog::Accepted) return;
  const std::string opis = dlg->opis->text().toStdString();
  Upit.Close();
  // Both the old code of the row and the dialog's code are passed, so an edit can change the code
  // itself.
  registers::UpdatePaymentCode(Transakcije, shown.sifra, dlg->Code(), opis);
  model->SetRow(row, {dlg->Code(), opis, dlg->sifra->text().toStdString()});
}

void TPocetna::BitBtn8Click() {
  const int row = PaymentCodes()->CurrentRow();
  // Deletes only the current row, not the whole selection.
  if (row < 0 || !AskDelete(this)) return;
  Upit.Close();
  registers::DeletePaymentCode(Transakcije, PaymentCodes()->Model()->Row(row).sifra);
  PaymentCodes()->Model()->RemoveRows({row});
}

// ------------------------------------------------------ clients from orders

void TPocetna::MenuItem13Click() {
  const std::vector<int64_t> ids = Orders()->SelectedIds();
  if (ids.empty()) return;
  WaitWindowScope wait;
  // Both shared queries are closed before the clients are copied, and the orders list is not
  // reloaded afterwards.
  Upit1.Close();
  Upit.Close();
  registers::CopyClientsFromOrders(Transakcije, ids, Orders()->KindPosition());
}

// ------------------------------------------------- copies and duplicates

void TPocetna::MenuItem28Click() { CopySelectedOrdersToPreparation(); }

void TPocetna::CopySelectedOrdersToPreparation() {
  const std::vector<int64_t> ids = Orders()->SelectedIds();
  const QString caption = U("Kopiranje naloga");
  if (ids.empty()) {
    ui::ShowMessage(this, ui::MsgType::Information, caption, U("Izaberite naloge za kopiranje."));
    return;
  }
  Upit.Close();
  int copied = 0;
  try {
    // On a command error the message states that no chosen order was copied. Only on success is
    // the list reloaded and the count shown.
    copied = registers::CopyOrdersToPreparation(Transakcije, ids);
  } catch (const registers::CommandError& e) {
    ui::ShowMessage(this, ui::MsgType::Error, caption,
                    U("Kopiranje nije završeno. Nijedan izabrani nalog nije kopiran.\r\n") + U(e.what()));
    return;
  }
  LoadOrdersList();
  UpdateSelectionSummary();
  ui::ShowMessage(this, ui::MsgType::Information, caption,
                  U("Uspešno kopirano naloga: %1").arg(copied));
}

void TPocetna::MenuItem40Click() {
  // Works on every order in the list, not just the selected ones; the list is reloaded afterwards
  // through SpeedButton4Click.
  const std::vector<int64_t> ids = Orders()->AllIds();
  if (ids.empty()) return;
  if (ui::ShowMessage(this, ui::MsgType::Warning, U("Upozorenje"),
                      U("Dupli nalozi biće uklonjeni samo iz trenutno prikazane liste. Najnoviji "
                        "nalog iz svake grupe ostaje sačuvan. Nastaviti?"),
                      ui::Yes | ui::No) != ui::Result::Yes)
    return;
  Upit.Close();
  registers::RemoveDuplicateOrders(Transakcije, ids);
  SpeedButton4Click();
}

// ---------------------------------------------------------------- templates

void TPocetna::MenuItem34Click() {}

void TPocetna::MenuItem38Click() {
  if (Orders()->SelectedIds().empty()) return;
  const auto name =
      ui::Dialogs().Input(this, U("Novi šablon"), U("Unesite naziv šablona (do 40 znakova):"), QString());
  if (!name) return;
  // Id 0 asks for a new template under the typed name.
  SaveSelectedOrdersToTemplate(0, name->toStdString());
}

namespace {

// The template chooser with its delete button, filled with the templates.
std::unique_ptr<TFindObj> TemplateChooser(TPocetna& w, const char* caption,
                                          const std::vector<registers::TemplateEntry>& templates) {
  // The delete button removes a template from the database at once, even if the chooser is then
  // cancelled. The lambda holds the window by reference, which is fine while the window outlives
  // the chooser.
  auto chooser = std::make_unique<TFindObj>(&w);
  chooser->setWindowTitle(U(caption));
  chooser->ShowTemplateDelete([&w](int64_t id) {
    w.Upit.Close();
    registers::DeleteTemplate(w.Transakcije, id);
  });
  chooser->ClearItems();
  for (const auto& t : templates) chooser->AddItem(U(t.naziv), t.id);
  return chooser;
}

}  // namespace

void TPocetna::MenuItem39Click() {
  if (Orders()->SelectedIds().empty()) return;
  Upit.Close();
  const auto templates = registers::TemplatesByName(Transakcije);
  if (templates.empty()) {
    ui::ShowMessage(this, ui::MsgType::Information, U("Šabloni"),
                    U("Još nema sačuvanih šablona. Najpre napravite novi."));
    return;
  }
  auto chooser = TemplateChooser(*this, "IZBOR ŠABLONA", templates);
  if (chooser->exec() != QDialog::Accepted || chooser->SelectedIndex() < 0) return;
  const int64_t id = chooser->SelectedKey();
  // An existing template is filled by id with an empty name, and keys below 1 are ignored.
  if (id >= 1) SaveSelectedOrdersToTemplate(static_cast<int>(id), std::string());
}

void TPocetna::SaveSelectedOrdersToTemplate(int templateId, const std::string& name) {
  const QString caption = U("Snimanje šablona");
  const std::vector<int64_t> ids = Orders()->SelectedIds();
  if (ids.empty()) {
    ui::ShowMessage(this, ui::MsgType::Information, caption, U("Izaberite naloge za snimanje u šablon."));
    return;
  }
  std::string trimmed;
  // Only a new template (id 0) needs a name: TemplateName checks it and yields the cleaned name.
  // For an existing template the name stays empty.
  if (templateId == 0) {
    const auto valid = registers::TemplateName(name);
    if (!valid) {
      ui::ShowMessage(this, ui::MsgType::Warning, caption, U("Naziv šablona mora imati od 1 do 40 znakova."));
      return;
    }
    trimmed = *valid;
  }
  Upit.Close();
  try {
    // The result text is shown only when the save succeeds; a command error shows its own message
    // instead.
    const auto saved = registers::SaveOrdersToTemplate(Transakcije, templateId, trimmed, ids);
    ui::ShowMessage(this, ui::MsgType::Information, caption, U(registers::TemplateSavedText(saved)));
  } catch (const registers::CommandError& e) {
    ui::ShowMessage(this, ui::MsgType::Error, caption,
                    U("Izabrani nalozi nisu dodati u šablon.\r\n") + U(e.what()));
  }
}

void TPocetna::BitBtn14Click() {
  Upit.Close();
  // All templates are offered here, and the chosen one is loaded into preparation before the
  // orders list is reloaded.
  auto chooser = TemplateChooser(*this, "PRETAGA ŠABLONA", registers::AllTemplates(Transakcije));
  if (chooser->exec() != QDialog::Accepted) return;
  Upit.Close();
  registers::LoadTemplate(Transakcije, chooser->SelectedKey());
  ui::ShowMessage(this, ui::MsgType::Information, U("Info"), U("Nalozi su kopirani u pripremu."));
  SpeedButton4Click();
}
