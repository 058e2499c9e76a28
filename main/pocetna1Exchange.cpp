// The menu commands of the e-banking export, the Excel import, the .xls
// list and the envelope list; the work itself is in export/ and exchange/.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTableView>
#include <functional>

#include "DataStore.h"
#include "EnvelopeList.h"
#include "ExcelImport.h"
#include "Export.Nalozi.h"
#include "OrdersTab.h"
#include "SelectedIds.h"
#include "XlsExport.h"
#include "gui/Dialogs.h"
#include "os/Clock.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

// Closes the shared query on every path out of a command.
struct UpitClosed {
  db::Query& q;
  ~UpitClosed() { q.Close(); }
};

// The main window's save dialog of the .xls and .dat lists: the name as the
// dialog gives it, an existing file replaced without a question.
std::optional<QString> SaveDialog1(QWidget* parent, const char* filter) {
  ui::FileDialogSpec spec;
  spec.title = U("Sačuvaj u");
  spec.filter = U(filter);
  spec.confirmOverwrite = false;
  return ui::Dialogs().SaveFileName(parent, spec);
}

// An import command after its file was chosen: the safety backup, the
// import, the reload of the tab's list and the report.
void RunImport(TPocetna& w, const std::function<int32_t()>& import, const std::function<void()>& reload) {
  // Stays -1 until the import returns, so the catch can tell a failed import from a failed reload.
  // For example, if the import returns 12 and the reload throws, the box is a Warning saying the
  // data was imported. If the backup throws first, the box is an Error saying nothing was
  // imported.
  int32_t count = -1;
  QString box;
  ui::MsgType type = ui::MsgType::Information;
  {
    WaitWindowScope wait;
    try {
      // The backup is made and recorded as the last backup before the import runs, so a failure
      // anywhere up to here leaves the database untouched.
      w.Upit.Close();
      DataStore::CheckBackupFolder(DataStore::GetBackupDir(), "pre-uvoza");
      const std::string backup = DataStore::MakeBackupFileName(DataStore::GetBackupDir(), "pre-uvoza");
      DataStore::BackupDatabase(w.Konekcija.DatabaseName, backup);
      w.RecordLastBackup(backup);
      count = import();
      reload();
      box = U("Uspešno uvezenih redova: ") + QString::number(count);
    } catch (const std::exception& e) {
      if (count >= 0) {
        type = ui::MsgType::Warning;
        box = U("Podaci su uvezeni, ali lista nije osvežena: ") + U(e.what());
      } else {
        type = ui::MsgType::Error;
        box = U(e.what()) + U("\r\nUvoz nije izvršen. Ispravite fajl i pokušajte ponovo.");
      }
    }
  }
  // The box comes after the wait window is gone, which would stand over it.
  ui::ShowMessage(&w, type, U("Excel uvoz"), box, ui::Ok);
}

std::optional<QString> AskWorkbook(QWidget* parent) {
  ui::FileDialogSpec spec;
  spec.filter = U("Excel (*.xls *.xlsx)");
  return ui::Dialogs().OpenFileName(parent, spec);
}

}  // namespace

// ------------------------------------------------------------- e-banking

void TPocetna::MenuItem44Click(int format) {
  // Only these two formats are saved as XML; every other format gets a .txt name and filter.
  const bool xml = format == ExportNalozi::kOfficeBankingXml || format == ExportNalozi::kRaiffeisenXml;
  // The format's menu item is numbered 44 + format, so format 3 is item 47. Its text starts the
  // proposed file name; without an item the name begins with "_".
  const QAction* item = Orders()->MenuItem(44 + format);
  std::string stamp = dt::FormatStamp(os::Now());  // yyyymmdd-hhnnss
  // The stamp's '-' becomes '_', so the proposed name is the item text, '_', the date digits, '_',
  // then the time digits.
  for (char& c : stamp)
    if (c == '-') c = '_';
  ui::FileDialogSpec spec;
  spec.title = U("Izvoz naloga");
  spec.filter = xml ? U("XML (*.xml)") : U("TXT (*.txt)");
  spec.defaultSuffix = xml ? "xml" : "txt";
  spec.fileName = (item ? item->text() : QString()) + "_" + U(stamp);
  const auto file = ui::Dialogs().SaveFileName(this, spec);
  if (file) ExportSelectedOrders(file->toStdString(), format);
}

