// Writing imported rows: all rows under one savepoint, or none.
#include <gtest/gtest.h>

#include "ExcelImport.h"
#include "ExchangeTest.h"
#include "TestSupport.h"
#include "XlsxMaker.h"
#include "os/Files.h"

using namespace ExcelImport;
using exchange_test::Data;
using exchange_test::ErrorOf;
using testing_support::OpenDb;
using testing_support::TempDir;

namespace {


// Counts through the given connection's own transaction, so the result includes that connection's
// uncommitted rows. The table name is pasted into the SQL as is, so it must be a plain table name.
int64_t Count(OpenDb& db, const std::string& table) {
  db::Query q(db.tr);
  q.SQL.Add("SELECT count(*) AS n FROM " + table);
  q.Open();
  return q.FieldByName("n").AsInteger();
}

// Rows another connection sees, i.e. what is committed.
int64_t CommittedCount(const std::string& path, const std::string& table) {
  // A second connection on the same file sees only what the first one has committed. The tests use
  // this to tell stored rows from rows still pending in the import's transaction.
  OpenDb other(path);
  return Count(other, table);
}

using ImportDb = exchange_test::DbTest;

}  // namespace

TEST_F(ImportDb, OrdersGoInWithTheFixedColumns) {
  // Kind 2 is passed, and the result is the number of rows written. The fixture has three data
  // rows (sheet rows 2, 3 and 5), and the committed count of three shows that the import commits
  // on its own.
  EXPECT_EQ(ImportOrdersFromExcel(db->conn, db->tr, Data("orders.xlsx"), 2, true, false), 3);
  EXPECT_EQ(CommittedCount(path, "nalozi"), 3);
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM nalozi ORDER BY id");
  q.Open();
  // The order kind given to the import is stored in every row.
  EXPECT_EQ(q.FieldByName("id_vrste").AsInteger(), 2);
  // Three sheet cells (name, address, place) are joined into one field, with CRLF after each of
  // them.
  EXPECT_EQ(q.FieldByName("platilac").AsString(), "Firma A d.o.o.\r\nBulevar 1\r\n11000 Beograd\r\n");
  // An empty third cell still adds its own CRLF, so the field ends in two line breaks.
  EXPECT_EQ(q.FieldByName("opis").AsString(), "Uplata po računu\r\nbr. 12/2024\r\n\r\n");
  EXPECT_EQ(q.FieldByName("primalac").AsString(), "Primalac B\r\nUlica 2\r\n21000 Novi Sad\r\n");
  EXPECT_EQ(q.FieldByName("sif_pl").AsInteger(), 221);
  EXPECT_EQ(q.FieldByName("valuta").AsString(), "RSD");
  EXPECT_DOUBLE_EQ(q.FieldByName("iznos").AsFloat(), 1234.56);
  EXPECT_EQ(q.FieldByName("mod_1").AsInteger(), 97);
  EXPECT_EQ(q.FieldByName("poz_1").AsString(), "12-345");
  // The first account is padded to the 3-13-2 form.
  EXPECT_EQ(q.FieldByName("rn_pl").AsString(), "160-0000000123456-54");
  // Kind 2 keeps the second account as typed, unchecked.
  EXPECT_EQ(q.FieldByName("rn_pr").AsString(), "205-9876543-79");
  EXPECT_EQ(q.FieldByName("mesto").AsString(), "Beograd");
  EXPECT_FALSE(q.FieldByName("poz_2").IsNull());  // empty cells are empty texts
  EXPECT_EQ(q.FieldByName("poz_2").AsString(), "");
  EXPECT_EQ(q.FieldByName("hitno").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("id_statusa").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("obrisan").AsInteger(), 0);
  // The template id is stored as 0, not as NULL.
  EXPECT_EQ(q.FieldByName("id_sablona").AsInteger(), 0);
  EXPECT_FALSE(q.FieldByName("id_sablona").IsNull());
  // The import fills in neither date, so both stay NULL.
  EXPECT_TRUE(q.FieldByName("datum").IsNull());
  EXPECT_TRUE(q.FieldByName("d_valute").IsNull());
  q.Next();
  // Only the payer name is filled in this row, so two empty lines follow it.
  EXPECT_EQ(q.FieldByName("platilac").AsString(), "Čedomir Šćekić\r\n\r\n\r\n");
  q.Next();
  // The currency is stored lower case, as typed, and an empty amount becomes 0.
  EXPECT_EQ(q.FieldByName("valuta").AsString(), "rsd");
  EXPECT_DOUBLE_EQ(q.FieldByName("iznos").AsFloat(), 0.0);

  // The same sheet again inserts every row again.
  EXPECT_EQ(ImportOrdersFromExcel(db->conn, db->tr, Data("orders.xls"), 1, true, false), 3);
  // Three plus three: rows already stored are not matched against the new ones.
  EXPECT_EQ(CommittedCount(path, "nalozi"), 6);
}

