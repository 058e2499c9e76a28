/*
 * Builds the payment codes tab: a search field with a refresh button, a list over a
 * PaymentCodesModel and three command buttons, each forwarding to the owning TPocetna's handlers.
 * Load fills the list from the search text, and CurrentCode gives the code of the focused row.
 */
#include "PaymentCodesTab.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "ListQueries.h"
#include "RegisterListView.h"
#include "Widgets.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

PaymentCodesTab::PaymentCodesTab(TPocetna& owner, QWidget* parent) : QWidget(parent) {
  setObjectName("TabSifrePlacanja");
  FindSifPl = new QLineEdit(this);
  FindSifPl->setObjectName("FindSifPl");
  SpeedButton3 = RefreshButton("SpeedButton3", this);
  SearchFrame(this, "Unesite šifru ili deo opisa:", FindSifPl, SpeedButton3)->setObjectName("GroupBoxFilterSifre");

  model_ = new PaymentCodesModel(this);
  list_ = new TRegisterListView("ListaSifPl", model_,
                                "Evidencija šifri plaćanja ( INS-Novi unos, ENTER-Korekcija, DEL-Brisanje )",
                                false, true, false, this);
  BitBtn7 = CommandButton("BitBtn7", "Unos nove stavke", "document-new", QStyle::SP_FileIcon, this);
  BitBtn9 = CommandButton("BitBtn9", "Korekcija podataka", "document-edit", QStyle::SP_FileDialogDetailedView, this);
  BitBtn8 = CommandButton("BitBtn8", "Brisanje stavke", "edit-delete", QStyle::SP_TrashIcon, this);
  ListFrame(this, "Evidencija šifri plaćanja:", list_, {BitBtn7, BitBtn9, BitBtn8})->setObjectName("GroupBoxListaSifri");

  // The owner is not stored; the handlers capture it by pointer, so it must outlive the tab.
  TPocetna* w = &owner;
  // Every change of the filter reloads, whatever the automatic filtering says.
  connect(FindSifPl, &QLineEdit::textChanged, this, [w] { Guarded([w] { w->SpeedButton3Click(); }); });
  OnClick(SpeedButton3, w, &TPocetna::SpeedButton3Click);
  OnClick(BitBtn7, w, &TPocetna::BitBtn7Click);
  OnClick(BitBtn9, w, &TPocetna::BitBtn9Click);
  OnClick(BitBtn8, w, &TPocetna::BitBtn8Click);
  // The key handler's return value is passed back to the list.
  list_->onKeyDown = [w](int key, Qt::KeyboardModifiers m) { return w->ListaSifPlKeyDown(key, m); };
  list_->onDoubleClick = [w] { w->ListaSifPlDblClick(); };
}

QTableView* PaymentCodesTab::List() const { return list_; }

int PaymentCodesTab::CurrentRow() const { return list_->CurrentRow(); }

// Gives -1 when no row is current, otherwise the sifra of the current row.
int64_t PaymentCodesTab::CurrentCode() const {
  const int r = CurrentRow();
  return r < 0 ? -1 : model_->Row(r).sifra;
}

// Unlike the orders tab, no filter choice is needed, so a load always runs. The wait window covers
// both preparing the statement and filling the model.
void PaymentCodesTab::Load(db::Query& upit, int limit) {
  WaitWindowScope wait;
  PreparePaymentCodesQuery(upit, FindSifPl->text().toStdString(), limit);
  model_->Load(upit);
}
