// The order list written to .xls, read back by our reader and by
// xlrd, and read in again by the import.
#include <gtest/gtest.h>

#include "ExcelImport.h"
#include "ExchangeTest.h"
#include "TestSupport.h"
#include "XlsCheck.h"
#include "XlsExport.h"
#include "os/Files.h"
#include "spreadsheet/Workbook.h"

using testing_support::OpenDb;
using testing_support::TempDir;

namespace {

// Insert splices the values text straight into the SQL, so each call must give exactly these
// fourteen columns, in this order, with its own SQL quoting; the id and any other columns come
// from the table's defaults.
struct ExportDb : exchange_test::DbTest {
  void Insert(const std::string& values) {
    db->exec(
        "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,"
        "rn_pl,mod_2,poz_2,rn_pr,mesto) VALUES (" + values + ")");
  }
};

// Expected dump of the header row: the sheet name "Upit" on its own line, then one line per cell
// in the form row, column, type letter, text and a last field. All 19 columns, 0 to 18, have a
// title.
const char* kHeader =
    "Upit\n"
    "0\t0\tt\tPlatilac – naziv\t0\n0\t1\tt\tPlatilac-adresa\t0\n0\t2\tt\tPlatilac-mesto\t0\n"
    "0\t3\tt\tSvrha – I red\t0\n0\t4\tt\tSvrha – II red\t0\n0\t5\tt\tSvrha – III red\t0\n"
    "0\t6\tt\tPrimalac – naziv\t0\n0\t7\tt\tPrimalac – adresa\t0\n0\t8\tt\tPrimalac – mesto\t0\n"
    "0\t9\tt\tŠifra plaćanja\t0\n0\t10\tt\tValuta\t0\n0\t11\tt\tIznos\t0\n0\t12\tt\tRačun 1\t0\n"
    "0\t13\tt\tModel\t0\n0\t14\tt\tPoziv na broj\t0\n0\t15\tt\tRačun 2\t0\n0\t16\tt\tModel\t0\n"
    "0\t17\tt\tPoziv na broj\t0\n0\t18\tt\tMesto prijema naloga\t0\n";

}  // namespace

// The first order fills every column and has three-line party texts. The second is mostly NULL.
// Both dumps must agree cell by cell, and the xlrd dump must match the expected text exactly.
TEST_F(ExportDb, OrdersCellByCellInBothReaders) {
  Insert("1,'Firma A\r\nBulevar 1\r\n11000 Beograd\r\n','Primalac\r\nUlica 2\r\n21000 Novi Sad\r\n',"
         "221,'Jedan red',"
         "'RSD',12.345,97,'12-345','160-0000000123456-54',11,'55','205-0000009876543-79','Beograd'");
  Insert("1,'Samo naziv','',NULL,NULL,'EUR',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL");
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM nalozi ORDER BY id");
  q.Open();
  const std::string file = dir.file("lista.xls");
  XlsExport::WriteOrdersXls(q, file);

  const std::string xlrd = xls_check::DumpWithXlrd(file);
  // xlrd is the reference here; our reader's dump must equal it once WithoutAlignment has been
  // applied.
  EXPECT_EQ(xls_check::DumpWithOurReader(file), xls_check::WithoutAlignment(xlrd));
  // Mapping shown by row 1: payer lines go to columns 0–2, purpose lines to 3–5, recipient lines
  // to 6–8, then sif_pl 9, valuta 10, iznos 11, rn_pl 12, mod_1 13, poz_1 14, rn_pr 15, mod_2 16,
  // poz_2 17, mesto 18. Empty lines and NULL texts leave no cell, while NULL numbers become 0.0.
  // The amount 12.345 is written as 12.35.
  EXPECT_EQ(xlrd,
            std::string(kHeader) +
                "1\t0\tt\tFirma A\t0\n1\t1\tt\tBulevar 1\t0\n1\t2\tt\t11000 Beograd\t0\n"
                "1\t3\tt\tJedan red\t0\n"
                "1\t6\tt\tPrimalac\t0\n1\t7\tt\tUlica 2\t0\n1\t8\tt\t21000 Novi Sad\t0\n"
                "1\t9\tn\t221.0\t3\n1\t10\tt\tRSD\t0\n1\t11\tn\t12.35\t3\n"
                "1\t12\tt\t160-0000000123456-54\t0\n1\t13\tn\t97.0\t0\n1\t14\tt\t12-345\t0\n"
                "1\t15\tt\t205-0000009876543-79\t0\n1\t16\tn\t11.0\t0\n1\t17\tt\t55\t0\n"
                "1\t18\tt\tBeograd\t0\n"
                "2\t0\tt\tSamo naziv\t0\n"
                "2\t9\tn\t0.0\t3\n2\t10\tt\tEUR\t0\n2\t11\tn\t0.0\t3\n2\t13\tn\t0.0\t0\n"
                "2\t16\tn\t0.0\t0\n");

  // The same file read through our Workbook class. Row indexes start at 0, so LastUsedRow 2 means
  // the header plus two orders. A 0.0 cell displays as "0", and the empty second purpose line of
  // order 2 has no cell at all.
  auto wb = spreadsheet::Workbook::Open(file);
  ASSERT_EQ(wb->SheetCount(), 1u);
  EXPECT_EQ(wb->SheetName(0), "Upit");
  const auto ws = wb->ReadSheet(0);
  EXPECT_EQ(ws.LastUsedRow(), 2u);
  EXPECT_EQ(ws.DisplayText(0, 3), "Svrha – I red");
  EXPECT_EQ(ws.DisplayText(1, 0), "Firma A");
  EXPECT_TRUE(ws.IsNumber(1, 11));
  EXPECT_DOUBLE_EQ(ws.NumberValue(1, 11), 12.35);
  EXPECT_EQ(ws.DisplayText(2, 13), "0");
  EXPECT_FALSE(ws.HasCell(2, 4));
}