TEST_F(ImportDb, ClientsGetPositionZeroAndOneAccountLine) {
  // The client fixture has three data rows, and the count returned matches them.
  EXPECT_EQ(ImportClientsFromExcel(db->conn, db->tr, Data("clients.xls"), true), 3);
  db::Query q(db->tr);
  q.SQL.Add("SELECT * FROM komitenti ORDER BY id");
  q.Open();
  EXPECT_EQ(q.FieldByName("naziv").AsString(), "Komitent 1");
  EXPECT_EQ(q.FieldByName("mesto").AsString(), "Beograd");
  EXPECT_EQ(q.FieldByName("adresa").AsString(), "Bulevar 1");
  EXPECT_EQ(q.FieldByName("br_rn").AsString(), "160-0000000123456-54");
  // The account list holds the one account followed by CRLF, and its position id is 0.
  EXPECT_EQ(q.FieldByName("lista_rn").AsString(), "160-0000000123456-54\r\n");
  EXPECT_EQ(q.FieldByName("id_rn").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("ptt").AsInteger(), 11000);
  q.Next();
  EXPECT_EQ(q.FieldByName("br_rn").AsString(), "");
  // With no account, the list is a lone CRLF and the postal code is 0.
  EXPECT_EQ(q.FieldByName("lista_rn").AsString(), "\r\n");
  EXPECT_EQ(q.FieldByName("id_rn").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("ptt").AsInteger(), 0);
  EXPECT_EQ(CommittedCount(path, "komitenti"), 3);
}

TEST_F(ImportDb, RefusedThirdInsertUndoesTheTwoBefore) {
  // The earlier row and the trigger are committed first, so the import's undo can only reach its
  // own rows.
  db->exec("INSERT INTO nalozi (platilac) VALUES ('postojeći')");
  db->exec(
      "CREATE TRIGGER odbij BEFORE INSERT ON nalozi WHEN NEW.platilac LIKE 'Razmak%' "
      "BEGIN SELECT RAISE(ABORT, 'odbijeno'); END");
  db->tr.CommitRetaining();
  try {
    // The trigger refuses the payer "Razmak", which is sheet row 5 and the third data row. By then
    // the rows from sheet rows 2 and 3 have been written.
    ImportOrdersFromExcel(db->conn, db->tr, Data("orders.xlsx"), 1, true, false);
    FAIL() << "no error";
  } catch (const EImport& e) {
    // The sheet row number comes first, and the database's own message is appended after the fixed
    // text.
    EXPECT_EQ(std::string(e.what()), "Red 5: upis nije uspeo. odbijeno");
  }
  // One means only the row inserted before the import, so both earlier imported rows were undone.
  EXPECT_EQ(Count(*db, "nalozi"), 1);
  EXPECT_EQ(CommittedCount(path, "nalozi"), 1);
  // The transaction goes on: a later change commits as usual.
  db->exec("INSERT INTO nalozi (platilac) VALUES ('posle')");
  db->tr.CommitRetaining();
  EXPECT_EQ(CommittedCount(path, "nalozi"), 2);
}

// A commit refused while another program reads stores none of the rows, now
// or with a later change.
TEST_F(ImportDb, RefusedCommitLeavesNoRowForALaterCommit) {
  db->exec("INSERT INTO nalozi (platilac) VALUES ('postojeći')");
  db->tr.CommitRetaining();
  // A short busy wait lets the commit give up soon while the reader below still holds its read.
  testing_support::SetBusyWait(db->conn, 50);
  {
    // The read is held only inside this block; leaving the block releases it.
    testing_support::HeldRead reader(path);
    try {
      ImportOrdersFromExcel(db->conn, db->tr, Data("orders.xlsx"), 1, true, false);
      FAIL() << "no error";
    } catch (const std::exception& e) {
      // A refused commit comes back as the database error itself, not as an EImport with a row
      // prefix.
      EXPECT_EQ(std::string(e.what()), "database is locked");
    }
  }
  // The three rows the commit would have stored are gone from the transaction. Otherwise the
  // commit below would count five rows, not two.
  EXPECT_EQ(Count(*db, "nalozi"), 1);
  db->exec("INSERT INTO nalozi (platilac) VALUES ('posle')");
  db->tr.CommitRetaining();
  EXPECT_EQ(CommittedCount(path, "nalozi"), 2);
}

