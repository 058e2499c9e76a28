// The .xls reader on files of xlwt and gnumeric (texts over CONTINUE
// records, formula results, rich texts, the 1904 date system), on streams
// put together record by record, and on damaged files.
#include <gtest/gtest.h>

#include <functional>

#include "BiffMaker.h"
#include "SpreadsheetTest.h"
#include "TestSupport.h"
#include "os/Files.h"
#include "spreadsheet/Workbook.h"

using biff_maker::Bytes;
using biff_maker::Record;
using spreadsheet_test::Data;
using spreadsheet_test::ErrorOf;
using spreadsheet::ReadOptions;
using spreadsheet::Workbook;
using spreadsheet::Worksheet;

namespace {


const char* const kCorrupt = "Excel fajl je oštećen ili nepotpun.";

// The texts of make_biff_fixtures.py: the alphabet over and over, a space
// after every 60th letter.
std::string Cyrillic(size_t n) {
  static const std::string letters =
      "АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШабвгдђежзијклљмнњопрстћуфхцчџш";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i % 61 == 60 ? std::string(" ") : letters.substr(2 * (i % 60), 2);
  return out;
}

// Opens the bytes as a file and reads the first sheet.
Worksheet ReadBytes(const std::string& bytes, const ReadOptions& o = {}) {
  testing_support::TempDir dir;
  os::WriteFile(dir.file("x.xls"), bytes);
  auto wb = Workbook::Open(dir.file("x.xls"), o);
  if (wb->SheetCount() == 0) throw std::runtime_error("no sheet");
  return wb->ReadSheet(0);
}

std::string Sst(uint32_t unique, const std::string& strings) {
  Bytes b;
  b.u32(unique).u32(unique).raw(strings);
  return Record(0x00FC, b.s);
}
std::string LabelSst(uint16_t row, uint16_t col, uint32_t index) {
  return Record(0x00FD, biff_maker::Cell(row, col).u32(index).s);
}

}  // namespace

class LongTexts : public testing::TestWithParam<const char*> {};

// Shared strings of 9,000 and 17,000 Cyrillic letters over seven CONTINUE
// records, and the cells after them intact.
TEST_P(LongTexts, ReadWholeWithTheCellsAfterThem) {
  const Worksheet ws = Workbook::Open(Data(GetParam()))->ReadSheet(0);
  EXPECT_EQ(ws.DisplayText(0, 0), Cyrillic(9000));
  EXPECT_EQ(ws.DisplayText(0, 1), "1.5");
  EXPECT_EQ(ws.DisplayText(1, 0), Cyrillic(17000));
  EXPECT_EQ(ws.DisplayText(1, 1), "posle dugog teksta");
  EXPECT_EQ(ws.DisplayText(2, 0), "Bogati tekst");  // runs of fonts left out
  EXPECT_EQ(ws.DisplayText(3, 0), "kraj");
  EXPECT_EQ(ws.LastUsedRow(), 3u);
  EXPECT_EQ(ws.CellCount(), 6u);
}
INSTANTIATE_TEST_SUITE_P(Writers, LongTexts, testing::Values("sst_xlwt.xls", "sst_gnumeric.xls"));

TEST(XlsReader, FormulaResultsOfEveryTypeAndRichText) {
  const Worksheet ws = Workbook::Open(Data("formulas_gnumeric.xls"))->ReadSheet(0);
  EXPECT_EQ(ws.DisplayText(0, 1), "10.5");
  EXPECT_TRUE(ws.IsNumber(0, 1));
  EXPECT_EQ(ws.DisplayText(1, 1), "Ђорђе čćž");  // the text of the STRING record
  EXPECT_EQ(ws.DisplayText(2, 1), "TRUE");
  EXPECT_FALSE(ws.IsNumber(2, 1));
  EXPECT_EQ(ws.DisplayText(3, 1), "#DIV/0!");
  EXPECT_FALSE(ws.IsNumber(3, 1));
  EXPECT_FALSE(ws.HasCell(4, 1));  // an empty text holds nothing
  EXPECT_EQ(ws.DisplayText(5, 1), "05.03.2024");
  EXPECT_FALSE(ws.IsNumber(5, 1));
  EXPECT_DOUBLE_EQ(ws.NumberValue(5, 1), 45356.0);
  std::string rept;
  for (int i = 0; i < 4500; ++i) rept += "Ђж";
  EXPECT_EQ(ws.DisplayText(6, 1), rept);  // a STRING record over CONTINUE records, cut mid-character
  EXPECT_EQ(ws.DisplayText(7, 0), "Bogati tekst");  // RSTRING
  EXPECT_EQ(ws.DisplayText(8, 0), "Ćirilica Ђорђе");
  EXPECT_EQ(ws.LastUsedRow(), 8u);
}

