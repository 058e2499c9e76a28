// The workbook readers on files written by other programs (openpyxl,
// SheetJS, hand-written XML) and on broken and hostile files.
#include <gtest/gtest.h>

#include <fstream>

#include "SpreadsheetTest.h"
#include "TestSupport.h"
#include "XlsxMaker.h"
#include "os/Files.h"
#include "spreadsheet/Workbook.h"

using spreadsheet_test::Data;
using spreadsheet_test::ErrorOf;
using spreadsheet::ReadOptions;
using spreadsheet::Workbook;
using spreadsheet::Worksheet;

namespace {


// The Worksheet is returned by value, and the workbook it came from is released when this returns.
Worksheet FirstSheet(const std::string& file, const ReadOptions& o = {}) {
  auto wb = Workbook::Open(file, o);
  return wb->ReadSheet(0);
}

// An empty text means the cell is expected to be absent.
struct Expect {
  uint32_t row, col;
  const char* text;
  bool number;
};

void CheckCells(const Worksheet& ws, const std::vector<Expect>& cells) {
  for (const Expect& e : cells) {
    // The trace names the cell in A1 form; row 6, col 2 shows as "C7".
    SCOPED_TRACE(xlsx_maker::ColumnName(e.col) + std::to_string(e.row + 1));
    EXPECT_EQ(ws.DisplayText(e.row, e.col), e.text);
    EXPECT_EQ(ws.IsNumber(e.row, e.col), e.number);
    // A cell must exist exactly when non-empty text is expected, so "" entries also check that no
    // cell was kept.
    EXPECT_EQ(ws.HasCell(e.row, e.col), *e.text != 0);
  }
}

}  // namespace

TEST(XlsxReader, OpenpyxlWorkbookWithFormatsDatesAndSparseCells) {
  auto wb = Workbook::Open(Data("formats.xlsx"));
  ASSERT_EQ(wb->SheetCount(), 2u);
  EXPECT_EQ(wb->SheetName(1), "Drugi");
  const Worksheet ws = wb->ReadSheet(0);
  EXPECT_EQ(ws.Name(), "Prvi");
  // LastUsedRow is zero-based, so 6 means row 7 is the last one holding a value.
  EXPECT_EQ(ws.LastUsedRow(), 6u);
  CheckCells(ws, {{0, 0, "Tekst", false},
                  {0, 1, "1234.5", true},
                  {0, 2, "1,234.50", true},
                  {0, 3, "05.03.2024", false},
                  {0, 4, "TRUE", false},
                  {0, 5, "12.5%", true},
                  {0, 6, "221", true},
                  {0, 7, "2024-03-05 14:30", false},
                  {0, 8, "(1,234.50)", true},
                  {1, 0, "", false},
                  {2, 0, "Ćirilica: Ђорђе", false},
                  {6, 2, "  razmak  ", false},
                  {6, 3, "", false}});
  EXPECT_DOUBLE_EQ(ws.NumberValue(0, 1), 1234.5);
  // The date cell is not reported as a number, yet NumberValue still gives its serial.
  EXPECT_DOUBLE_EQ(ws.NumberValue(0, 3), 45356.0);  // the date's serial
}

TEST(XlsxReader, Date1904SystemShowsTheSameDates) {
  const Worksheet ws = FirstSheet(Data("formats_1904.xlsx"));
  EXPECT_EQ(ws.DisplayText(0, 3), "05.03.2024");
  EXPECT_EQ(ws.DisplayText(0, 7), "2024-03-05 14:30");
  // The 1904-system file reports the same serial as the 1900-system one.
  EXPECT_DOUBLE_EQ(ws.NumberValue(0, 3), 45356.0);
}

TEST(XlsxReader, HandWrittenXmlRichTextInlineStringsAndMissingReferences) {
  auto wb = Workbook::Open(Data("handmade.xlsx"));
  ASSERT_EQ(wb->SheetCount(), 1u);
  const Worksheet ws = wb->ReadSheet(0);
  EXPECT_EQ(ws.Name(), "Ručno");
  CheckCells(ws, {{0, 0, "Bogati tekst & \"navodnici\"", false},  // runs joined, phonetic left out
                  {0, 1, "obični", false},
                  {0, 2, "", false},  // an empty shared string holds nothing
                  {0, 3, "ugrađeni", false},
                  {1, 0, "3.142", true},
                  {1, 1, "FALSE", false},
                  {1, 2, "#DIV/0!", false},
                  {1, 3, "05.03.2024", false},
                  {1, 4, "formula", false},
                  {4, 25, "7", true},
                  {4, 26, "8", true}});
  // The formatted blank cell of row 20 holds no value and does not count.
  EXPECT_EQ(ws.LastUsedRow(), 4u);
}

