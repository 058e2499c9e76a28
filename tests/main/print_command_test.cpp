// The print command's three paths with real orders, files and PDF output:
// the plain text and "rorizer.txt", dot-matrix jobs, the QR check before
// anything prints, the preview, and the status after printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QPrinter>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <filesystem>

#include "Money.h"
#include "PrintCommand.h"
// GCC 12 sees an uninitialised optional in the scripted answers' queue
// when it inlines them here (a false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "ScriptedDialogs.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include "TestSupport.h"
#include "os/Files.h"
#include "JobBackend.h"
#include "printer/RawPrinter.h"
#include "printpreview1.h"

using testing_support::TempDir;

namespace {

using testing_support::PdfPageCount;
using testing_support::ShellOutput;

// The words of a PDF page that lie (partly) outside the paper, from
// pdftotext's word boxes.
std::string WordsOffThePage(const std::string& pdf) {
  // The page height comes from the first page element, and each word whose lower edge yMax lies
  // below it is printed on its own line; an empty result means every word is on the paper. The
  // path is wrapped in single quotes for the shell.
  return ShellOutput("pdftotext -bbox '" + pdf + "' - | python3 -c '"
                     "import re, sys\n"
                     "html = sys.stdin.read()\n"
                     "h = float(re.search(r\"<page width=.[0-9.]+. height=.([0-9.]+)\", html).group(1))\n"
                     "for y0, y1, w in re.findall(r\"yMin=.([0-9.]+). xMax=.[0-9.]+. yMax=.([0-9.]+).>([^<]*)<\", html):\n"
                     "    if float(y1) > h: print(w)\n'");
}

// Each test gets its own program directory with the two report layouts and a new database of three
// orders; the hooks record what the print command asks for instead of touching the main window.
class PrintCommand : public ::testing::Test {
 protected:
  TempDir prog;
  ScriptedDialogs dialogs;
  std::unique_ptr<testing_support::OpenDb> db;
  std::unique_ptr<db::Query> upit;
  TPrintSettings s;
  TPrintHooks hooks;
  // One entry for each status change requested, with its position.
  std::vector<int> statusCalls;
  // Counts how often the command asked for the printed rows to be removed.
  int removed = 0;
  // Each plain-text document, as the list of its lines.
  std::vector<std::vector<std::string>> textDocs;
  // Filled by JobBackend with each raw job sent to the dot-matrix printer.
  std::vector<std::string> rawDocs;
  int previews = 0;