// Dates, date-times and formatted numbers show as the .xlsx reader shows them.
TEST(XlsReader, Date1904WorkbookShowsTheSameTextsAsXlsx) {
  const Worksheet xls = Workbook::Open(Data("dates_1904.xls"))->ReadSheet(0);
  const Worksheet xlsx = Workbook::Open(Data("formats_1904.xlsx"))->ReadSheet(0);
  EXPECT_EQ(xls.DisplayText(0, 0), "05.03.2024");
  EXPECT_EQ(xls.DisplayText(0, 0), xlsx.DisplayText(0, 3));
  EXPECT_DOUBLE_EQ(xls.NumberValue(0, 0), xlsx.NumberValue(0, 3));
  EXPECT_EQ(xls.DisplayText(0, 1), xlsx.DisplayText(0, 7));
  EXPECT_EQ(xls.DisplayText(0, 2), "1,234.50");
  EXPECT_TRUE(xls.IsNumber(0, 2));
}

// BIFF5 texts (cells and the sheet name) in the workbook's code page.
TEST(XlsReader, Biff5TextsInTheirCodePage) {
  struct Case {
    uint16_t codePage;
    std::string bytes;
    const char* text;
  } cases[] = {
      {1250, "\x8A\x9A\xE8\xE6\x9E\xD0\xF0 \x80", "ŠščćžĐđ €"},
      {1251, "\x80\x90\xC0\xE1\xBC\xA3\xA8\xB8", "ЂђАбјЈЁё"},
      {1252, "caf\xE9 \x80", "café €"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    const std::string globals = Record(0x0042, Bytes().u16(c.codePage).s);
    const std::string sheet =
        Record(0x0204, biff_maker::Cell(0, 0).u16(uint16_t(c.bytes.size())).raw(c.bytes).s) +
        Record(0x00D6, biff_maker::Cell(1, 0).u16(uint16_t(c.bytes.size())).raw(c.bytes).u8(0).s) +
        Record(0x0006, biff_maker::Cell(2, 0).u32(0).u16(0).u16(0xFFFF).u16(0).u32(0).u16(0).s) +
        Record(0x0207, Bytes().u16(uint16_t(c.bytes.size())).raw(c.bytes).s);
    testing_support::TempDir dir;
    os::WriteFile(dir.file("b5.xls"), biff_maker::File(biff_maker::Stream(false, globals, sheet, c.bytes), false));
    auto wb = Workbook::Open(dir.file("b5.xls"));
    EXPECT_EQ(wb->SheetName(0), c.text);
    const Worksheet ws = wb->ReadSheet(0);
    EXPECT_EQ(ws.DisplayText(0, 0), c.text);  // LABEL
    EXPECT_EQ(ws.DisplayText(1, 0), c.text);  // RSTRING
    EXPECT_EQ(ws.DisplayText(2, 0), c.text);  // a formula's STRING
  }
  const std::string mac = Record(0x0042, Bytes().u16(10000).s);
  EXPECT_EQ(ErrorOf([&] {
              ReadBytes(biff_maker::File(biff_maker::Stream(false, mac, Record(0x0204, biff_maker::Cell(0, 0).u16(1).raw("\x8A").s)), false));
            }),
            "Excel fajl je zapisan u kodnoj strani 10000, koja nije podržana; sačuvajte ga kao "
            "Excel 97-2003 (.xls) ili .xlsx.");
  // ASCII texts need no code page.
  EXPECT_EQ(ReadBytes(biff_maker::File(biff_maker::Stream(false, mac, Record(0x0204, biff_maker::Cell(0, 0).u16(2).raw("ok").s)), false))
                .DisplayText(0, 0),
            "ok");
}

// Shared strings cut where writers cut them: 8-bit characters going on as
// 16-bit ones after the flags byte of the CONTINUE, rich-text runs and
// extended data running over a boundary, a string starting a CONTINUE, and
// a count of strings far above what the data holds.
TEST(XlsReader, SharedStringsCutAtRecordBoundaries) {
  Bytes first;
  first.u32(5).u32(0x80000000u);                       // 2^31 strings claimed
  first.u16(6).u8(0x00).raw("abc");                    // "abcЂжš": 3 8-bit letters here ...
  Bytes cont1;
  cont1.u8(0x01).utf16(u"Ђжš");                        // ... and 3 16-bit ones after the flags
  cont1.u16(4).u8(0x0C).u16(2).u32(6).raw("ri");       // rich text with extended data
  Bytes cont2;
  cont2.u8(0x00).raw("ch").raw("RRRRR");                // runs: 5 of 8 bytes here ...
  Bytes cont3;
  cont3.raw("RRR").raw("EEEEEE");                      // ... 3 there, then the extended data
  cont3.u16(2).u8(0x01).utf16(u"Ђ");
  Bytes cont4;
  cont4.u8(0x01).utf16(u"ж");
  Bytes cont5;
  cont5.u16(3).u8(0x00).raw("end");                    // a string at a record's start
  const std::string globals = Record(0x00FC, first.s) + Record(0x003C, cont1.s) +
                              Record(0x003C, cont2.s) + Record(0x003C, cont3.s) +
                              Record(0x003C, cont4.s) + Record(0x003C, cont5.s);
  const std::string sheet = LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(0, 2, 2) + LabelSst(0, 3, 3);
  const Worksheet ws = ReadBytes(biff_maker::File(biff_maker::Stream(true, globals, sheet)));
  EXPECT_EQ(ws.DisplayText(0, 0), "abcЂжš");
  EXPECT_EQ(ws.DisplayText(0, 1), "rich");
  EXPECT_EQ(ws.DisplayText(0, 2), "Ђж");
  EXPECT_EQ(ws.DisplayText(0, 3), "end");
  // An index beyond the strings the data holds.
  EXPECT_EQ(ErrorOf([&] { ReadBytes(biff_maker::File(biff_maker::Stream(true, globals, LabelSst(0, 0, 4)))); }),
            kCorrupt);
}

namespace {

// One small valid BIFF8 workbook: a text, a number, an RK and a MULRK.
const std::string kValidGlobals = Sst(1, Bytes().u16(5).u8(0).raw("tekst").s);
const size_t kBoundSheetAt = 20 + kValidGlobals.size();  // after the globals' BOF

std::string ValidStream() {
  const std::string& globals = kValidGlobals;
  const std::string sheet =
      LabelSst(0, 0, 0) + Record(0x0203, biff_maker::Cell(0, 1).f64(2.5).s) +
      Record(0x027E, biff_maker::Cell(1, 0).u32((7u << 2) | 2).s) +
      Record(0x00BD, Bytes().u16(2).u16(0).u16(0).u32((5u << 2) | 3).u16(0).u32((9u << 2) | 2).u16(1).s);
  return biff_maker::Stream(true, globals, sheet);
}

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = static_cast<char>(v >> (8 * i));
}

// Places in the compound file our writer makes from a stream of at most
// 4096 bytes: 8 stream sectors, then the directory, then the sector table.
constexpr size_t kDirEntry = 512 * 9 + 128;  // the stream's directory entry
constexpr size_t kFat = 512 * 10;

}  // namespace

