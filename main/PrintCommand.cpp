#include "PrintCommand.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>

#include "IpsQr.h"
#include "Display.h"
#include "Money.h"
#include "TextPrint.h"
#include "gui/Dialogs.h"
#include "os/Files.h"
#include "printpreview1.h"
#include "SelectedIds.h"

namespace {

std::string& PdfOutput() {
  static std::string path;
  return path;
}

int& TextDocuments() {
  static int n = 0;
  return n;
}

// A printer Qt can reach by that name.
bool PrinterReachable(const std::string& name) {
  return !name.empty() && !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

void ApplyStatusAfterPrinting(const TPrintSettings& s, const TPrintHooks& hooks, bool message) {
  if (s.onPrintStatus <= 0) return;
  if (!hooks.setStatus || !hooks.setStatus(s.onPrintStatus)) return;
  if (hooks.removeSelectedRows) hooks.removeSelectedRows();
  if (message)
    ui::ShowMessage(nullptr, ui::MsgType::Information, "Info",
                    QString::fromUtf8("Nalozi su promenili status u \"") +
                        QString::fromStdString(s.onPrintStatusName) + "\"");
}

}  // namespace

void SetPrintPdfOutput(const std::string& path) {
  PdfOutput() = path;
  TextDocuments() = 0;
}

QString NoPrinterText(const std::string& printerName) {
  if (printerName.empty())
    return QString::fromUtf8(
        "Nijedan štampač nije dostupan. Instalirajte štampač i izaberite ga u opcijama štampe.");
  return QString::fromUtf8("Štampač \"") + QString::fromStdString(printerName) +
         QString::fromUtf8("\" nije dostupan. Proverite da li je uključen ili izaberite drugi u "
                           "opcijama štampe.");
}

QString IpsQrRefusalText(int64_t id, const std::string& message) {
  return "Nalog broj " + QString::number(id) + ": " + QString::fromStdString(message) + "\r\n" +
         QString::fromUtf8("Ispravite podatke ili isključite IPS QR u opcijama štampe.");
}

QString TextPrintFontFamily() {
  if (QFontDatabase::families().contains("Lucida Console")) return "Lucida Console";
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

void PrintTextDocument(const std::string& printerName, const std::vector<std::string>& lines) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName("DUVADIZ UDU");
  printer.setFullPage(true);
  if (!PdfOutput().empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    const std::string base = PdfOutput();
    const std::string stem = base.size() > 4 ? base.substr(0, base.size() - 4) : base;
    printer.setOutputFileName(QString::fromStdString(stem + "-" + std::to_string(++TextDocuments()) + ".pdf"));
  } else {
    if (!PrinterReachable(printerName)) throw std::runtime_error(NoPrinterText(printerName).toStdString());
    printer.setPrinterName(QString::fromStdString(printerName));
  }
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error(NoPrinterText(printerName).toStdString());
  QFont font(TextPrintFontFamily());
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(11);
  font.setBold(true);
  painter.setFont(QFont(font, &printer));
  painter.setPen(Qt::black);
  const QFontMetrics fm(painter.font(), &printer);
  const int h = std::abs(fm.height());
  int y = h - 40;
  for (const auto& line : lines) {
    painter.drawText(200, y + fm.ascent(), QString::fromStdString(line));
    y += h + 7;
  }
  painter.end();  // also after a failed drawing: the document ends here
}

bool RunLaserSteps(QWidget* parent, db::Query& upit, int copies, const TPrintSettings& s,
                   const TPrintHooks& hooks) {
  const bool toPdf = !PdfOutput().empty();
  // 1. The chosen printer; none there ends the print with a message.
  if (!toPdf && !PrinterReachable(s.printerName)) {
    ui::ShowMessage(parent, ui::MsgType::Warning, QString::fromUtf8("Štampa"), NoPrinterText(s.printerName));
    return false;
  }
  // 2 to 8. Template and page set-up.
  report::TReport r;
  laser::TLaserOptions o = s.laser;
  o.kind = s.kind;
  o.printerType = s.printerType;
  laser::LoadLaserReport(r, s.programDir, o);
  r.SetDataset(&upit);
  r.OnGetValue = hooks.reportGetValue;
  r.OnBeginBand = hooks.reportBeginBand;
  r.FormatMoney = [](int64_t cents) { return FormatAmount(CentsToCurrency(cents)); };
  // 9. Prepare (the QR pictures drawn ahead on every core).
  laser::PrepareQrPictures(upit, o);
  if (!r.PrepareReport()) return false;
  // 10, 11. Preview with the page list and copies.
  TPrintPreview preview(parent);
  r.title = "Rorizer";
  preview.PageNumber->setText("1-" + QString::number(r.PreparedPageCount()));
  preview.Copies->setValue(copies);
  if (!r.PrepareReport()) return false;
  preview.frPreview1->SetReport(&r);
  if (ui::ExecModal(preview) != QDialog::Accepted) return false;
  // 12. Print the chosen pages and copies.
  if (!r.PrepareReport()) return false;
  report::PrintPrepared(r, s.printerName, PdfOutput(), preview.PageNumber->text().toStdString(),
                        preview.Copies->value());
  return true;
}

void RunPrintSelectedOrders(QWidget* parent, db::Query& upit, const std::vector<int64_t>& ids,
                            int copies, const TPrintSettings& s, const TPrintHooks& hooks) {
  upit.Close();
  upit.SQL.Clear();
  upit.SQL.Add("select * from nalozi S where id in (" + registers::SelectedIdsText(ids) + ")");
  upit.Open();
  struct CloseAtEnd {
    db::Query& q;
    ~CloseAtEnd() { q.Close(); }
  } closeAtEnd{upit};

  if (s.kind == 2 && s.printerType != 0) {
    std::vector<std::string> lines;
    for (upit.First(); !upit.Eof(); upit.Next())
      for (auto& l : textprint::OrderTextLines(upit)) lines.push_back(std::move(l));
    os::WriteFile(os::ProgramDir() + "rorizer.txt", textprint::TextFileBytes(lines));
    for (int c = 0; c < copies; ++c)
      if (hooks.printTextLines) hooks.printTextLines(lines);
    return;
  }
  if (s.printerType == 0) {
    printSiv::PrintOrdersMatrix(upit, copies, s.kind, s.printerName, s.printerPosition, s.letters);
    ApplyStatusAfterPrinting(s, hooks, true);
    return;
  }
  if (s.printerType != 1) return;
  if (s.laser.ipsQr && (s.kind == 0 || s.kind == 1)) {
    for (upit.First(); !upit.Eof(); upit.Next()) {
      try {
        if (s.kind == 0) IpsQr::BuildIpsQrPayloadPrenos(upit);
        else IpsQr::BuildIpsQrPayloadUplata(upit);
      } catch (const IpsQr::EIpsQr& e) {
        ui::ShowMessage(parent, ui::MsgType::Warning, "NBS IPS QR",
                        IpsQrRefusalText(upit.FieldByName("id").AsInteger(), e.what()));
        return;
      }
    }
    upit.First();
  }
  if (RunLaserSteps(parent, upit, copies, s, hooks)) ApplyStatusAfterPrinting(s, hooks, false);
}