// With no orders only the header is written, and the old content of the file is replaced rather
// than kept or appended.
TEST_F(ExportDb, EmptyListWritesTheHeaderOnlyAndReplacesAFile) {
  const std::string file = dir.file("prazna.xls");
  os::WriteFile(file, "stari sadržaj");
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM nalozi");
  q.Open();
  XlsExport::WriteOrdersXls(q, file);
  EXPECT_EQ(xls_check::DumpWithXlrd(file), kHeader);
}

// Round trip through export and import. The three originals take ids 1–3 and the imported copies
// are expected at ids 4–6, which the self join on id + 3 pairs up. IS makes two NULLs compare
// equal.
TEST_F(ExportDb, ExportedListImportsBackAsTheSameOrders) {
  Insert("1,'Čedomir Šćekić\r\nBulevar 1\r\n11000 Beograd\r\n','Primalac\r\n\r\nNiš\r\n',289,"
         "'Članarina\r\nza mart\r\n\r\n','RSD',1234.5,97,'12','160-0000000123456-54',0,'',"
         "'205-0000009876543-79','Beograd'");
  Insert("1,'Drugi\r\n\r\n\r\n','Treći\r\n\r\n\r\n',0,'Svrha\r\n\r\n\r\n','EUR',0.01,0,'',"
         "'123-0000000123456-70',11,'55','123-0000000123456-70',''");
  // Texts longer than a record: a 17,000-letter name, a 9,000-letter purpose.
  std::string name, purpose;
  // "Ђ" and "ш" are two UTF-8 bytes each, so these texts are 34,000 and 18,000 bytes long. A space
  // is placed at every position where i % 40 == 20.
  for (int i = 0; i < 17000; ++i) name += i % 40 == 20 ? " " : "Ђ";
  for (int i = 0; i < 9000; ++i) purpose += i % 40 == 20 ? " " : "ш";
  Insert("1,'" + name + "\r\n\r\n\r\n','Primalac\r\n\r\n\r\n',0,'" + purpose +
         "\r\n\r\n\r\n','RSD',1,0,'','123-0000000123456-70',0,'','123-0000000123456-70',''");
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM nalozi ORDER BY id");
  q.Open();
  const std::string file = dir.file("krug.xls");
  XlsExport::WriteOrdersXls(q, file);
  q.Close();

  // The return value is the number of imported orders; all three must come back.
  EXPECT_EQ(ExcelImport::ImportOrdersFromExcel(db->conn, db->tr, file, 1, true, false), 3);
  db::Query cmp(db->tr);
  cmp.SQL.Add(
      "SELECT count(*) AS n FROM nalozi a JOIN nalozi b ON b.id = a.id + 3 WHERE "
      "a.platilac IS b.platilac AND a.primalac IS b.primalac AND a.opis IS b.opis AND "
      "a.sif_pl IS b.sif_pl AND a.valuta IS b.valuta AND a.iznos IS b.iznos AND "
      "a.mod_1 IS b.mod_1 AND a.poz_1 IS b.poz_1 AND a.rn_pl IS b.rn_pl AND a.mod_2 IS b.mod_2 "
      "AND a.poz_2 IS b.poz_2 AND a.rn_pr IS b.rn_pr AND a.mesto IS b.mesto");
  cmp.Open();
  EXPECT_EQ(cmp.FieldByName("n").AsInteger(), 3);
}