TEST(XlsReader, ValidStreamBuiltByHand) {
  const Worksheet ws = ReadBytes(biff_maker::File(ValidStream()));
  EXPECT_EQ(ws.DisplayText(0, 0), "tekst");
  EXPECT_EQ(ws.DisplayText(0, 1), "2.5");
  EXPECT_EQ(ws.DisplayText(1, 0), "7");
  EXPECT_EQ(ws.DisplayText(2, 0), "0.05");
  EXPECT_EQ(ws.DisplayText(2, 1), "9");

  // A "Workbook" stream outside the root's tree (an embedded object's) is
  // not the file's own, even beside a top-level "Book".
  std::string file = biff_maker::File(ValidStream());
  auto name = [&](size_t entry, const std::u16string& n) {
    for (size_t i = 0; i < n.size(); ++i) Put32(file, entry + 2 * i, n[i]);  // high half: the next unit's zero
    file[entry + 64] = static_cast<char>((n.size() + 1) * 2);
  };
  name(kDirEntry, u"Book");
  name(kDirEntry + 128, u"Workbook");
  file[kDirEntry + 128 + 66] = 2;
  Put32(file, kDirEntry + 128 + 116, 0xFFFFFF00u);
  Put32(file, kDirEntry + 128 + 120, 4096);
  EXPECT_EQ(ReadBytes(file).DisplayText(0, 0), "tekst");
}