void TPocetna::ExportSelectedOrders(const std::string& fileName, int format) {
  const std::vector<int64_t> ids = Orders()->SelectedIds();
  // An empty selection is reported and nothing is queried or written.
  if (ids.empty()) {
    ui::ShowMessage(this, ui::MsgType::Information, U("Info"), U("Niste selektovali nijedan nalog za export."),
                    ui::Ok);
    return;
  }
  Upit.Close();
  Upit.SQL.Clear();
  Upit.SQL.Add("select * from nalozi");
  Upit.SQL.Add("where id in (" + registers::SelectedIdsText(ids) + ")");
  // Selected orders marked deleted are left out of the export, and the rest go out in id order.
  Upit.SQL.Add("and obrisan = false");
  Upit.SQL.Add("order by id");
  Upit.Open();
  // A validation failure is shown as a warning and any other failure as an error. Upit is closed
  // on all three paths out.
  try {
    ExportNalozi::ExportOrders(Upit, fileName, format, "");
  } catch (const ExportNalozi::EExportValidation& e) {
    Upit.Close();
    ui::ShowMessage(this, ui::MsgType::Warning, U("Provera naloga za izvoz"), U(e.what()), ui::Ok);
    return;
  } catch (const std::exception& e) {
    Upit.Close();
    ui::ShowMessage(this, ui::MsgType::Error, U("Izvoz nije završen"), U(e.what()), ui::Ok);
    return;
  }
  Upit.Close();
  ui::ShowMessage(this, ui::MsgType::Information, U("Info"), U("Export naloga je završen."), ui::Ok);
}

// ------------------------------------------------------------------ import

void TPocetna::MenuItem7Click() {
  // With no kind chosen on the orders tab, no file is asked for.
  if (Orders()->KindPosition() < 0) return;
  const auto file = AskWorkbook(this);
  if (!file) return;
  // The kind id is read now, before the import runs. The lambdas capture file and kindId by
  // reference, which is valid because RunImport calls them before returning.
  const int32_t kindId = static_cast<int32_t>(Orders()->NalogVrste->currentData().toLongLong());
  RunImport(
      *this,
      [&] {
        return ExcelImport::ImportOrdersFromExcel(Konekcija, Transakcije, file->toStdString(), kindId,
                                                  AutoKorekcijaRN->isChecked(), BlankoNalog->isChecked());
      },
      [&] { LoadOrdersList(); });
}

void TPocetna::BitBtn4Click() {
  const auto file = AskWorkbook(this);
  if (!file) return;
  RunImport(
      *this,
      [&] {
        return ExcelImport::ImportClientsFromExcel(Konekcija, Transakcije, file->toStdString(),
                                                   AutoKorekcijaRN->isChecked());
      },
      [&] { LoadClientsList(); });
}

// ---------------------------------------------------------------- .xls list

void TPocetna::MenuItem16Click() {
  // Both the typed dates and the prepared list query must succeed, and the Limit spin box bounds
  // the list, before anything is opened.
  if (!Orders()->TakeTypedDates() || !Orders()->PrepareListQuery(Upit, Limit->value())) return;
  // Built before Open, so Upit is closed on return even when the save dialog is cancelled.
  const UpitClosed closed{Upit};
  Upit.Open();
  const auto file = SaveDialog1(this, "Excel file (.xls) (*.xls)");
  if (file) XlsExport::WriteOrdersXls(Upit, file->toStdString(), "Upit");
}

// Both menu items run the same .xls list command.
void TPocetna::MenuItem41Click() { MenuItem16Click(); }
void TPocetna::MenuItem42Click() { MenuItem16Click(); }

// ----------------------------------------------------------- envelope list

void TPocetna::MenuItem35Click() {}
void TPocetna::MenuItem36Click() { ExportEnvelopeAddresses(); }

void TPocetna::MenuItem37Click() {
  Orders()->SelectAll(false);
  UpdateSelectionSummary();
  ExportEnvelopeAddresses();
}

void TPocetna::ExportEnvelopeAddresses() {
  const std::vector<int64_t> ids = Orders()->SelectedIds();
  // An empty selection returns silently, unlike the e-banking export, which shows a message.
  if (ids.empty()) return;
  const auto file = SaveDialog1(this, "Data file (.dat) (*.dat)");
  if (!file) return;
  QWidget* list = Orders()->List();
  // Repainting of the orders list is off while the addresses are written. The Repaint guard turns
  // it back on at every exit, including an exception.
  list->setUpdatesEnabled(false);
  struct Repaint {
    QWidget* w;
    ~Repaint() { w->setUpdatesEnabled(true); }
  } repaint{list};
  // The first entry of the payer/recipient option passes true; any other entry passes false.
  EnvelopeList::ExportEnvelopeAddresses(Upit, ids, OpcijePlatilacPrimalac->currentIndex() == 0,
                                        file->toStdString());
}
