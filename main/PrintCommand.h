#pragma once
// The print command's three paths (plain text, dot-matrix jobs, laser forms
// with preview), given the options as values and the window's parts as
// callbacks, so TPocetna keeps only short handlers.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LaserPrint.h"
#include "TextPrint.h"
#include "db/Sql.h"
#include "printSiv.h"
#include "report/Report.h"

class QPaintDevice;
class QWidget;
class TPocetna;

// How the print command gives the selected orders the status after printing
// (TPocetna::SetSelectedOrdersStatus); tests may replace it.
std::function<bool(TPocetna& window, int position)>& SelectedOrdersStatusSetter();

struct TPrintSettings {
  int kind = 0;              // NalogVrste: 0 transfer, 1 cash payment, 2 the third kind
  int printerType = 1;       // StampacSivTip: 0 dot-matrix, 1 laser
  int printerPosition = 0;   // StampacSiv
  std::string printerName;   // its displayed text
  int onPrintStatus = 0;     // OpcijeOnPrintStatus position; 0 keeps the status
  std::string onPrintStatusName;
  printSiv::TLetterTables letters;
  laser::TLaserOptions laser;  // kind, paper, layout, margins, line, QR
  std::string programDir;
};

struct TPrintHooks {
  // TPocetna::SetSelectedOrdersStatus: true when every selected order changed.
  std::function<bool(int position)> setStatus;
  // Removes the selected rows (last to first) and recomputes the totals line.
  std::function<void()> removeSelectedRows;
  // TPocetna::PrintTextLines.
  std::function<void(const std::vector<std::string>& lines)> printTextLines;
  // TPocetna::ReportGetValue and ReportBeginBand.
  std::function<void(const std::string& name, report::TValue& value)> reportGetValue;
  std::function<void(report::TBand& band)> reportBeginBand;
};

// The copies a print takes: the range of the options' copies edit
// (`BrKopijaSiv`). A count outside it is refused before anything prints.
inline constexpr int kMinCopies = 1;
inline constexpr int kMaxCopies = 999;
QString CopiesRefusalText();

// The text of the QR refusal of the order with the given id.
QString IpsQrRefusalText(int64_t id, const std::string& message);

// Opens the selected orders on the query and prints them `copies` times on
// the path that kind and printer type choose; the status after printing
// follows the dot-matrix path, and the laser path when the preview printed.
// A count outside kMinCopies..kMaxCopies gets a warning and prints nothing.
void RunPrintSelectedOrders(QWidget* parent, db::Query& upit, const std::vector<int64_t>& ids,
                            int copies, const TPrintSettings& s, const TPrintHooks& hooks);

// The laser steps: template, page set-up, QR views, prepare, preview, print.
// True when the preview was closed with its print button and the pages went
// to the printer (or the PDF file of SetLaserPdfOutput).
bool RunLaserSteps(QWidget* parent, db::Query& upit, int copies, const TPrintSettings& s,
                   const TPrintHooks& hooks);

// Prints the lines as one document on the printer: fixed-pitch font (see
// TextPrintFontFamily), bold, from x = 200 and y = text height - 40 in
// printer dots, one line per text height + 7. The size is 11 points unless
// a page of three orders (66 lines) would not fit the printable height; then
// the largest smaller size of the same font that fits. More than 66 lines go
// on to further pages, three orders a page.
void PrintTextDocument(const std::string& printerName, const std::vector<std::string>& lines);

inline constexpr int kTextLinesPerPage = 3 * textprint::kLinesPerOrder;
struct TTextPageFont {
  double pointSize = 11;
  int textHeight = 0;  // of "I", in device dots
  int Step() const { return textHeight + 7; }
  int FirstTop() const { return textHeight - 40; }
  // Bottom of the last line of a full page.
  int Bottom() const { return FirstTop() + (kTextLinesPerPage - 1) * Step() + textHeight; }
};
// The size of the family (bold) whose full page ends within `printableBottom`
// dots from the paper's top on the device; 11 points when that fits.
TTextPageFont FitTextPageFont(const QString& family, QPaintDevice* device, int printableBottom);
// "Lucida Console" where installed, else the system's fixed-pitch font.
QString TextPrintFontFamily();

// Tests and the benchmark: the laser and plain-text prints go into PDF files
// (the text documents numbered: name-1.pdf, name-2.pdf, ...) instead of a
// printer. Empty: the printer.
void SetPrintPdfOutput(const std::string& path);

// The Serbian message for a printer that is not there.
QString NoPrinterText(const std::string& printerName);
