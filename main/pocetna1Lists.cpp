// The register lists of the main window: loaders, filters, keys and the
// orders list's menus, each a short call into its tab.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "ClientsTab.h"
#include "DatePicker.h"
#include "OrderControls.h"
#include "OrdersTab.h"
#include "PaymentCodesTab.h"
#include "pocetna1.h"

// The kind last chosen while auto-filter was on (kept in rememberedKind_ by NalogVrsteChange) is
// handed to the tab, so reloading the kinds can put that kind back.
void TPocetna::LoadOrderKinds() { orders_->LoadKinds(Upit, rememberedKind_); }

void TPocetna::LoadOrderStatuses() {
  // The two option choosers' positions are read before the refill so they can be put back
  // afterwards.
  const int print = OpcijeOnPrintStatus->currentIndex();
  const int exportPos = OpcijeOnExportStatus->currentIndex();
  LoadIdNameChoices(Upit, "select * from statusi", {NalogStatus, OpcijeOnPrintStatus, OpcijeOnExportStatus});
  FitChoiceToItems(NalogStatus);
  // The blockers keep the three choosers silent until the function returns, so setting their
  // positions below fires no change handlers.
  const QSignalBlocker b1(NalogStatus), b2(OpcijeOnPrintStatus), b3(OpcijeOnExportStatus);
  // All three choosers are filled by the one call above, so the main chooser's count bounds every
  // restored position.
  const int n = NalogStatus->count();
  // A saved position is kept only while it still fits the new list. For example, 3 stays 3 when
  // there are 5 statuses, falls back to 0 when there are 2, and becomes -1 when there are none.
  OpcijeOnPrintStatus->setCurrentIndex(print >= 0 && print < n ? print : (n ? 0 : -1));
  OpcijeOnExportStatus->setCurrentIndex(exportPos >= 0 && exportPos < n ? exportPos : (n ? 0 : -1));
  // After a reload the main status chooser starts with no status chosen.
  NalogStatus->setCurrentIndex(-1);
}

void TPocetna::LoadClientsList() { clients_->Load(Upit, Limit->value()); }
void TPocetna::LoadPaymentCodesList() { paymentCodes_->Load(Upit, Limit->value()); }
void TPocetna::LoadOrdersList() { orders_->Load(Upit, Limit->value()); }
void TPocetna::UpdateSelectionSummary() { orders_->UpdateSelectionSummary(); }

// The controls are set with a selection count of 0. With auto-filter off, the list and
// rememberedKind_ stay as they were until the list is loaded by hand (SpeedButton4Click).
void TPocetna::NalogVrsteChange() {
  const int k = orders_->KindPosition();
  orders_->ApplyControlStates(OrderControls(k, orders_->StatusPosition(), 0));
  if (AutoFil->isChecked()) {
    rememberedKind_ = k;
    LoadOrdersList();
    UpdateSelectionSummary();
  }
}

// The date rule changed, so this goes through the kind handler: with auto-filter on, the list
// reloads under the new rule.
void TPocetna::BezDatumaChange() {
  DatumDo->setEnabled(!BezDatuma->isChecked());
  DatumOd->setEnabled(!BezDatuma->isChecked());
  NalogVrsteChange();
}

// The clients list reloads on each change of its search field only while auto-filter is checked.
void TPocetna::FindPlatiocaChange() {
  if (AutoFil->isChecked()) SpeedButton2Click();
}
void TPocetna::SpeedButton2Click() { LoadClientsList(); }
void TPocetna::SpeedButton3Click() { LoadPaymentCodesList(); }
void TPocetna::SpeedButton4Click() {
  // The list loads first, so the summary counts the new rows.
  LoadOrdersList();
  UpdateSelectionSummary();
}

void TPocetna::ListaNalogPrenosClick() { UpdateSelectionSummary(); }
void TPocetna::ListaNalogPrenosKeyUp() { UpdateSelectionSummary(); }
void TPocetna::ListaNalogPrenosMouseUp() { UpdateSelectionSummary(); }
// Double click runs the edit command, and only while its button is enabled.
void TPocetna::ListaNalogPrenosDblClick() { RunIfOffered(orders_->BitBtn12, &TPocetna::BitBtn12Click); }
void TPocetna::ListaNalogPrenosColumnClick(int column) { orders_->ColumnClick(column); }

// A list's key or double click starts a command only where its button is
// enabled: "U banci" disables new, edit and delete, and so do their keys.
void TPocetna::RunIfOffered(const QAbstractButton* button, void (TPocetna::*command)()) {
  // The command is called through the member pointer on this window, so any handler with the same
  // signature can be passed.
  if (button->isEnabled()) (this->*command)();
}

// Enter, Insert and Delete whatever modifiers are held; A only with Alt.
bool TPocetna::ListaNalogPrenosKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // The return value tells the caller whether the key was consumed. Enter, Insert and Delete count
  // as consumed even when their button is disabled and nothing runs. Plain A is returned unhandled
  // so the list can use it.
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: RunIfOffered(orders_->BitBtn12, &TPocetna::BitBtn12Click); return true;
    case Qt::Key_Insert: RunIfOffered(orders_->BitBtn10, &TPocetna::BitBtn10Click); return true;
    case Qt::Key_Delete: RunIfOffered(orders_->BitBtn11, &TPocetna::BitBtn11Click); return true;
    case Qt::Key_A:
      if (!(modifiers & Qt::AltModifier)) return false;
      orders_->SelectAll(true);
      return true;
    default: return false;
  }
}

// The clients list uses the same keys: Enter edits, Insert adds and Delete removes, while Alt+A
// selects every row through the tab.
bool TPocetna::ListaPlatiocaKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: RunIfOffered(clients_->BitBtn3, &TPocetna::BitBtn3Click); return true;
    case Qt::Key_Insert: RunIfOffered(clients_->BitBtn1, &TPocetna::BitBtn1Click); return true;
    case Qt::Key_Delete: RunIfOffered(clients_->BitBtn2, &TPocetna::BitBtn2Click); return true;
    case Qt::Key_A:
      if (!(modifiers & Qt::AltModifier)) return false;
      clients_->SelectAll();
      return true;
    default: return false;
  }
}
void TPocetna::ListaPlatiocaDblClick() { RunIfOffered(clients_->BitBtn3, &TPocetna::BitBtn3Click); }

// Modifiers are ignored here, and with no case for A, any A goes back unhandled.
bool TPocetna::ListaSifPlKeyDown(int key, Qt::KeyboardModifiers) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: RunIfOffered(paymentCodes_->BitBtn9, &TPocetna::BitBtn9Click); return true;
    case Qt::Key_Insert: RunIfOffered(paymentCodes_->BitBtn7, &TPocetna::BitBtn7Click); return true;
    case Qt::Key_Delete: RunIfOffered(paymentCodes_->BitBtn8, &TPocetna::BitBtn8Click); return true;
    default: return false;
  }
}
void TPocetna::ListaSifPlDblClick() { RunIfOffered(paymentCodes_->BitBtn9, &TPocetna::BitBtn9Click); }

// Runs before the orders popup opens. Unlike a kind change, it passes the real number of selected
// orders, so the items can depend on the selection.
void TPocetna::PopupMenu1Popup() {
  orders_->ApplyPopupStates(
      OrderControls(orders_->KindPosition(), orders_->StatusPosition(), orders_->SelectedCount()));
}

void TPocetna::MenuItem9Click() {
  // Clears the selection, then recounts so the summary shows none selected.
  orders_->SelectAll(false);
  UpdateSelectionSummary();
}