// 65,536 orders plus the header would need 65,537 rows, one more than a .xls sheet holds. The
// export must throw before touching the file, so the old content survives.
TEST_F(ExportDb, ListLongerThanASheetIsRefusedBeforeWriting) {
  // The recursive CTE yields i = 1..65536, giving each order the payer 'P' followed by i and the
  // amount i.
  db->exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65536) "
      "INSERT INTO nalozi (id_vrste, platilac, iznos) SELECT 1, 'P' || i, i FROM n");
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM nalozi ORDER BY id");
  q.Open();
  const std::string file = dir.file("velika.xls");
  os::WriteFile(file, "stari sadržaj");
  try {
    XlsExport::WriteOrdersXls(q, file);
    FAIL() << "no error";
  } catch (const spreadsheet::ESpreadsheet& e) {
    EXPECT_EQ(std::string(e.what()),
              "Lista ima 65536 naloga, a Excel 97-2003 (.xls) list prima najviše 65535. Suzite "
              "filter ili ograničite broj redova.");
  }
  EXPECT_EQ(os::ReadFile(file), "stari sadržaj");

  // One order less fits, the last one in row 65536.
  db->exec("DELETE FROM nalozi WHERE id = 1");
  q.Close();
  // The query is reopened so that it no longer holds the deleted row.
  q.Open();
  XlsExport::WriteOrdersXls(q, file);
  const auto ws = spreadsheet::Workbook::Open(file)->ReadSheet(0);
  EXPECT_EQ(ws.LastUsedRow(), 65535u);
  // With id 1 gone, 65,535 orders fill rows 1 to 65,535, and the last of them, P65536, sits at
  // index 65535.
  EXPECT_EQ(ws.DisplayText(65535, 0), "P65536");
}