// A row error that makes SQLite end the whole transaction leaves nothing to
// roll back to: the row's own message is what the user gets.
TEST_F(ImportDb, RowErrorThatEndsTheTransactionKeepsItsMessage) {
  db->exec("INSERT INTO nalozi (platilac) VALUES ('postojeći')");
  // RAISE(ROLLBACK) ends the whole transaction, so no savepoint is left to roll back to, yet the
  // row message must still reach the user.
  db->exec(
      "CREATE TRIGGER odbij BEFORE INSERT ON nalozi WHEN NEW.platilac LIKE 'Razmak%' "
      "BEGIN SELECT RAISE(ROLLBACK, 'odbijeno'); END");
  db->tr.CommitRetaining();
  try {
    ImportOrdersFromExcel(db->conn, db->tr, Data("orders.xlsx"), 1, true, false);
    FAIL() << "no error";
  } catch (const EImport& e) {
    EXPECT_EQ(std::string(e.what()), "Red 5: upis nije uspeo. odbijeno");
  }
  // Only the row inserted before the import survives.
  EXPECT_EQ(CommittedCount(path, "nalozi"), 1);
}

TEST_F(ImportDb, RefusalsLeaveTheDatabaseUnchanged) {
  db->exec("INSERT INTO nalozi (platilac) VALUES ('postojeći')");
  db->tr.CommitRetaining();
  os::WriteFile(dir.file("tekst.xlsx"), "samo tekst\n");
  const std::string whole = os::ReadFile(Data("orders.xlsx"));
  // Cutting the last 200 bytes removes the zip central directory at the end of the archive, so the
  // package cannot be opened whole.
  os::WriteFile(dir.file("odseceno.xlsx"), whole.substr(0, whole.size() - 200));
  xlsx_maker::WriteZip(dir.file("bez-lista.xlsx"), xlsx_maker::Package("", false));
  struct Case {
    std::string file;
    int kind;
    std::string message;
  } cases[] = {
      {dir.file("nema.xlsx"), 1, "Excel fajl ne postoji: " + dir.file("nema.xlsx")},
      {dir.file("nema.xlsx"), 0, "Izaberite vrstu naloga."},
      {Data("orders.xlsx"), 4, "Izaberite vrstu naloga."},
      {dir.file("tekst.xlsx"), 1, "Fajl nije ispravna Excel radna sveska (.xlsx): " + dir.file("tekst.xlsx")},
      {dir.file("odseceno.xlsx"), 1, "Excel fajl je oštećen ili nepotpun."},
      {dir.file("bez-lista.xlsx"), 1, "Excel fajl nema radni list."},
      {Data("bad_orders.xlsx"), 1, "Red 4: Iznos nije ispravan ili ima više od dve decimale."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ImportOrdersFromExcel(db->conn, db->tr, c.file, c.kind, true, false);
      ADD_FAILURE() << "no error";
    } catch (const EImport& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // After each refusal the connection still sees just the one earlier row.
    EXPECT_EQ(Count(*db, "nalozi"), 1);
  }
  EXPECT_EQ(CommittedCount(path, "nalozi"), 1);
}

TEST_F(ImportDb, NoRowsTouchNothing) {
  xlsx_maker::WriteXlsx(dir.file("zaglavlje.xlsx"), {{0, {{0, "Platilac – naziv"}}}});
  // A sheet with only the header row imports nothing and leaves no transaction open.
  EXPECT_EQ(ImportOrdersFromExcel(db->conn, db->tr, dir.file("zaglavlje.xlsx"), 1, true, false), 0);
  EXPECT_FALSE(db->tr.Active());
  // An empty row list also returns 0 without starting a transaction.
  EXPECT_EQ(InsertImportRows(db->conn, db->tr, {}, false, 0), 0);
  EXPECT_FALSE(db->tr.Active());
}
