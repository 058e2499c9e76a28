// Reading and validating import workbooks: fixtures written by openpyxl and
// SheetJS, and small sheets made here for the rules of single rows.
#include <gtest/gtest.h>

#include <optional>

#include "ExcelImport.h"
#include "ExchangeTest.h"
#include "TestSupport.h"
#include "XlsxMaker.h"
#include "os/Files.h"

using namespace ExcelImport;
using exchange_test::Data;
using exchange_test::ErrorOf;
using xlsx_maker::Rows;
using xlsx_maker::Value;

namespace {



// The arguments follow ReadImportRows: orders or clients, account checking, allowing empty names,
// then the order kind. The defaults are checked accounts, names required and kind 1.
TImportRows Read(const std::string& file, bool orders, bool check = true, bool blank = false,
                 int kind = 1) {
  TImportRows rows;
  ReadImportRows(rows, file, orders, check, blank, kind);
  return rows;
}

}  // namespace

class OrderFixture : public testing::TestWithParam<const char*> {};

// The same sheet written by openpyxl (.xlsx), SheetJS (.xls) and LibreOffice
// (.xls converted from the .xlsx).
TEST_P(OrderFixture, RowsOfAnOrderWorkbook) {
  const TImportRows rows = Read(Data(GetParam()), true);
  // The header and the empty fourth row are dropped, which leaves sheet rows 2, 3 and 5.
  ASSERT_EQ(rows.size(), 3u);
  // RowNo is the 1-based sheet row, with the header as row 1.
  EXPECT_EQ(rows[0].RowNo, 2);
  EXPECT_EQ(rows[1].RowNo, 3);
  EXPECT_EQ(rows[2].RowNo, 5);  // the empty fourth row is passed over

  const TImportRow& a = rows[0];
  EXPECT_EQ(a.Cells[0], "Firma A d.o.o.");
  EXPECT_EQ(a.Cells[2], "11000 Beograd");
  EXPECT_EQ(a.Cells[5], "");
  EXPECT_EQ(a.Cells[8], "21000 Novi Sad");
  EXPECT_EQ(a.PaymentCode, 221);
  // FromUnits counts ten-thousandths, so 1234.56 becomes 12345600.
  EXPECT_EQ(a.Amount, Money::FromUnits(12345600));
  EXPECT_EQ(a.Cells[12], "160-0000000123456-54");
  EXPECT_EQ(a.DebitModel, 97);
  EXPECT_EQ(a.Cells[14], "12-345");
  // With checking on, the second account is padded to thirteen middle digits.
  EXPECT_EQ(a.Cells[15], "205-0000009876543-79");
  EXPECT_EQ(a.CreditModel, 0);
  EXPECT_EQ(a.Cells[18], "Beograd");

  const TImportRow& b = rows[1];
  EXPECT_EQ(b.Cells[0], "Čedomir Šćekić");
  EXPECT_EQ(b.PaymentCode, 289);                       // from text
  EXPECT_EQ(b.Amount, Money::FromUnits(12345600));     // "1.234,56"
  EXPECT_EQ(b.Cells[12], "160-0000000123456-54");      // 18 digits, formatted
  EXPECT_EQ(b.CreditModel, 11);
  EXPECT_EQ(b.Cells[17], "55");

  const TImportRow& c = rows[2];
  EXPECT_EQ(c.Cells[0], "Razmak");  // trimmed
  EXPECT_EQ(c.Cells[10], "rsd");    // as written
  EXPECT_EQ(c.Amount, Money{});
  EXPECT_EQ(c.PaymentCode, 0);

  // Without account checking the accounts stay as typed.
  const TImportRows plain = Read(Data(GetParam()), true, false);
  // With checking off, the 18 typed digits stay without dashes.
  EXPECT_EQ(plain[1].Cells[12], "160000000012345654");
}
INSTANTIATE_TEST_SUITE_P(Fixtures, OrderFixture, testing::Values("orders.xlsx", "orders.xls", "orders_lo.xls"));

class ClientFixture : public testing::TestWithParam<const char*> {};

TEST_P(ClientFixture, HeaderNazivSkippedInAnyCase) {
  // Each client fixture has a header whose first cell is "naziv" in some case, and it is not
  // returned as data.
  const TImportRows rows = Read(Data(GetParam()), false);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].RowNo, 2);
  EXPECT_EQ(rows[0].Cells[0], "Komitent 1");
  EXPECT_EQ(rows[0].Cells[1], "Beograd");
  EXPECT_EQ(rows[0].Cells[3], "160-0000000123456-54");
  // The postal code comes from column E (index 4), read as a number.
  EXPECT_EQ(rows[0].PostalCode, 11000);
  EXPECT_EQ(rows[1].Cells[3], "");  // no account, no check
  EXPECT_EQ(rows[1].PostalCode, 0);
  EXPECT_EQ(rows[2].PostalCode, 18000);  // from text
  // Client rows leave the amount empty.
  EXPECT_EQ(rows[2].Amount, Money{});
}
INSTANTIATE_TEST_SUITE_P(Fixtures, ClientFixture, testing::Values("clients.xlsx", "clients.xls", "clients_lo.xls"));

