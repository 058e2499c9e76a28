/*
 * Runs the print command for the selected orders. RunPrintSelectedOrders reloads the orders by id
 * on the shared query, then picks a path by kind and printer type: plain-text lines handed to a
 * hook, dot-matrix jobs, or the laser report with preview (RunLaserSteps). PrintTextDocument lays
 * plain text on pages and uses FitTextPageFont to size the font so that a page of three orders
 * fits. Two file-wide statics, the PDF output path and a count of text documents, decide whether a
 * print goes to a file or a printer; SetPrintPdfOutput sets the path and restarts the count.
 */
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
#include "DataStore.h"
#include "Display.h"
#include "Money.h"
#include "TextPrint.h"
#include "gui/Dialogs.h"
#include "os/Files.h"
#include "printpreview1.h"
#include "SelectedIds.h"

namespace {

// A function-local static, so the path exists before its first use; an empty path sends the print
// to the printer.
std::string& PdfOutput() {
  static std::string path;
  return path;
}

// The number of text documents written as PDF since the path was last set; it numbers the files
// name-1.pdf, name-2.pdf and so on.
int& TextDocuments() {
  static int n = 0;
  return n;
}

// A printer Qt can reach by that name.
bool PrinterReachable(const std::string& name) {
  return !name.empty() && !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

// Works only for a positive status position. Rows are removed only when setStatus exists and
// returns true, so a failed status change leaves every row in the list and shows no message.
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

// A new path restarts the numbering, so its first text document is again number 1.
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

QString CopiesRefusalText() {
  return QString::fromUtf8("Broj kopija mora biti od %1 do %2. Ništa nije odštampano.")
      .arg(kMinCopies)
      .arg(kMaxCopies);
}

QString IpsQrRefusalText(int64_t id, const std::string& message) {
  return "Nalog broj " + QString::number(id) + ": " + QString::fromStdString(message) + "\r\n" +
         QString::fromUtf8("Ispravite podatke ili isključite IPS QR u opcijama štampe.");
}

QString TextPrintFontFamily() {
  if (QFontDatabase::families().contains("Lucida Console")) return "Lucida Console";
  // QFontInfo gives the family the system fixed font actually resolves to, not the name that was
  // asked for.
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

namespace {

QFont TextPrintFont(const QString& family, double pointSize, QPaintDevice* device) {
  QFont font(family);
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(pointSize);
  font.setBold(true);
  // Tying the font to the device makes its metrics come out in printer dots rather than screen
  // pixels.
  return QFont(font, device);
}

}  // namespace

TTextPageFont FitTextPageFont(const QString& family, QPaintDevice* device, int printableBottom) {
  TTextPageFont fit;
  // From 11 points down in quarter points; 4 points is the least we print.
  for (double size = 11; size >= 4; size -= 0.25) {
    fit.pointSize = size;
    fit.textHeight = std::abs(QFontMetrics(TextPrintFont(family, size, device), device).height());
    // The first size that fits is kept, so the result is the largest size that fits.
    if (fit.Bottom() <= printableBottom) break;
  }
  return fit;
}

void PrintTextDocument(const std::string& printerName, const std::vector<std::string>& lines) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName("DUVADIZ UDU");
  printer.setFullPage(true);
  if (!PdfOutput().empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    const std::string base = PdfOutput();
    // Drops the last four characters, which is the extension in a name like out.pdf, so the first
    // document becomes out-1.pdf. A path of four characters or fewer is kept whole.
    const std::string stem = base.size() > 4 ? base.substr(0, base.size() - 4) : base;
    printer.setOutputFileName(QString::fromStdString(stem + "-" + std::to_string(++TextDocuments()) + ".pdf"));
  } else {
    // An unreachable printer throws, carrying the same Serbian message the warnings use.
    if (!PrinterReachable(printerName)) throw std::runtime_error(NoPrinterText(printerName).toStdString());
    printer.setPrinterName(QString::fromStdString(printerName));
    // The paper the printer is set up for (Qt would take the locale's).
    const QPageSize defaultPaper = QPrinterInfo(printer).defaultPageSize();
    if (defaultPaper.isValid()) printer.setPageSize(defaultPaper);
  }
  // The paper less what the printer cannot reach at its bottom edge.
  const QPageLayout paper = printer.pageLayout();
  // Rebuilds the layout with the printer's minimum margins to find the lowest dot it can print.
  // With a full-page printer, that dot is counted from the paper's top edge.
  const int printableBottom =
      QPageLayout(paper.pageSize(), paper.orientation(), paper.minimumMargins(), paper.units())
          .paintRectPixels(printer.resolution())
          .bottom();
  const QString family = TextPrintFontFamily();
  const TTextPageFont fit = FitTextPageFont(family, &printer, printableBottom);
  QPainter painter;
  // Reports the failure of begin with the same printer message.
  if (!painter.begin(&printer)) throw std::runtime_error(NoPrinterText(printerName).toStdString());
  painter.setFont(TextPrintFont(family, fit.pointSize, &printer));
  painter.setPen(Qt::black);
  const QFontMetrics fm(painter.font(), &printer);
  int y = fit.FirstTop();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && i % kTextLinesPerPage == 0) {
      // Three orders fill a page; the next three start at the same places.
      printer.newPage();
      y = fit.FirstTop();
    }
    // y is the top of the line; adding the ascent gives the baseline that drawText needs.
    painter.drawText(200, y + fm.ascent(), QString::fromStdString(lines[i]));
    y += fit.Step();
  }
  painter.end();  // also after a failed drawing: the document ends here
}

