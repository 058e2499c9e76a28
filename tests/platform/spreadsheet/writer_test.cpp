// Our .xls writer, read back cell by cell by our own reader and
// by xlrd.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "XlsCheck.h"
#include "os/Files.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/XlsWriter.h"

using spreadsheet::ESpreadsheet;
using spreadsheet::Workbook;
using spreadsheet::XlsWriter;

using xls_check::PyRepr;

TEST(XlsWriter, TextsNumbersAndAlignmentReadBackByBothReaders) {
  testing_support::TempDir dir;
  XlsWriter w("Upit");
  w.WriteText(0, 0, "Platilac – naziv");
  w.WriteText(0, 1, "Šifra plaćanja");
  w.WriteText(1, 0, "Ђорђе € 😀");  // Cyrillic, euro sign, a surrogate pair
  w.WriteNumber(1, 1, 221, XlsWriter::Align::Right);
  w.WriteNumber(1, 2, 1234.56, XlsWriter::Align::Right);
  w.WriteNumber(1, 3, -0.5);
  w.WriteText(3, 255, "Platilac – naziv");  // the last column, a repeated text
  const std::string file = dir.file("mali.xls");
  w.SaveToFile(file);

  const std::string xlrd = xls_check::DumpWithXlrd(file);
  EXPECT_EQ(xls_check::DumpWithOurReader(file), xls_check::WithoutAlignment(xlrd));
  EXPECT_EQ(xlrd,
            "Upit\n"
            "0\t0\tt\tPlatilac – naziv\t0\n"
            "0\t1\tt\tŠifra plaćanja\t0\n"
            "1\t0\tt\tЂорђе € 😀\t0\n"
            "1\t1\tn\t221.0\t3\n"
            "1\t2\tn\t1234.56\t3\n"
            "1\t3\tn\t-0.5\t0\n"
            "3\t255\tt\tPlatilac – naziv\t0\n");

  auto wb = Workbook::Open(file);
  ASSERT_EQ(wb->SheetCount(), 1u);
  EXPECT_EQ(wb->SheetName(0), "Upit");
  const auto ws = wb->ReadSheet(0);
  EXPECT_EQ(ws.LastUsedRow(), 3u);
  EXPECT_EQ(ws.DisplayText(1, 0), "Ђорђе € 😀");
  EXPECT_TRUE(ws.IsNumber(1, 2));
  EXPECT_DOUBLE_EQ(ws.NumberValue(1, 2), 1234.56);
  EXPECT_EQ(ws.DisplayText(3, 255), "Platilac – naziv");
}

// Enough distinct and long texts to spread the string table over CONTINUE
// records (one text longer than a record), and enough cells for a file whose
// sector table needs extension sectors (more than 109 table sectors).
TEST(XlsWriter, LargeFileWithContinuedStringsAndExtendedSectorTable) {
  testing_support::TempDir dir;
  XlsWriter w("Veliki");
  std::string expected = "Veliki\n";
  // 17,000 Cyrillic letters: 34,000 bytes of characters over five records.
  std::string longText;
  for (int i = 0; i < 17000; ++i) longText += i % 100 == 99 ? " " : "ж";
  std::vector<std::string> texts;
  for (uint32_t r = 0; r < XlsWriter::kMaxRows; ++r) {
    if (r % 64 == 0) {
      texts.push_back(r == 64 ? longText : "tekst čćž " + std::to_string(r) + std::string(r % 300, 'x'));
      w.WriteText(r, 0, texts.back());
      expected += std::to_string(r) + "\t0\tt\t" + texts.back() + "\t0\n";
    }
    for (uint16_t c = 1; c < 10; ++c) {
      const double v = r * 10.0 + c + 0.25;
      w.WriteNumber(r, c, v);
      expected += std::to_string(r) + "\t" + std::to_string(c) + "\tn\t" + PyRepr(v) + "\t0\n";
    }
  }
  const std::string file = dir.file("veliki.xls");
  w.SaveToFile(file);
  EXPECT_GT(os::ReadFile(file).size(), 109u * 128 * 512);
  EXPECT_EQ(xls_check::DumpWithXlrd(file), expected);
  EXPECT_EQ(xls_check::DumpWithOurReader(file), xls_check::WithoutAlignment(expected));

  const auto ws = Workbook::Open(file)->ReadSheet(0);
  EXPECT_EQ(ws.LastUsedRow(), XlsWriter::kMaxRows - 1);
  EXPECT_EQ(ws.DisplayText(64, 0), longText);
  EXPECT_EQ(ws.DisplayText(65535 - 63, 0), texts.back());
  EXPECT_DOUBLE_EQ(ws.NumberValue(65535, 9), 655359.25);
}