TEST(XlsReader, SheetJsBiff8AndBiff5Workbooks) {
  auto wb = Workbook::Open(Data("formats.xls"));
  ASSERT_EQ(wb->SheetCount(), 2u);
  EXPECT_EQ(wb->SheetName(0), "Prvi");
  const Worksheet ws = wb->ReadSheet(0);
  EXPECT_EQ(ws.LastUsedRow(), 6u);
  CheckCells(ws, {{0, 0, "Tekst", false},
                  {0, 1, "1234.5", true},
                  {0, 2, "05.03.2024", false},
                  {0, 3, "TRUE", false},  // a Boolean, shown as the .xlsx reader shows it
                  {0, 4, "221", true},
                  {2, 0, "Ćirilica: Ђорђе", false},
                  {6, 2, "  razmak  ", false}});

  // The BIFF5 file goes through the same reader as the BIFF8 one.
  const Worksheet old = FirstSheet(Data("biff5.xls"));
  CheckCells(old, {{0, 0, "Zdravo", false}, {0, 1, "42", true}, {1, 1, "0.5", true}});
}

// Characters XML cannot carry, as Excel writes them: "_xHHHH_" escapes in
// shared, inline and formula strings; "_x005F_" escapes the underscore.
TEST(XlsxReader, EscapedCharactersDecoded) {
  testing_support::TempDir dir;
  const std::string sst =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>ABC_x000D_\n</t></si>"
      "<si><r><t>_x005F_x000D_ je</t></r><r><t> doslovno</t></r></si></sst>";
  const std::string sheet =
      "<worksheet><sheetData><row r=\"1\">"
      "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>a_x00e9_b_xD83D__xDE00_</t></is></c>"
      "<c r=\"D1\" t=\"str\"><f>A1</f><v>_x0009_tab</v></c>"
      "<c r=\"E1\" t=\"inlineStr\"><is><t>_x12_ _xZZZZ_ _x0041</t></is></c>"
      "<c r=\"F1\" t=\"inlineStr\"><is><t>_xDC00_</t></is></c>"
      "</row></sheetData></worksheet>";
  xlsx_maker::WriteZip(dir.file("escapes.xlsx"), xlsx_maker::Package(sheet, true, sst));
  const Worksheet ws = FirstSheet(dir.file("escapes.xlsx"));
  // _x000D_ decodes to a carriage return, and the literal newline after it stays.
  EXPECT_EQ(ws.DisplayText(0, 0), "ABC\r\n");
  // _x005F_ decodes to an underscore, which leaves the following x000D_ as plain text. The two
  // runs are joined.
  EXPECT_EQ(ws.DisplayText(0, 1), "_x000D_ je doslovno");
  // Lowercase hex is accepted, and two surrogate escapes combine into one character in UTF-8.
  EXPECT_EQ(ws.DisplayText(0, 2), "aéb😀");
  EXPECT_EQ(ws.DisplayText(0, 3), "\ttab");
  // Too few digits, non-hex digits and a missing closing underscore each leave the text as
  // written.
  EXPECT_EQ(ws.DisplayText(0, 4), "_x12_ _xZZZZ_ _x0041");  // no escapes
  // A low surrogate with no high one before it becomes U+FFFD.
  EXPECT_EQ(ws.DisplayText(0, 5), "\xEF\xBF\xBD");        // a lone surrogate
}

