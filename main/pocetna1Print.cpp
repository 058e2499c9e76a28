// The print command of the orders tab and the laser report's events.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

#include "LaserPrint.h"
#include "OrdersTab.h"
#include "PrintCommand.h"
#include "gui/Dialogs.h"
#include "os/Files.h"
#include "pocetna1.h"

namespace {

// The widgets are read on each call, so a band started while printing uses the panel's settings as
// they are at that moment.
laser::TLaserOptions LaserOptionsOf(const TPocetna& w, int kind) {
  laser::TLaserOptions o;
  o.kind = kind;
  o.paperPosition = w.PapirVel->currentIndex();
  o.orientation = w.PapirOrent->currentIndex();
  o.layout = w.PapirTip->currentIndex();
  o.marginTop = w.MariginaTop->value();
  o.marginLeft = w.MariginaLeft->value();
  o.cutLine = w.PrikazLinije->isChecked();
  o.ipsQr = w.StampajIpsQr->isChecked();
  o.printerType = w.StampacSivTip->currentIndex();
  return o;
}

}  // namespace

// The setter is returned by reference, so assigning to the result replaces it for every later
// print.
std::function<bool(TPocetna&, int)>& SelectedOrdersStatusSetter() {
  // The status change of the orders popup is not in this build yet: printed
  // orders keep their status until it is.
  static std::function<bool(TPocetna&, int)> setter = [](TPocetna&, int) { return false; };
  return setter;
}

void TPocetna::BitBtn13Click() {
  if (Orders()->SelectedCount() == 0) return;
  QApplication::processEvents();
  const QString copiesText = QString::number(BrKopijaSiv->value());
  // Without "BrKopijaNaloga" the spin box value is the copy count. With it, the user is asked,
  // starting from that value. For example, " 3 " prints 3 copies, while a cancel or "abc" prints
  // nothing.
  if (!BrKopijaNaloga->isChecked()) {
    PrintSelectedOrders(BrKopijaSiv->value());
    return;
  }
  const std::optional<QString> entered = ui::Dialogs().Input(
      this, "Provera", QString::fromUtf8("Molimo Vas da unesete broj kopija naloga:"), copiesText);
  if (!entered) return;
  bool ok = false;
  const int copies = entered->trimmed().toInt(&ok);
  if (!ok) return;
  PrintSelectedOrders(copies);
}

// The menu item runs the same checks and prompt as the button.
void TPocetna::MenuItem14Click() { BitBtn13Click(); }

void TPocetna::PrintSelectedOrders(int copies) {
  const int kind = Orders()->KindPosition();
  TPrintSettings s;
  s.kind = kind;
  s.printerType = StampacSivTip->currentIndex();
  s.printerPosition = StampacSiv->currentIndex();
  s.printerName = StampacSiv->currentText().toStdString();
  s.onPrintStatus = OpcijeOnPrintStatus->currentIndex();
  s.onPrintStatusName = OpcijeOnPrintStatus->currentText().toStdString();
  s.letters = {vrPismoMatricniLatinica->isChecked(), vrPismoMatricniCirilica->isChecked()};
  s.laser = LaserOptionsOf(*this, kind);
  s.programDir = os::ProgramDir();

  TPrintHooks hooks;
  // The print code sets statuses only through this hook. With the setter that returns false, no
  // status changes.
  hooks.setStatus = [this](int position) { return SelectedOrdersStatusSetter()(*this, position); };
  // Removing printed rows is followed by a recount, so the summary matches the shortened list.
  hooks.removeSelectedRows = [this] {
    Orders()->Model()->RemoveRows(Orders()->SelectedRows());
    UpdateSelectionSummary();
  };
  hooks.printTextLines = [this](const std::vector<std::string>& lines) { PrintTextLines(lines); };
  hooks.reportGetValue = [this](const std::string& name, report::TValue& v) { ReportGetValue(name, v); };
  hooks.reportBeginBand = [this](report::TBand& band) { ReportBeginBand(band); };
  // Only the ids selected when printing starts are printed.
  RunPrintSelectedOrders(this, Upit, Orders()->SelectedIds(), copies, s, hooks);
}

void TPocetna::PrintTextLines(const std::vector<std::string>& lines) {
  PrintTextDocument(StampacSiv->currentText().toStdString(), lines);
}

void TPocetna::ReportGetValue(const std::string& name, report::TValue& value) {
  laser::GetValue(Upit, name, value);
}

void TPocetna::ReportBeginBand(report::TBand& band) {
  // The laser options are built again for each band from the current kind and panel.
  laser::BeginBand(band, Upit, LaserOptionsOf(*this, Orders()->KindPosition()));
}

void TPocetna::ReportEndBand(report::TBand&) {}