// Texts of every length around the record boundaries up to the cell limit,
// with surrogate pairs that fall on a boundary, and numbers of every size,
// read back cell by cell by both readers.
TEST(XlsWriter, LongTextsAndNumbersReadBackCellByCell) {
  testing_support::TempDir dir;
  XlsWriter w("Dugi");
  const size_t lengths[] = {2, 4105, 4106, 4107, 8214, 8215, 9000, 12000, 17000, 32767};
  const char* const pieces[] = {"ж", "a", "😀", "č"};
  std::string expected = "Dugi\n";
  uint32_t row = 0;
  for (const char* piece : pieces) {
    for (size_t n : lengths) {
      std::string text;
      size_t units = 0;
      for (size_t i = 0; units < n; ++i) {
        const bool pair = std::string(piece) == "😀";
        if (pair && units + 2 > n) break;
        text += i % 50 == 49 ? "-" : piece;
        units += i % 50 == 49 || !pair ? 1 : 2;
      }
      w.WriteText(row, 0, text);
      w.WriteNumber(row, 1, row * 1e10 / 3 - 7.25);
      expected += std::to_string(row) + "\t0\tt\t" + text + "\t0\n";
      expected += std::to_string(row) + "\t1\tn\t" + PyRepr(row * 1e10 / 3 - 7.25) + "\t0\n";
      ++row;
    }
  }
  const std::string file = dir.file("dugi.xls");
  w.SaveToFile(file);
  EXPECT_EQ(xls_check::DumpWithXlrd(file), expected);
  EXPECT_EQ(xls_check::DumpWithOurReader(file), xls_check::WithoutAlignment(expected));
}

TEST(XlsWriter, CellsWrittenOutOfOrderAndOverwritten) {
  testing_support::TempDir dir;
  XlsWriter w("Upit");
  w.WriteNumber(2, 1, 5);
  w.WriteText(0, 3, "prvi");
  w.WriteText(2, 1, "drugi");  // replaces the number
  w.WriteNumber(0, 0, 1);
  const std::string file = dir.file("red.xls");
  w.SaveToFile(file);
  const std::string expected = "Upit\n0\t0\tn\t1.0\t0\n0\t3\tt\tprvi\t0\n2\t1\tt\tdrugi\t0\n";
  EXPECT_EQ(xls_check::DumpWithXlrd(file), expected);
  EXPECT_EQ(xls_check::DumpWithOurReader(file), xls_check::WithoutAlignment(expected));
}

TEST(XlsWriter, LimitsAreRefusedAndAFailedSaveLeavesTheOldFile) {
  XlsWriter w("Upit");
  EXPECT_THROW(w.WriteNumber(XlsWriter::kMaxRows, 0, 1), ESpreadsheet);
  EXPECT_THROW(w.WriteText(0, 256, "x"), ESpreadsheet);
  EXPECT_THROW(w.WriteText(0, 0, std::string(32768, 'a')), ESpreadsheet);
  EXPECT_THROW(XlsWriter("a/b"), ESpreadsheet);
  EXPECT_THROW(XlsWriter(std::string(32, 'a')), ESpreadsheet);

  testing_support::TempDir dir;
  const std::string target = dir.file("nema-folder/x.xls");
  EXPECT_THROW(w.SaveToFile(target), ESpreadsheet);
  EXPECT_FALSE(os::FileExists(target));
}