  void SetUp() override {
    // "." groups thousands and "," separates decimals, so 100.5 prints as "100,50".
    SetNumberSeparators({".", ","});
    os::SetProgramDir(prog.path());
    for (const char* t : {"nalog_prenos.lrf", "nalog_uplata.lrf"})
      std::filesystem::copy_file(std::string(DUVADIZ_OUT_DIR) + t, prog.file(t));
    testing_support::CreateDatabase(prog.file("baza.db"));
    db = std::make_unique<testing_support::OpenDb>(prog.file("baza.db"));
    // Amounts are id * 100 + 0,50 (100,50, 200,50, 300,50); only order 2 is urgent; all share the
    // place and date.
    for (int id = 1; id <= 3; ++id)
      db->exec("INSERT INTO nalozi (id, id_vrste, platilac, primalac, opis, valuta, iznos, sif_pl, rn_pr, "
               "mod_2, poz_2, mesto, datum, hitno) VALUES (" + std::to_string(id) + ", 1, 'Platilac " +
               std::to_string(id) + "\r\nUlica\r\nMesto', 'JP Vodovod\r\nBulevar 1\r\n11000 Beograd', "
               "'Svrha', 'RSD', " + std::to_string(id * 100) +
               ".5, 289, '123-1234-76', 0, '', 'Beograd', 2461390.5, " + (id == 2 ? "1" : "0") + ")");
    upit = std::make_unique<db::Query>(db->tr);
    s.programDir = prog.path();
    s.printerName = "Laser";
    // After printing, the command is expected to ask for status position 1, and its message names
    // "U banci".
    s.onPrintStatus = 1;
    s.onPrintStatusName = "U banci";
    s.laser = {.paperPosition = 9, .orientation = 1, .layout = 1, .marginTop = 20, .marginLeft = 0, .cutLine = true};
    // Records the position and reports the change as done.
    hooks.setStatus = [this](int p) {
      statusCalls.push_back(p);
      return true;
    };
    hooks.removeSelectedRows = [this] { ++removed; };
    // The printer name is read from the settings at call time, so a test can change it after
    // SetUp.
    hooks.printTextLines = [this](const std::vector<std::string>& l) {
      textDocs.push_back(l);
      PrintTextDocument(s.printerName, l);
    };
    // Both report callbacks read from `upit`, the query the print command fills with the orders.
    hooks.reportGetValue = [this](const std::string& n, report::TValue& v) { laser::GetValue(*upit, n, v); };
    hooks.reportBeginBand = [this](report::TBand& b) {
      // A copy of the laser options takes the current kind, so a kind set by the test reaches
      // every band.
      laser::TLaserOptions o = s.laser;
      o.kind = s.kind;
      laser::BeginBand(b, *upit, o);
    };
    // Printed output goes to "out.pdf"; text documents show up as "out-1.pdf", "out-2.pdf" and so
    // on.
    SetPrintPdfOutput(prog.file("out.pdf"));
  }
  void TearDown() override {
    // Every global set in SetUp is reset, so the next test starts with no redirect, runner or
    // backend.
    SetPrintPdfOutput("");
    ui::SetModalRunner({});
    printer::SetPrinterBackend(nullptr);
    os::SetProgramDir("");
    ResetNumberSeparators();
  }
  // The preview: checks what it proposes, then presses its print button or closes.
  void PreviewAnswers(bool print, const QString& pages = {}, int copies = 0) {
    // The runner captures the expected pages and copies by value, so it stays valid after this
    // call returns.
    ui::SetModalRunner([=, this](QDialog& d) {
      ++previews;
      auto* p = qobject_cast<TPrintPreview*>(&d);
      EXPECT_NE(p, nullptr);
      // Any other dialog is rejected, so the test can go on.
      if (!p) return int(QDialog::Rejected);
      EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Pregled štampe"));
      // An empty page list or zero copies means the proposal is not checked.
      if (!pages.isEmpty()) {
        EXPECT_EQ(p->PageNumber->text(), pages);
      }
      if (copies) {
        EXPECT_EQ(p->Copies->value(), copies);
      }
      // To look at the window: DUVADIZ_SHOT=<png>.
      if (const std::string shot = os::GetEnv("DUVADIZ_SHOT"); !shot.empty()) {
        p->show();
        // Processing events lets the window lay out and paint before it is grabbed.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        p->grab().save(QString::fromStdString(shot));
      }
      if (!print) return int(QDialog::Rejected);
      // The print button decides the dialog's result; a refused page list leaves it Rejected.
      p->bip->click();
      return p->result();
    });
  }
  void Print(int copies, std::vector<int64_t> ids = {1, 2, 3}) {
    RunPrintSelectedOrders(nullptr, *upit, ids, copies, s, hooks);
  }
};

// Kind 2 on printer type 1 takes the plain-text path: 22 lines for each order, three orders for
// each copy.
TEST_F(PrintCommand, PlainTextOfTheThirdKind) {
  s.kind = 2;
  s.printerType = 1;
  Print(2);
  const std::string txt = os::ReadFile(prog.file("rorizer.txt"));
  size_t lines = 0;
  for (size_t at = 0; (at = txt.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // Only the last copy is left in the file: 3 orders × 22 lines = 66.
  EXPECT_EQ(lines, 66u);
  EXPECT_EQ(txt.substr(0, 4), "\r\n\r\n");  // order 1 is not urgent
  ASSERT_EQ(textDocs.size(), 2u);
  EXPECT_EQ(textDocs[0].size(), 66u);
  EXPECT_EQ(textDocs[0][22], std::string(39, ' ') + "X");  // order 2: hitno
  for (int doc = 1; doc <= 2; ++doc) {
    // Each of the two copies is its own document, printed to its own PDF.
    const std::string pdf = prog.file("out-" + std::to_string(doc) + ".pdf");
    EXPECT_EQ(PdfPageCount(pdf), 1) << doc;
    if (const std::string keep = os::GetEnv("DUVADIZ_KEEP_PDF"); !keep.empty())
      os::WriteFile(os::IncludeTrailingDelimiter(keep) + "text.pdf", os::ReadFile(pdf));
    EXPECT_NE(ShellOutput("pdftotext '" + pdf + "' -").find("Platilac 1"), std::string::npos);
    // All 66 lines on the page: the three place-and-date lines (line 20 of
    // each order) and no word below the paper's edge.
    EXPECT_EQ(ShellOutput("pdftotext -layout '" + pdf + "' - | grep -c 'Beograd, '"), "3\n") << doc;
    EXPECT_EQ(WordsOffThePage(pdf), "") << doc;
  }
  // The plain-text path asks for no status change.
  EXPECT_TRUE(statusCalls.empty());
  // The command closes the query when it is done.
  EXPECT_FALSE(upit->Active());
  // Shows the font chosen on this machine in the test log.
  std::printf("plain-text font: %s\n", TextPrintFontFamily().toStdString().c_str());
}

// A fourth order starts a second page, at the places of the first order.
TEST_F(PrintCommand, PlainTextOfFourOrdersGoesOnToASecondPage) {
  // An order with no urgency, currency or codes, of the kind shown as index 2.
  db->exec("INSERT INTO nalozi (id, id_vrste, platilac, iznos, mesto, datum) "
           "VALUES (4, 3, 'Platilac 4', 1, 'Beograd', 2461390.5)");
  s.kind = 2;
  s.printerType = 1;
  Print(1, {1, 2, 3, 4});
  ASSERT_EQ(textDocs.size(), 1u);
  // 4 orders × 22 lines = 88; the fourth order's lines go to the second page.
  EXPECT_EQ(textDocs[0].size(), 88u);
  const std::string pdf = prog.file("out-1.pdf");
  EXPECT_EQ(PdfPageCount(pdf), 2);
  EXPECT_EQ(WordsOffThePage(pdf), "");
  // Page 2 holds one place-and-date line and the fourth order's payer; page 1 holds neither.
  EXPECT_EQ(ShellOutput("pdftotext -f 2 -l 2 -layout '" + pdf + "' - | grep -c 'Beograd, '"), "1\n");
  EXPECT_NE(ShellOutput("pdftotext -f 2 -l 2 '" + pdf + "' -").find("Platilac 4"), std::string::npos);
  EXPECT_EQ(ShellOutput("pdftotext -f 1 -l 1 '" + pdf + "' -").find("Platilac 4"), std::string::npos);
}

// Control characters pasted into the texts never make "rorizer.txt" lose
// its lines: 22 lines, each ended by CR LF, and no other control byte.
TEST_F(PrintCommand, PlainTextFileKeepsItsLinesWhateverTheTextsHold) {
  db->exec("INSERT INTO nalozi (id, id_vrste, platilac, opis, mesto, poz_1) VALUES (4, 3, "
           "'Firma\x0C\x1B@\r\nUlica\t1\x01\r\nMesto\x7F', 'Svrha\x0B', 'Beo\rgrad', '12\n34')");
  s.kind = 2;
  s.printerType = 1;
  Print(1, {4});
  const std::string txt = os::ReadFile(prog.file("rorizer.txt"));
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits at CR LF; `start` ends just past the last CR LF.
  for (size_t at; (at = txt.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(txt.substr(start, at - start));
  // The file ends with CR LF, leaving no bytes after the last line.
  EXPECT_EQ(start, txt.size());
  ASSERT_EQ(lines.size(), 22u);
  for (const std::string& line : lines)
    for (const char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == '\x7F') << line;
  // Each control byte becomes a space and the line is padded to 38 characters: 5 + 3 + 30.
  EXPECT_EQ(lines[4], "Firma  @" + std::string(30, ' '));
  // The payer's second and third lines are joined by ", ", with the tab and the other control
  // bytes turned into spaces.
  EXPECT_EQ(lines[5].substr(0, 38), "Ulica 1 , Mesto " + std::string(22, ' '));
  // The newline inside poz_1 became a space, after 25 spaces in that field.
  EXPECT_EQ(lines[5].substr(38 + 9), std::string(25, ' ') + "12 34");
  // The CR in the place name became a space, followed by ", " and no date, since this order has
  // none.
  EXPECT_EQ(lines[19], std::string(78 - 10, ' ') + "Beo grad, ");
}

// A copies count outside 1..999 on each path: a warning, nothing printed,
// no "rorizer.txt", no status.
TEST_F(PrintCommand, CopiesOutsideTheRangePrintNothing) {
  // Raw jobs land in rawDocs instead of a real printer.
  printer::SetPrinterBackend(std::make_unique<JobBackend>(&rawDocs));
  PreviewAnswers(true);
  struct Path {
    const char* name;
    int kind, printerType;
  };
  // Each path is tried with zero, a negative count and one past the maximum.
  for (const Path path : {Path{"dot-matrix", 0, 0}, Path{"laser", 0, 1}, Path{"plain text", 2, 1}})
    for (const int copies : {0, -2, kMaxCopies + 1}) {
      SCOPED_TRACE(std::string(path.name) + " " + std::to_string(copies));
      s.kind = path.kind;
      s.printerType = path.printerType;
      // The dot-matrix path gets its own printer name; the others print to "Laser".
      s.printerName = path.printerType == 0 ? "Matricni" : "Laser";
      dialogs.messages.clear();
      Print(copies);
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
      EXPECT_EQ(dialogs.messages[0].caption, "Štampa");
      EXPECT_EQ(dialogs.messages[0].text, "Broj kopija mora biti od 1 do 999. Ništa nije odštampano.");
      EXPECT_TRUE(rawDocs.empty());
      EXPECT_TRUE(textDocs.empty());
      EXPECT_EQ(previews, 0);
      EXPECT_FALSE(os::FileExists(prog.file("rorizer.txt")));
      EXPECT_TRUE(statusCalls.empty());
      EXPECT_EQ(removed, 0);
      EXPECT_FALSE(upit->Active());
    }
  // The edges of the range print.
  s.kind = 0;
  s.printerType = 0;
  Print(1, {1});
  Print(kMaxCopies, {1});
  // One raw job for each copy of each order: 1 + kMaxCopies jobs for one order.
  EXPECT_EQ(rawDocs.size(), 1u + kMaxCopies);
}

// A page list that names no prepared page ("9" for one page, "abc", "0"):
// a warning, the preview stays open; corrected, the pages print.
TEST_F(PrintCommand, PageListWithNoPageKeepsThePreviewOpen) {
  // Kind 1 gives one page in the preview, which proposes "1-1".
  s.kind = 1;
  std::vector<std::string> warnings;
  bool corrected = false;
  ui::SetModalRunner([&](QDialog& d) {
    ++previews;
    auto* p = qobject_cast<TPrintPreview*>(&d);
    EXPECT_EQ(p->PageNumber->text(), "1-1");
    // Each list names no page of the preview, so the print click is refused with one warning and
    // the dialog stays open.
    for (const char* list : {"9", "abc", "0", "2-5", " ; "}) {
      dialogs.messages.clear();
      p->PageNumber->setText(list);
      p->bip->click();
      EXPECT_EQ(p->result(), QDialog::Rejected) << list;
      EXPECT_EQ(dialogs.messages.size(), 1u) << list;
      for (const auto& m : dialogs.messages) {
        EXPECT_EQ(m.type, ui::MsgType::Warning);
        EXPECT_EQ(m.caption, "Pregled štampe");
        warnings.push_back(m.text);
      }
    }
    // The first run closes the preview without printing.
    if (!corrected) return int(QDialog::Rejected);  // then closed by the user
    dialogs.messages.clear();
    p->PageNumber->setText("1");
    p->bip->click();
    EXPECT_TRUE(dialogs.messages.empty());
    return p->result();
  });
  Print(1);
  ASSERT_EQ(warnings.size(), 5u);
  EXPECT_EQ(warnings[0],
            "Zadate stranice ne obuhvataju nijednu stranicu pregleda.\r\n"
            "Pregled ima samo stranicu 1. Ispravite zadate stranice, na primer \"1-1\".");
  // PdfPageCount gives -1 here, where nothing was printed.
  EXPECT_EQ(PdfPageCount(prog.file("out.pdf")), -1);
  EXPECT_TRUE(statusCalls.empty());
  EXPECT_EQ(removed, 0);

  // The second run corrects the list to "1", which prints.
  corrected = true;
  Print(1);
  EXPECT_EQ(previews, 2);
  EXPECT_EQ(PdfPageCount(prog.file("out.pdf")), 1);
  EXPECT_EQ(statusCalls, std::vector<int>{1});
  // For a three-page preview the warning names the range 1 to 3 and proposes "1-3".
  EXPECT_EQ(PageListRefusalText(3),
            "Zadate stranice ne obuhvataju nijednu stranicu pregleda.\r\n"
            "Pregled ima stranice od 1 do 3. Ispravite zadate stranice, na primer \"1-3\".");
}

// Two copies of three orders make six raw jobs, each copy sent right after the one before it.
TEST_F(PrintCommand, DotMatrixJobsAndStatus) {
  printer::SetPrinterBackend(std::make_unique<JobBackend>(&rawDocs));
  s.printerType = 0;
  s.printerPosition = 0;
  s.printerName = "Matricni";
  Print(2);
  ASSERT_EQ(rawDocs.size(), 6u);
  // Jobs 0 and 1 are the two copies of order 1; job 2 is order 2, so it differs.
  EXPECT_EQ(rawDocs[0], rawDocs[1]);
  EXPECT_NE(rawDocs[1], rawDocs[2]);
  EXPECT_NE(rawDocs[4].find("Platilac 3"), std::string::npos);
  // "rorizer.txt" holds the last job, order 3's second copy, followed by CR LF.
  EXPECT_EQ(os::ReadFile(prog.file("rorizer.txt")), rawDocs[5] + "\r\n");
  EXPECT_EQ(statusCalls, std::vector<int>{1});
  // After a status change, the printed rows are removed once and a message names the new status.
  EXPECT_EQ(removed, 1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Info");
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Information);
  EXPECT_EQ(dialogs.messages[0].text, "Nalozi su promenili status u \"U banci\"");

  // Position 0: the status stays, no message, the rows stay.
  s.onPrintStatus = 0;
  Print(1);
  EXPECT_EQ(rawDocs.size(), 9u);
  EXPECT_EQ(statusCalls.size(), 1u);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(dialogs.messages.size(), 1u);

  // A failing status change: rows stay, no message.
  s.onPrintStatus = 2;
  hooks.setStatus = [](int) { return false; };
  Print(1);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(PrintCommand, QrRefusalPrintsNothing) {
  // Only order 2 is in euros; with the QR check on, this must stop the whole print before any
  // preview.
  db->exec("UPDATE nalozi SET valuta = 'EUR' WHERE id = 2");
  s.laser.ipsQr = true;
  PreviewAnswers(true);
  Print(1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "NBS IPS QR");
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
  EXPECT_EQ(dialogs.messages[0].text,
            "Nalog broj 2: NBS IPS QR podržava samo dinarske naloge (RSD).\r\n"
            "Ispravite podatke ili isključite IPS QR u opcijama štampe.");
  EXPECT_EQ(previews, 0);
  EXPECT_EQ(PdfPageCount(prog.file("out.pdf")), -1);
  EXPECT_TRUE(statusCalls.empty());
  // The query is closed even when printing is refused.
  EXPECT_FALSE(upit->Active());
}

TEST_F(PrintCommand, LaserPrintedFromThePreviewThenStatus) {
  s.laser.ipsQr = true;
  // With layout 0 the three orders fill three pages, and the preview proposes "1-3" with two
  // copies.
  s.laser.layout = 0;  // one order per page: three pages
  PreviewAnswers(true, "1-3", 2);
  Print(2);
  EXPECT_EQ(previews, 1);
  // Three pages for each of the two copies.
  EXPECT_EQ(PdfPageCount(prog.file("out.pdf")), 6);  // three pages, two copies
  EXPECT_EQ(statusCalls, std::vector<int>{1});
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(dialogs.messages.empty());  // the laser path shows no message
  const std::string text = ShellOutput("pdftotext '" + prog.file("out.pdf") + "' -");
  EXPECT_NE(text.find("100,50"), std::string::npos);
  EXPECT_NE(text.find("Platilac 3"), std::string::npos);
}

TEST_F(PrintCommand, PreviewClosedOrNoPrinterPrintsNothing) {
  s.kind = 1;
  // The preview is closed without printing.
  PreviewAnswers(false, "1-1", 1);
  Print(1);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(PdfPageCount(prog.file("out.pdf")), -1);
  EXPECT_TRUE(statusCalls.empty());
  EXPECT_EQ(removed, 0);

  // Without the PDF redirect, the unknown printer name is used as given.
  SetPrintPdfOutput("");
  s.printerName = "NemaTakvogStampaca";
  Print(1);
  // The previews count is still 1 from the first print: the missing printer is reported before any
  // preview.
  EXPECT_EQ(previews, 1);  // no preview without a printer
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
  EXPECT_EQ(QString::fromStdString(dialogs.messages[0].text), NoPrinterText("NemaTakvogStampaca"));
  EXPECT_TRUE(statusCalls.empty());
}

}  // namespace

namespace {

// A page of three orders fits A4 and Letter at every resolution with each
// fixed-pitch font found; 11 points where that fits.
TEST(TextPrintFont, FullPageFitsThePaper) {
  // The machine's text font first, then each listed fixed-pitch font that is installed and not
  // already in the list.
  QStringList families{TextPrintFontFamily()};
  for (const char* f : {"DejaVu Sans Mono", "Nimbus Mono PS", "Liberation Mono"})
    if (QFontDatabase::families().contains(f) && !families.contains(f)) families << f;
  for (const QString& family : families)
    for (const auto paper : {QPageSize::A4, QPageSize::Letter})
      for (const int dpi : {300, 600, 1200}) {
        SCOPED_TRACE(family.toStdString() + " " + std::to_string(int(paper)) + " " + std::to_string(dpi));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(paper));
        printer.setFullPage(true);
        // The last pixel row of the full paper at this resolution: a page of three orders must end
        // at or above it.
        const int bottom = printer.pageLayout().fullRectPixels(dpi).bottom();
        const TTextPageFont fit = FitTextPageFont(family, &printer, bottom);
        EXPECT_LE(fit.Bottom(), bottom);
        EXPECT_GE(fit.pointSize, 8);  // still a readable size
        // With no limit on the bottom, the font keeps its 11 points.
        EXPECT_EQ(FitTextPageFont(family, &printer, 1 << 30).pointSize, 11);
        if (dpi == 600)
          std::printf("%s on %s: %.2f pt, step %d dots\n", family.toStdString().c_str(),
                      paper == QPageSize::A4 ? "A4" : "Letter", fit.pointSize, fit.Step());
      }
  // The font of this machine at 11 points overruns A4: it is made smaller.
  QPrinter a4(QPrinter::HighResolution);
  a4.setOutputFormat(QPrinter::PdfFormat);
  a4.setResolution(600);
  a4.setPageSize(QPageSize(QPageSize::A4));
  // For the font named here, 11 points fit A4, so the check does not apply.
  if (TextPrintFontFamily() != "Lucida Console") {
    EXPECT_LT(FitTextPageFont(TextPrintFontFamily(), &a4, a4.pageLayout().fullRectPixels(600).bottom()).pointSize, 11);
  }
}

TEST(PrintPreview, ControlsAndZoom) {
  TPrintPreview p;
  // The preview opens at its minimum size.
  EXPECT_EQ(p.size(), QSize(896, 662));
  EXPECT_EQ(p.minimumSize(), QSize(896, 662));
  EXPECT_EQ(p.PageNumber->text(), "1-1");
  EXPECT_EQ(p.Copies->minimum(), 1);
  // The copies box takes 1 to 1000.
  EXPECT_EQ(p.Copies->maximum(), 1000);
  p.TrackBar1->setValue(300);
  // Showing the dialog sets the zoom back to 100 % whatever the slider held.
  p.show();  // FormShow: back to 100 %
  QApplication::processEvents();
  EXPECT_EQ(p.TrackBar1->value(), 100);
  EXPECT_EQ(p.Label4->text(), "100%");
  // The slider snaps to steps of 25, so 260 becomes 250, and the zoom and label follow it.
  p.TrackBar1->setValue(260);  // steps of 25
  EXPECT_EQ(p.TrackBar1->value(), 250);
  EXPECT_EQ(p.Label4->text(), "250%");
  EXPECT_EQ(p.frPreview1->Zoom(), 250);
  p.TrackBar1->setValue(10);
  // The zoom stays between 25 % and 500 %: 10 gives 25 and 900 gives 500.
  EXPECT_EQ(p.frPreview1->Zoom(), 25);
  p.TrackBar1->setValue(900);
  EXPECT_EQ(p.frPreview1->Zoom(), 500);
  EXPECT_EQ(p.Label4->text(), "500%");
  p.reject();
  EXPECT_EQ(p.result(), QDialog::Rejected);
}

}  // namespace