// Parts much larger than one inflated chunk: rows and strings cut at every
// chunk boundary must come out whole.
TEST(XlsxReader, RowsAndStringsAcrossChunkBoundaries) {
  testing_support::TempDir dir;
  // 60000 rows make the shared-string part exceed 1 MiB and the sheet exceed 4 MiB. The assertions
  // below fail the test if edits ever shrink them.
  const unsigned n = 60000;
  std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  std::string sheet = "<worksheet><sheetData>";
  for (unsigned r = 0; r < n; ++r) {
    sst += "<si><t>tekst čćž " + std::to_string(r) + "</t></si>";
    sheet += "<row r=\"" + std::to_string(r + 1) + "\"><c r=\"A" + std::to_string(r + 1) +
             "\" t=\"s\"><v>" + std::to_string(r) + "</v></c><c r=\"C" + std::to_string(r + 1) +
             "\"><v>" + std::to_string(r) + ".5</v></c></row>";
  }
  sst += "</sst>";
  sheet += "</sheetData></worksheet>";
  ASSERT_GT(sst.size(), 1u << 20);
  ASSERT_GT(sheet.size(), 4u << 20);
  xlsx_maker::WriteZip(dir.file("veliki.xlsx"), xlsx_maker::Package(sheet, true, sst));
  const Worksheet ws = FirstSheet(dir.file("veliki.xlsx"));
  ASSERT_EQ(ws.LastUsedRow(), n - 1);
  // Each row holds a shared string in A and a number in C, so 2 × 60000 cells.
  ASSERT_EQ(ws.CellCount(), 2u * n);
  for (unsigned r = 0; r < n; ++r) {
    ASSERT_EQ(ws.DisplayText(r, 0), "tekst čćž " + std::to_string(r)) << r;
    ASSERT_EQ(ws.DisplayText(r, 2), std::to_string(r) + ".5") << r;
  }
}

TEST(XlsxReader, ColumnAndRowLimitsOfTheCaller) {
  ReadOptions o;
  // Only columns A and B are kept.
  o.maxColumns = 2;
  const Worksheet narrow = FirstSheet(Data("formats.xlsx"), o);
  EXPECT_TRUE(narrow.HasCell(0, 1));
  EXPECT_FALSE(narrow.HasCell(0, 2));      // not kept ...
  EXPECT_EQ(narrow.LastUsedRow(), 6u);     // ... but C7 still counts

  o = ReadOptions{};
  o.rowLimit = 2;
  // rowLimit 2 still reports a last used row beyond 2.
  const Worksheet cut = FirstSheet(Data("formats.xlsx"), o);
  EXPECT_GT(cut.LastUsedRow(), 2u);
}

TEST(Workbook, BrokenFilesGiveTheirMessages) {
  testing_support::TempDir dir;
  os::WriteFile(dir.file("tekst.xlsx"), "ovo nije radna sveska\n");
  os::WriteFile(dir.file("tekst.csv"), "a;b\n");
  const std::string whole = os::ReadFile(Data("formats.xlsx"));
  os::WriteFile(dir.file("odseceno.xlsx"), whole.substr(0, whole.size() / 2));
  std::string ole = os::ReadFile(Data("formats.xls"));
  // 600 bytes of the .xls still open; the failure comes from ReadSheet, while the halved .xlsx
  // already fails in Open.
  os::WriteFile(dir.file("odseceno.xls"), ole.substr(0, 600));

  const std::string corrupt = "Excel fajl je oštećen ili nepotpun.";
  // A missing file, a non-zip file named .xlsx and an unknown extension each get their own message
  // with the path.
  EXPECT_EQ(ErrorOf([&] { Workbook::Open(dir.file("nema.xlsx")); }),
            "Excel fajl ne postoji: " + dir.file("nema.xlsx"));
  EXPECT_EQ(ErrorOf([&] { Workbook::Open(dir.file("tekst.xlsx")); }),
            "Fajl nije ispravna Excel radna sveska (.xlsx): " + dir.file("tekst.xlsx"));
  EXPECT_EQ(ErrorOf([&] { Workbook::Open(dir.file("tekst.csv")); }),
            "Fajl nije Excel radna sveska (.xls ili .xlsx): " + dir.file("tekst.csv"));
  EXPECT_EQ(ErrorOf([&] { Workbook::Open(dir.file("odseceno.xlsx")); }), corrupt);
  EXPECT_EQ(ErrorOf([&] { Workbook::Open(dir.file("odseceno.xls"))->ReadSheet(0); }), corrupt);

  // A package whose workbook lists no sheet opens with none.
  xlsx_maker::WriteZip(dir.file("bez-lista.xlsx"), xlsx_maker::Package("", false));
  // An empty sheets list gives SheetCount 0 rather than an error.
  EXPECT_EQ(Workbook::Open(dir.file("bez-lista.xlsx"))->SheetCount(), 0u);
  // A worksheet cut inside its data.
  xlsx_maker::WriteZip(dir.file("pola.xlsx"),
                       xlsx_maker::Package("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1"));
  // Worksheet XML that ends inside a value is reported as a corrupt file.
  EXPECT_EQ(ErrorOf([&] { FirstSheet(dir.file("pola.xlsx")); }), corrupt);
  // An inline string nested a hundred thousand levels deep.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<r>";
  for (int i = 0; i < 100000; ++i) deep += "</r>";
  xlsx_maker::WriteZip(dir.file("duboko.xlsx"),
                       xlsx_maker::Package("<worksheet><sheetData><row><c t=\"inlineStr\"><is>" + deep +
                                           "</is></c></row></sheetData></worksheet>"));
  // 100000 nested r elements are expected to end in the corrupt-file message.
  EXPECT_EQ(ErrorOf([&] { FirstSheet(dir.file("duboko.xlsx")); }), corrupt);
}