// 60,000 styles over one format code of 8,000 characters: the code is kept
// once, not once per style.
TEST(XlsReader, ManyStylesOverOneLongFormatKeepOneCopy) {
  const std::string code = "0.00\"" + std::string(7990, 'x') + "\"";
  std::string globals = Record(0x041E, Bytes().u16(200).u16(uint16_t(code.size())).u8(0).raw(code).s);
  for (int i = 0; i < 60000; ++i) globals += Record(0x00E0, Bytes().u16(0).u16(200).raw(std::string(16, '\0')).s);
  const Worksheet ws =
      ReadBytes(biff_maker::File(biff_maker::Stream(true, globals, Record(0x0203, biff_maker::Cell(0, 0, 59999).f64(2).s))));
  EXPECT_EQ(ws.DisplayText(0, 0), "2.00" + std::string(7990, 'x'));
  EXPECT_EQ(ws.formats_.size(), 2u);  // General and the one code
}

// Damaged and hostile files fail as damaged (or with their own message),
// never as a workbook without sheets, and quickly.
TEST(XlsReader, DamagedStreamsAndContainers) {
  const std::string stream = ValidStream();
  const std::string file = biff_maker::File(stream);
  auto withStream = [](std::string s) { return biff_maker::File(s); };
  auto patched = [&](size_t at, uint32_t v, size_t at2 = 0, uint32_t v2 = 0) {
    std::string f = file;
    Put32(f, at, v);
    if (at2) Put32(f, at2, v2);
    return f;
  };
  auto sheetAtPatched = [&](uint32_t pos) {
    std::string s = stream;
    Put32(s, kBoundSheetAt + 4, pos);
    return withStream(s);
  };
  const std::string sheetBof = biff_maker::Bof(true, 0x0010);
  const size_t sheetAt = stream.find(sheetBof);
  ASSERT_NE(sheetAt, std::string::npos);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"sector chain that loops", patched(kFat + 4 * 7, 2), kCorrupt},
      {"sector chain leaving the file", patched(kFat + 4 * 3, 5000), kCorrupt},
      {"stream starting beyond the file", patched(kDirEntry + 116, 0xFFFFFF00u), kCorrupt},
      {"stream size 2^31", patched(kDirEntry + 120, 0x80000000u), kCorrupt},
      {"stream size 2^48 in a version 3 file", patched(kDirEntry + 120, 0, kDirEntry + 124, 0x10000), kCorrupt},
      {"2^32-1 sector tables", patched(44, 0xFFFFFFFFu), kCorrupt},
      {"2^32-1 extension sectors", patched(72, 0xFFFFFFFFu), kCorrupt},
      {"directory beyond the file", patched(48, 0x7FFFFFFF), kCorrupt},
      {"cut in the stream", file.substr(0, 2000), kCorrupt},
      {"no globals BOF", withStream(stream.substr(20)), kCorrupt},
      {"a BIFF4 workbook", withStream(Record(0x0409, Bytes().u16(0).u16(0x10).s) + stream), kCorrupt},
      {"globals without EOF", withStream(biff_maker::Bof(true, 5)), kCorrupt},
      {"no BOUNDSHEET", withStream(biff_maker::Bof(true, 5) + biff_maker::Eof()), kCorrupt},
      {"sheet without EOF", withStream(stream.substr(0, stream.size() - 4)), kCorrupt},
      {"record longer than the stream", withStream(biff_maker::Stream(true, "", "\x03\x02\xFF\x7F")), kCorrupt},
      {"sheet offset beyond the stream", sheetAtPatched(0x7FFFFFFF), kCorrupt},
      {"sheet offset at no BOF", sheetAtPatched(uint32_t(sheetAt + 1)), kCorrupt},
      {"number record too short",
       withStream(biff_maker::Stream(true, "", Record(0x0203, biff_maker::Cell(0, 0).u32(1).s))), kCorrupt},
      {"MULRK with half an entry",
       withStream(biff_maker::Stream(true, "", Record(0x00BD, Bytes().u16(0).u16(0).u16(0).u32(2).u16(0).u16(0).s))),
       kCorrupt},
      {"shared string running past its records",
       withStream(biff_maker::Stream(true, Sst(1, Bytes().u16(50).u8(0).raw("kratko").s), LabelSst(0, 0, 0))),
       kCorrupt},
      {"LABELSST without a string table", withStream(biff_maker::Stream(true, "", LabelSst(0, 0, 0))), kCorrupt},
      {"a workbook with a password",
       withStream(biff_maker::Stream(true, Record(0x002F, std::string(6, '\0')), "")),
       "Excel fajl je zaštićen lozinkom; sačuvajte ga bez lozinke."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf([&] { ReadBytes(c.bytes); }), c.message);
  }

  // Cells beyond the caller's cap.
  ReadOptions few;
  few.maxCells = 3;
  EXPECT_EQ(ErrorOf([&] { ReadBytes(file, few); }),
            "Excel fajl je prevelik ili sadrži previše podataka za uvoz.");
}