TEST(ReadImportRows, BadRowNamedWithItsSheetRowNumber) {
  EXPECT_EQ(ErrorOf([] { Read(Data("bad_orders.xlsx"), true); }),
            "Red 4: Iznos nije ispravan ili ima više od dve decimale.");
}

TEST(ReadImportRows, HeaderOnlyEmptyAndClientSheets) {
  testing_support::TempDir dir;
  // A first cell of "Platilac – naziv" marks an order header, so a sheet with only that row yields
  // nothing.
  xlsx_maker::WriteXlsx(dir.file("header.xlsx"), {{0, {{0, "Platilac – naziv"}, {1, "x"}}}});
  xlsx_maker::WriteXlsx(dir.file("empty.xlsx"), {});
  // The trimmed, case-blind "naziv" is a client header, so this sheet has no client rows.
  xlsx_maker::WriteXlsx(dir.file("naziv.xlsx"), {{0, {{0, " naziv "}}}});
  xlsx_maker::WriteXlsx(dir.file("clients.xlsx"),
                        {{0, {{0, "Petar"}, {4, 11000}}}, {2, {{0, "Marko"}, {5, "F se ne čita"}}}});
  EXPECT_TRUE(Read(dir.file("header.xlsx"), true).empty());
  EXPECT_TRUE(Read(dir.file("empty.xlsx"), true).empty());
  EXPECT_TRUE(Read(dir.file("empty.xlsx"), false).empty());
  EXPECT_TRUE(Read(dir.file("naziv.xlsx"), false).empty());
  const TImportRows clients = Read(dir.file("clients.xlsx"), false);
  ASSERT_EQ(clients.size(), 2u);
  EXPECT_EQ(clients[0].RowNo, 1);  // a first row with another name is data
  EXPECT_EQ(clients[1].RowNo, 3);
}

TEST(ReadImportRows, LastUsedRowLimit) {
  testing_support::TempDir dir;
  const Rows order = {{0, {{0, "zaglavlje"}}},
                      {100000, {{0, "P"}, {3, "S"}, {6, "R"}, {10, "RSD"}, {12, "160-123456-54"},
                                {15, "205-9876543-79"}}}};
  // Row index 100000 is sheet row 100001, which makes 100000 data rows after the header: still
  // within the limit.
  xlsx_maker::WriteXlsx(dir.file("100001.xlsx"), order);
  const TImportRows rows = Read(dir.file("100001.xlsx"), true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].RowNo, 100001);

  // Row 100002 holds only a value far right of the read columns.
  xlsx_maker::WriteXlsx(dir.file("100002.xlsx"), {{0, {{0, "zaglavlje"}}}, {100001, {{40, "x"}}}});
  EXPECT_EQ(ErrorOf([&] { Read(dir.file("100002.xlsx"), true); }),
            "Uvoz podržava najviše 100000 redova po fajlu.");
}

namespace {

// A valid order row; a case changes some of its cells.
std::map<unsigned, Value> BaseOrder() {
  // Columns by index: 0 payer, 3 purpose, 6 recipient, 9 payment code, 10 currency, 11 amount, 12
  // first account, 15 second account.
  return {{0, "Platilac"}, {3, "Svrha"}, {6, "Primalac"}, {9, 221}, {10, "RSD"}, {11, 100},
          {12, "160-123456-54"}, {15, "205-9876543-79"}};
}

struct RowCase {
  using Change = std::map<unsigned, std::optional<Value>>;  // nullopt: empty cell
  // Defaults: kind 1, names required, accounts checked, and an empty message meaning the row is
  // accepted.
  RowCase(const char* n, Change ch, int k = 1, bool allow = false, bool check = true,
          std::string m = "")
      : name(n), change(std::move(ch)), kind(k), allowEmptyNames(allow), checkAccounts(check),
        message(std::move(m)) {}
  const char* name;
  Change change;
  int kind;
  bool allowEmptyNames;
  bool checkAccounts;
  std::string message;  // empty: accepted
};

}  // namespace