bool RunLaserSteps(QWidget* parent, db::Query& upit, int copies, const TPrintSettings& s,
                   const TPrintHooks& hooks) {
  // When writing to a PDF file, the printer check is skipped.
  const bool toPdf = !PdfOutput().empty();
  // 1. The chosen printer; none there ends the print with a message.
  if (!toPdf && !PrinterReachable(s.printerName)) {
    ui::ShowMessage(parent, ui::MsgType::Warning, QString::fromUtf8("Štampa"), NoPrinterText(s.printerName));
    return false;
  }
  // 2 to 8. Template and page set-up.
  report::TReport r;
  // Takes a copy of the laser options, with kind and printer type taken from the settings.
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
  // The report is prepared three times: to count the pages for the preview, again before it is
  // attached to the preview, and once more before printing. Any failed preparation ends the print
  // with false.
  if (!r.PrepareReport()) return false;
  // 10, 11. Preview with the page list and copies.
  TPrintPreview preview(parent);
  r.title = "Rorizer";
  // The page list starts as every page; 4 pages gives "1-4". Its text, possibly edited, becomes
  // the page list that PrintPrepared receives.
  preview.PageNumber->setText("1-" + QString::number(r.PreparedPageCount()));
  preview.Copies->setValue(copies);
  if (!r.PrepareReport()) return false;
  preview.frPreview1->SetReport(&r);
  if (ui::ExecModal(preview) != QDialog::Accepted) return false;
  // 12. Print the chosen pages and copies.
  if (!r.PrepareReport()) return false;
  // Returns true only when PrintPrepared reports a positive count.
  return report::PrintPrepared(r, s.printerName, PdfOutput(), preview.PageNumber->text().toStdString(),
                               preview.Copies->value()) > 0;
}

void RunPrintSelectedOrders(QWidget* parent, db::Query& upit, const std::vector<int64_t>& ids,
                            int copies, const TPrintSettings& s, const TPrintHooks& hooks) {
  // Below 1 nothing would print, yet the dot-matrix path would mark the
  // orders as sent; above the options' range it is a typing slip.
  if (copies < kMinCopies || copies > kMaxCopies) {
    ui::ShowMessage(parent, ui::MsgType::Warning, QString::fromUtf8("Štampa"), CopiesRefusalText());
    return;
  }
  // The shared query is closed and its SQL is replaced, so whatever it held before is gone.
  upit.Close();
  upit.SQL.Clear();
  upit.SQL.Add("select * from nalozi S where id in (" + registers::SelectedIdsText(ids) + ")");
  upit.Open();
  // Closes the query on every return from here on, including when an exception is thrown.
  struct CloseAtEnd {
    db::Query& q;
    ~CloseAtEnd() { q.Close(); }
  } closeAtEnd{upit};

  // Text path: the lines of every order are written once to the last-print file, then handed to
  // the hook once per copy. No status change follows.
  if (s.kind == 2 && s.printerType != 0) {
    std::vector<std::string> lines;
    for (upit.First(); !upit.Eof(); upit.Next())
      for (auto& l : textprint::OrderTextLines(upit)) lines.push_back(std::move(l));
    os::WriteFile(DataStore::GetLastPrintPath(), textprint::TextFileBytes(lines));
    for (int c = 0; c < copies; ++c)
      if (hooks.printTextLines) hooks.printTextLines(lines);
    return;
  }
  if (s.printerType == 0) {
    // Dot-matrix path: the status change is then applied, with its message.
    printSiv::PrintOrdersMatrix(upit, copies, s.kind, s.printerName, s.printerPosition, s.letters);
    ApplyStatusAfterPrinting(s, hooks, true);
    return;
  }
  // Any other printer type prints nothing.
  if (s.printerType != 1) return;
  // Every order must build its QR payload before anything prints. The first order that fails stops
  // the whole print, and its id is shown in the warning.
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
    // Rewinds the query so the report starts from the first order.
    upit.First();
  }
  // After a laser print, the status changes only when the preview printed, and no message is
  // shown.
  if (RunLaserSteps(parent, upit, copies, s, hooks)) ApplyStatusAfterPrinting(s, hooks, false);
}