// Control characters pasted into an order's texts (escape sequences, form
// feed, tabs, a lone CR or LF in a one-line column) stay in their cells, as
// Excel keeps them; the file reads back whole, every row, in both readers and
// through the import.
TEST_F(ExportDb, ControlCharactersInTextsKeepEveryRowReadable) {
  // all collects the bytes 1–31 except CR and LF, plus DEL: 30 control characters.
  std::string all;
  for (int c = 1; c < 32; ++c)
    if (c != '\r' && c != '\n') all += char(c);
  all += '\x7F';
  const std::string accounts = "'160-0000000123456-54',0,'','205-0000009876543-79'";
  // Literals such as "\x0C" "B" are split because a C++ hex escape would otherwise swallow a
  // following hex digit, turning \x0CB into one character. mesto gets a CR LF even though it is a
  // one-line column.
  Insert("1,'Firma\x1B@A\x0C" "B\r\nUlica\x01\x0B" "5\r\n11000\tBeograd\x7F\r\n','Primalac\r\n\r\nNiš\r\n',0,"
         "'Svr\x0Cha\r\n\r\n\r\n','RSD',1,0,''," + accounts + ",'Beo\r\ngrad'");
  // Orders 2 to 6 have the amount i. Order 4 appends every control character to its name, and
  // order 5 puts an ESC into poz_1, which is column 14.
  for (int i = 2; i <= 6; ++i)
    Insert("1,'Red " + std::to_string(i) + (i == 4 ? all : std::string()) +
           "\r\n\r\n\r\n','P\r\n\r\n\r\n',0,'S\r\n\r\n\r\n','RSD'," + std::to_string(i) + ",0,'" +
           (i == 5 ? "12\x1B" "34" : "") + "'," + accounts + ",''");
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM nalozi ORDER BY id");
  q.Open();
  const std::string file = dir.file("kontrolni.xls");
  XlsExport::WriteOrdersXls(q, file);
  q.Close();

  const std::string xlrd = xls_check::DumpWithXlrd(file);
  EXPECT_EQ(xls_check::DumpWithOurReader(file), xls_check::WithoutAlignment(xlrd));
  // cells builds the expected dump lines of one row. The entry for column 9 also emits the fixed
  // numeric and account cells in columns 9–13, and the entry for column 15 emits columns 15–16, so
  // entries must be listed in column order.
  auto cells = [](int r, const std::vector<std::pair<int, std::string>>& texts, int amount) {
    const std::string n = std::to_string(r) + "\t";
    std::string out;
    for (const auto& [col, text] : texts) {
      if (col == 9) out += n + "9\tn\t0.0\t3\n" + n + "10\tt\tRSD\t0\n" + n + "11\tn\t" +
                           std::to_string(amount) + ".0\t3\n" + n +
                           "12\tt\t160-0000000123456-54\t0\n" + n + "13\tn\t0.0\t0\n";
      else if (col == 15) out += n + "15\tt\t205-0000009876543-79\t0\n" + n + "16\tn\t0.0\t0\n";
      // An empty text adds no line, just as the exporter writes no cell for it.
      if (!text.empty()) out += n + std::to_string(col) + "\tt\t" + text + "\t0\n";
    }
    return out;
  };
  // In the dump, control bytes appear as \xNN escapes; for example, the CR LF inside mesto is
  // expected as \x0D\x0A in column 18.
  std::string expected =
      std::string(kHeader) +
      cells(1, {{0, "Firma\\x1B@A\\x0CB"}, {1, "Ulica\\x01\\x0B5"}, {2, "11000\\x09Beograd\\x7F"},
                {3, "Svr\\x0Cha"}, {6, "Primalac"}, {8, "Niš"}, {9, ""}, {15, ""},
                {18, "Beo\\x0D\\x0Agrad"}},
            1);
  for (int i = 2; i <= 6; ++i)
    expected += cells(i, {{0, "Red " + std::to_string(i) + (i == 4 ? xls_check::Escaped(all) : "")},
                          {3, "S"}, {6, "P"}, {9, ""}, {14, i == 5 ? "12\\x1B34" : ""}, {15, ""}},
                      i);
  EXPECT_EQ(xlrd, expected);
  // xlrd must see 7 rows (the header plus 6 orders) and 19 columns, so no control character may
  // cut the sheet short.
  EXPECT_EQ(testing_support::ShellOutput("/usr/bin/python3 -c 'import sys, xlrd; s = xlrd.open_workbook("
                                         "sys.argv[1]).sheet_by_index(0); print(s.nrows, s.ncols)' '" +
                                         file + "'"),
            "7 19\n");

  // The import takes the same texts back.
  EXPECT_EQ(ExcelImport::ImportOrdersFromExcel(db->conn, db->tr, file, 1, true, false), 6);
  db::Query cmp(db->tr);
  cmp.SQL.Add(
      "SELECT count(*) AS n FROM nalozi a JOIN nalozi b ON b.id = a.id + 6 WHERE "
      "a.platilac IS b.platilac AND a.opis IS b.opis AND a.poz_1 IS b.poz_1 AND a.mesto IS b.mesto");
  cmp.Open();
  EXPECT_EQ(cmp.FieldByName("n").AsInteger(), 6);
}
