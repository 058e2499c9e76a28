// Helper of the CUPS end-to-end print test (cups_print.sh): the print
// command's paths on three orders in a database in <dir>, to a queue of the
// private scheduler. Every message box is written to stdout as
// "MESSAGE <caption>: <text>" and answered OK; a status after printing sets
// id_statusa of the orders in the database.
//   print_tool text <queue> <dir> <copies>     third kind, laser printer: the
//                                              plain-text path
//   print_tool matrix <queue> <dir> <copies>   transfer orders, dot-matrix
//   print_tool laser <queue> <dir> <list>...   transfer orders, laser: the
//                                              preview gets each page list in
//                                              turn and its print button; the
//                                              lists used up, it is closed
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "Money.h"
#include "PrintCommand.h"
#include "TestSupport.h"
#include "gui/Dialogs.h"
#include "os/Files.h"
#include "printer/RawPrinter.h"
#include "printpreview1.h"

namespace {

class StdoutDialogs : public ui::DialogProvider {
 public:
  ui::Result Message(QWidget*, ui::MsgType, const QString& caption, const QString& text, int) override {
    std::printf("MESSAGE %s: %s\n", caption.toStdString().c_str(),
                QString(text).replace("\r\n", " ").toStdString().c_str());
    std::fflush(stdout);
    return ui::Result::Ok;
  }
  std::optional<QString> Input(QWidget*, const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> OpenFileName(QWidget*, const ui::FileDialogSpec&) override { return std::nullopt; }
  std::optional<QString> SaveFileName(QWidget*, const ui::FileDialogSpec&) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override {
    return std::nullopt;
  }
};

int Run(const std::string& mode, const std::string& queue, const std::string& dir,
        const std::vector<std::string>& args) {
  os::SetProgramDir(dir);
  for (const char* t : {"nalog_prenos.lrf", "nalog_uplata.lrf"})
    os::WriteFile(dir + t, os::ReadFile(std::string(DUVADIZ_OUT_DIR) + t));
  testing_support::CreateDatabase(dir + "baza.db");
  testing_support::OpenDb db(dir + "baza.db");
  const int kind = mode == "text" ? 2 : 0;
  for (int id = 1; id <= 3; ++id) {
    const std::string n = std::to_string(id);
    db.exec("INSERT INTO nalozi (id, id_vrste, platilac, primalac, opis, valuta, iznos, sif_pl, rn_pl, rn_pr, "
            "mod_1, mod_2, poz_2, mesto, datum, d_valute, hitno, id_statusa) VALUES (" + n + ", " +
            std::to_string(kind + 1) + ", 'Platilac " + n + "\r\nUlica " + n + "\r\nMesto" + n +
            "', 'Primalac " + n + "\r\nBulevar 1\r\n11000 Beograd', 'Svrha " + n + "\r\nDrugi red\r\nTreci red', "
            "'RSD', " + std::to_string(id * 100) + ".5, 289, '160-0000000123456-12', "
            "'123-0000000001234-76', 0, 97, '51-1234567', 'Beograd', 2461104.5, 2461105.5, 0, 1)");
  }
  db.tr.CommitRetaining();
  db::Query upit(db.tr);

  TPrintSettings s;
  s.kind = kind;
  s.printerType = mode == "matrix" ? 0 : 1;
  s.printerName = queue;
  const auto& printers = printer::Printer().Printers();
  s.printerPosition = -1;
  for (size_t i = 0; i < printers.size(); ++i)
    if (printers[i] == queue) s.printerPosition = static_cast<int>(i);
  s.onPrintStatus = 1;
  s.onPrintStatusName = "U banci";
  s.laser = {.paperPosition = 9, .orientation = 1, .layout = 0, .marginTop = 0, .marginLeft = 0, .cutLine = true};
  s.programDir = dir;

  TPrintHooks hooks;
  hooks.setStatus = [&db](int position) {
    db.exec("UPDATE nalozi SET id_statusa = " + std::to_string(position + 1));
    db.tr.CommitRetaining();
    return true;
  };
  hooks.printTextLines = [&queue](const std::vector<std::string>& lines) { PrintTextDocument(queue, lines); };
  hooks.reportGetValue = [&upit](const std::string& name, report::TValue& v) { laser::GetValue(upit, name, v); };
  hooks.reportBeginBand = [&upit, &s](report::TBand& b) {
    laser::TLaserOptions o = s.laser;
    o.kind = s.kind;
    laser::BeginBand(b, upit, o);
  };
  ui::SetModalRunner([&args](QDialog& d) {
    auto* p = qobject_cast<TPrintPreview*>(&d);
    if (!p) return int(QDialog::Rejected);
    for (const std::string& list : args) {
      p->PageNumber->setText(QString::fromStdString(list));
      p->bip->click();
      if (p->result() == QDialog::Accepted) return int(QDialog::Accepted);
    }
    return int(QDialog::Rejected);
  });
  int copies = 1;
  if (mode != "laser") copies = args.empty() ? 1 : std::stoi(args[0]);
  try {
    RunPrintSelectedOrders(nullptr, upit, {1, 2, 3}, copies, s, hooks);
  } catch (const std::exception& e) {
    std::printf("ERROR %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  StdoutDialogs dialogs;
  ui::SetDialogs(&dialogs);
  SetNumberSeparators({".", ","});
  if (argc < 4) {
    std::fprintf(stderr, "usage: print_tool text|matrix <queue> <dir> <copies> | laser <queue> <dir> <list>...\n");
    return 2;
  }
  const int rc = Run(argv[1], argv[2], os::IncludeTrailingDelimiter(argv[3]),
                     std::vector<std::string>(argv + 4, argv + argc));
  ui::SetDialogs(nullptr);
  return rc;
}