TEST(ReadImportRows, OrderRowRules) {
  const std::string amount = "Red 2: Iznos nije ispravan ili ima više od dve decimale.";
  const std::string currency = "Red 2: Nedostaje valuta ili ima neispravnu dužinu.";
  const std::string names = "Red 2: Nedostaje naziv platioca ili primaoca.";
  const std::string reference = "Red 2: Uz uneti model mora postojati poziv na broj.";
  const std::string account = "Red 2: Nedostaje broj računa.";
  // Some cases show rules that are not obvious. Currency length is counted in bytes: 2 and 6 are
  // refused, while "čćd" at five bytes passes. Any cell of columns 3 to 5 gives a purpose. Kind 2
  // lets the second account be empty but still checks its model. A model in column 13 or 16 needs
  // the reference in the next column. The amount 1e13 is refused because it is past
  // 999999999999,99.
  const std::vector<RowCase> cases = {
      {"valid", {}},
      {"number 12.345", {{11, 12.345}}, 1, false, true, amount},
      {"number -1", {{11, -1}}, 1, false, true, amount},
      {"number 1E13", {{11, 1e13}}, 1, false, true, amount},
      {"number 0", {{11, 0}}},
      {"empty amount", {{11, std::nullopt}}},
      {"amount as text", {{11, "1.234,5"}}},
      {"bad amount text", {{11, "12,345"}}, 1, false, true,
       "Red 2: Iznos mora imati jednu ili dve cifre iza decimalnog separatora."},
      {"code as text", {{9, "221"}}},
      {"code 1000", {{9, 1000}}, 1, false, true, "Red 2: Šifra plaćanja mora biti ceo broj od 0 do 999."},
      {"code 22.5", {{9, 22.5}}, 1, false, true, "Red 2: Šifra plaćanja mora biti ceo broj od 0 do 999."},
      {"letter model", {{13, "a"}}, 1, false, true, "Red 2: Model zaduženja mora biti ceo broj od 0 do 99."},
      {"credit model 100", {{16, 100}, {17, "1"}}, 1, false, true,
       "Red 2: Model odobrenja mora biti ceo broj od 0 do 99."},
      {"currency 2 bytes", {{10, "RS"}}, 1, false, true, currency},
      {"currency 6 bytes", {{10, "RSDRSD"}}, 1, false, true, currency},
      {"currency of 5 bytes, lower case", {{10, "čćd"}}},
      {"no payer", {{0, std::nullopt}}, 1, false, true, names},
      {"no recipient", {{6, std::nullopt}}, 1, false, true, names},
      {"no names allowed", {{0, std::nullopt}, {6, std::nullopt}}, 1, true},
      {"no purpose", {{3, std::nullopt}}, 1, false, true, "Red 2: Nedostaje svrha plaćanja."},
      {"purpose in F only", {{3, std::nullopt}, {5, "treći red"}}},
      {"no account 1", {{12, std::nullopt}}, 1, false, true, account},
      {"no account 2", {{15, std::nullopt}}, 1, false, true, account},
      {"cash order without account 2", {{15, std::nullopt}, {16, 97}}, 2},
      {"cash order credit model 100", {{15, std::nullopt}, {16, 100}}, 2, false, true,
       "Red 2: Model odobrenja mora biti ceo broj od 0 do 99."},
      {"bad control digits", {{15, "205-9876543-78"}}, 1, false, true,
       "Red 2: Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa."},
      {"bad account unchecked", {{15, "nešto"}}, 1, false, false},
      {"debit model without reference", {{13, 97}}, 1, false, true, reference},
      {"credit model without reference", {{16, 11}}, 1, false, true, reference},
  };
  testing_support::TempDir dir;
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = BaseOrder();
    for (const auto& [col, v] : c.change) {
      // A value replaces the cell, and nullopt removes it so the cell is empty.
      if (v) row.insert_or_assign(col, *v);
      else row.erase(col);
    }
    const std::string file = dir.file(std::string(c.name) + ".xlsx");
    // The header sits at index 0, so the data is sheet row 2, which matches the "Red 2:" prefix.
    xlsx_maker::WriteXlsx(file, {{0, {{0, "zaglavlje"}}}, {1, row}});
    // The text stays empty when the row is accepted, so it matches a case with no message.
    std::string got = "";
    try {
      TImportRows rows;
      ReadImportRows(rows, file, true, c.checkAccounts, c.allowEmptyNames, c.kind);
      EXPECT_EQ(rows.size(), 1u);
    } catch (const EImport& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message);
  }
}

TEST(ReadImportRows, ClientRowRules) {
  // The first case has a "naziv" header, so the nameless row is "Red 2". The others have no
  // header, so their bad row is "Red 1".
  testing_support::TempDir dir;
  struct Case {
    Rows rows;
    std::string message;
  } cases[] = {
      {{{0, {{0, "naziv"}}}, {1, {{1, "Beograd"}}}}, "Red 2: Nedostaje naziv komitenta."},
      {{{0, {{0, "Ana"}, {4, 1000000}}}}, "Red 1: Poštanski broj mora biti ceo broj od 0 do 999999."},
      {{{0, {{0, "Ana"}, {3, "160-123456-55"}}}},
       "Red 1: Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa."},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = dir.file("k" + std::to_string(++n) + ".xlsx");
    xlsx_maker::WriteXlsx(file, c.rows);
    EXPECT_EQ(ErrorOf([&] { Read(file, false); }), c.message);
  }
}

TEST(ReadImportRows, FileLevelFailuresCarryNoRowPrefix) {
  // Failures of the whole file are reported with no "Red N:" prefix.
  testing_support::TempDir dir;
  os::WriteFile(dir.file("tekst.xlsx"), "nije zip");
  xlsx_maker::WriteZip(dir.file("bez-lista.xlsx"), xlsx_maker::Package("", false));
  EXPECT_EQ(ErrorOf([&] { Read(dir.file("bez-lista.xlsx"), true); }), "Excel fajl nema radni list.");
  EXPECT_EQ(ErrorOf([&] { Read(dir.file("tekst.xlsx"), true); }),
            "Fajl nije ispravna Excel radna sveska (.xlsx): " + dir.file("tekst.xlsx"));
}
