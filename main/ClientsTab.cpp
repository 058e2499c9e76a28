/*
 * Builds the clients tab: a filter line with a refresh button above a list backed by ClientsModel,
 * and four command buttons. Every action, whether a filter change, a click, a key or a double
 * click, is forwarded to the owning TPocetna, which does the work. The tab itself only loads the
 * model and maps list rows to client ids.
 */
#include "ClientsTab.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "ListQueries.h"
#include "RegisterListView.h"
#include "Widgets.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

// owner is captured by pointer in the handlers below, so it must outlive this tab.
ClientsTab::ClientsTab(TPocetna& owner, QWidget* parent) : QWidget(parent) {
  setObjectName("TabKomitenti");
  FindPlatioca = new QLineEdit(this);
  FindPlatioca->setObjectName("FindPlatioca");
  SpeedButton2 = RefreshButton("SpeedButton2", this);
  SearchFrame(this, "Unesite deo naziva,adrese,mesta ili broja računa:", FindPlatioca, SpeedButton2)
      ->setObjectName("GroupBoxFilterKomitenti");

  model_ = new ClientsModel(this);
  list_ = new TRegisterListView("ListaPlatioca", model_,
                                "Evidencija komintenata ( INS-Novi unos, ENTER-Korekcija, DEL-Brisanje )", true,
                                true, false, this);
  BitBtn1 = CommandButton("BitBtn1", "Unos nove stavke", "document-new", QStyle::SP_FileIcon, this);
  BitBtn3 = CommandButton("BitBtn3", "Korekcija podataka", "document-edit", QStyle::SP_FileDialogDetailedView, this);
  BitBtn2 = CommandButton("BitBtn2", "Brisanje stavke", "edit-delete", QStyle::SP_TrashIcon, this);
  BitBtn4 = CommandButton("BitBtn4", "Ubacivanje podataka iz Excel fajla", "x-office-spreadsheet",
                          QStyle::SP_DialogOpenButton, this);
  ListFrame(this, "Evidencija komintenata: ", list_, {BitBtn1, BitBtn3, BitBtn2, BitBtn4})
      ->setObjectName("GroupBoxListaKomitenata");

  TPocetna* w = &owner;
  // The owner is called on every change of the filter text, including changes made by the program.
  connect(FindPlatioca, &QLineEdit::textChanged, this, [w] { Guarded([w] { w->FindPlatiocaChange(); }); });
  OnClick(SpeedButton2, w, &TPocetna::SpeedButton2Click);
  OnClick(BitBtn1, w, &TPocetna::BitBtn1Click);
  OnClick(BitBtn3, w, &TPocetna::BitBtn3Click);
  OnClick(BitBtn2, w, &TPocetna::BitBtn2Click);
  OnClick(BitBtn4, w, &TPocetna::BitBtn4Click);
  list_->onKeyDown = [w](int key, Qt::KeyboardModifiers m) { return w->ListaPlatiocaKeyDown(key, m); };
  list_->onDoubleClick = [w] { w->ListaPlatiocaDblClick(); };
}

QTableView* ClientsTab::List() const { return list_; }

int ClientsTab::CurrentRow() const { return list_->CurrentRow(); }

int64_t ClientsTab::CurrentId() const {
  const int r = CurrentRow();
  // With no current row the result is -1, and no model lookup is made.
  return r < 0 ? -1 : model_->Row(r).id;
}

std::vector<int64_t> ClientsTab::SelectedIds() const {
  std::vector<int64_t> ids;
  // The ids come in the order SelectedRows gives them.
  for (int r : list_->SelectedRows()) ids.push_back(model_->Row(r).id);
  return ids;
}

void ClientsTab::Load(db::Query& upit, int limit) {
  WaitWindowScope wait;
  // The filter text and the limit shape the query, and the model then reads its rows, both while
  // the wait window is shown.
  PrepareClientsQuery(upit, FindPlatioca->text().toStdString(), limit);
  model_->Load(upit);
}

void ClientsTab::SelectAll() {
  WaitWindowScope wait;
  list_->selectAll();
  list_->setFocus();
}