namespace {

// Rewrites the uncompressed size of every entry in the central directory.
void ClaimSize(const std::string& path, uint32_t size) {
  // Each central-directory header begins with PK\1\2, and its uncompressed-size field sits 24
  // bytes in, little-endian. Local headers are left as they were, and the search resumes 4 bytes
  // past each match.
  std::string z = os::ReadFile(path);
  for (size_t p = z.find("PK\x01\x02"); p != std::string::npos; p = z.find("PK\x01\x02", p + 4))
    for (int i = 0; i < 4; ++i) z[p + 24 + size_t(i)] = char(size >> (8 * i));
  os::WriteFile(path, z);
}

}  // namespace

TEST(XlsxReader, BoundedWorkOnHostilePackages) {
  testing_support::TempDir dir;
  const std::string tooLarge = "Excel fajl je prevelik ili sadrži previše podataka za uvoz.";
  // A part that claims to inflate to 3 GiB is refused before it is read.
  const std::string bomb = dir.file("bomba.xlsx");
  xlsx_maker::WriteXlsx(bomb, {{0, {{0, "a"}}}});
  // 3u << 30 is 3 GiB, which still fits in uint32_t.
  ClaimSize(bomb, 3u << 30);
  EXPECT_EQ(ErrorOf([&] { FirstSheet(bomb); }), tooLarge);

  // Inflating stops at the limit whatever the headers say: 4 MiB of blanks
  // (a few KiB compressed) against a 1 MiB limit.
  const std::string blanks = dir.file("praznine.xlsx");
  xlsx_maker::WriteZip(blanks, xlsx_maker::Package("<worksheet><sheetData>" +
                                                   std::string(4u << 20, ' ') + "</sheetData></worksheet>"));
  ReadOptions small;
  small.maxPartBytes = 1u << 20;
  EXPECT_EQ(ErrorOf([&] { FirstSheet(blanks, small); }), tooLarge);
  // With the default options the same 4 MiB of blanks reads with no cells, so only the 1 MiB limit
  // refused it.
  EXPECT_EQ(FirstSheet(blanks).CellCount(), 0u);

  // Too many cells.
  xlsx_maker::Rows rows;
  // 200 rows of two cells make 400 cells, above the 100 allowed.
  for (unsigned r = 0; r < 200; ++r) rows[r] = {{0, int(r)}, {1, "x"}};
  xlsx_maker::WriteXlsx(dir.file("celije.xlsx"), rows);
  ReadOptions few;
  few.maxCells = 100;
  EXPECT_EQ(ErrorOf([&] { FirstSheet(dir.file("celije.xlsx"), few); }), tooLarge);
  // Without the maxCells limit all 400 cells are read.
  EXPECT_EQ(FirstSheet(dir.file("celije.xlsx")).CellCount(), 400u);
}

TEST(NumberFormat, CodesShownAsASpreadsheetShowsThem) {
  struct Case {
    double v;
    const char* code;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, "General", "0.3"},
      {1e20, "General", "1E+20"},
      {-12, "General", "-12"},
      {1234567.891, "#,##0", "1,234,568"},
      {0.5, "0%", "50%"},
      {2.5, "0.00", "2.50"},
      {3, "0.0#", "3.0"},
      {1234.5, "\"RSD \"#,##0.00", "RSD 1,234.50"},
      {-5, "0.00;[Red]-0.00", "-5.00"},
      {12345.678, "0.00E+00", "1.23E+04"},
      {45356.604166666664, "d.m.yyyy h:mm", "5.3.2024 14:30"},
      {45356, "dddd, mmmm d", "Tuesday, March 5"},
      {0.75, "h:mm AM/PM", "6:00 PM"},
      {45356, "[$-241A]dd.mm.yyyy", "05.03.2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(spreadsheet::FormatNumber(c.v, c.code), c.text);
  }
}
