// The client register on a real database: the editor's rows in three account
// columns, deletion, and clients taken from the parties of orders.
#include <gtest/gtest.h>

#include <vector>

#include "Clients.h"
#include "RegistersTest.h"

using registers::ClientData;
using registers_test::ErrorOf;
using registers_test::Order;

namespace {

// Reads the stored columns of one client as a single "a|b|c" line, in the same form each case
// below gives its expected row.
struct ClientsTest : registers_test::RegistersTest {
  std::string Client(int64_t id) {
    return Rows("SELECT naziv,adresa,mesto,br_rn,id_rn,lista_rn FROM komitenti WHERE id=" +
                std::to_string(id));
  }
};

TEST_F(ClientsTest, EditorRowsAreStoredInThreeAccountColumns) {
  struct Case {
    std::vector<std::string> accounts;
    int chosen;
    const char* stored;
  } cases[] = {
      {{}, -1, "Ana|Bulevar 1|Niš||-1|\n"},
      {{"160-1", "205-2"}, 1, "Ana|Bulevar 1|Niš|205-2|1|160-1\r\n205-2\r\n\n"},
      {{"160-1", "205-2"}, -1, "Ana|Bulevar 1|Niš||-1|160-1\r\n205-2\r\n\n"},
      {{""}, 0, "Ana|Bulevar 1|Niš||0|\r\n\n"},  // an empty answer is an account too
  };
  // Each case inserts a client, saves the same data again, then reads the accounts back, and all
  // three must agree. For example, accounts {"160-1","205-2"} with chosen 1 store br_rn "205-2",
  // id_rn 1, and lista_rn with each account followed by CR LF.
  for (const Case& c : cases) {
    const ClientData data{"Ana", "Bulevar 1", "Niš", c.accounts, c.chosen};
    const int64_t id = registers::InsertClient(db->tr, data);
    EXPECT_EQ(Client(id), c.stored);
    // Saved back unchanged, and read back into the editor as it was.
    registers::UpdateClient(db->tr, id, data);
    EXPECT_EQ(Client(id), c.stored);
    const auto back = registers::ReadClientAccounts(db->tr, id);
    EXPECT_EQ(back.accounts, c.accounts);
    EXPECT_EQ(back.chosen, c.chosen);
  }
  // Another connection counts four rows, one per case, although the test never commits, so the
  // insert and update calls commit their own work.
  EXPECT_EQ(CommittedRows(path, "SELECT count(*) FROM komitenti"), "4\n");  // committed at once
}

TEST_F(ClientsTest, StoredAccountPositionsAsTheEditorReadsThem) {
  struct Case {
    const char* lista;  // SQL literal
    const char* idRn;
    std::vector<std::string> accounts;
    int chosen;
  } cases[] = {
      {"NULL", "NULL", {}, -1},
      {"'a' || char(13,10) || 'b' || char(13,10)", "NULL", {"a", "b"}, 0},  // NULL reads as 0
      {"'a' || char(10) || 'b'", "1", {"a", "b"}, 1},
      {"'a' || char(13,10)", "5", {"a"}, -1},  // outside the list: none chosen
      {"'a' || char(13,10)", "-1", {"a"}, -1},
  };
  // The cases show how stored lists are read. Lines split on CR LF or on a bare LF. A NULL id_rn
  // reads as 0. An id_rn outside the list, such as 5 for a single account, reads as -1.
  for (const Case& c : cases) {
    db->exec(std::string("INSERT INTO komitenti (naziv,lista_rn,id_rn) VALUES ('x',") + c.lista +
             "," + c.idRn + ")");
    // Each case inserts exactly one client, so max(id) is the row just written.
    const auto got = registers::ReadClientAccounts(
        db->tr, std::stoll(Rows("SELECT max(id) FROM komitenti")));
    EXPECT_EQ(got.accounts, c.accounts) << c.lista;
    EXPECT_EQ(got.chosen, c.chosen) << c.lista << " " << c.idRn;
  }
  // A client that was removed meanwhile has no accounts.
  EXPECT_TRUE(registers::ReadClientAccounts(db->tr, 999).accounts.empty());
}

TEST_F(ClientsTest, SelectedClientsGoInOneStatementAndARefusalChangesNothing) {
  for (const char* n : {"A", "B", "C", "D"})
    db->exec(std::string("INSERT INTO komitenti (naziv) VALUES ('") + n + "')");
  const std::vector<int64_t> ids{3, 1, 4};
  // Ids given in any order, here 3, 1, 4, remove A, C and D and leave only B.
  registers::DeleteClients(db->tr, ids);
  EXPECT_EQ(Rows("SELECT naziv FROM komitenti"), "B\n");

  db->exec("INSERT INTO komitenti (naziv) VALUES ('E')");
  // The trigger aborts deleting E. Because the next request also holds B's id 2, B surviving shows
  // the whole delete was refused.
  db->exec("CREATE TRIGGER no_e BEFORE DELETE ON komitenti WHEN old.naziv='E' "
           "BEGIN SELECT RAISE(ABORT, 'komitent se koristi'); END");
  db->tr.CommitRetaining();
  const std::vector<int64_t> both{2, std::stoll(Rows("SELECT id FROM komitenti WHERE naziv='E'"))};
  // The trigger's RAISE message comes out as the exception text.
  EXPECT_EQ(ErrorOf([&] { registers::DeleteClients(db->tr, both); }), "komitent se koristi");
  // Committing after the refusal still leaves B and E, so no part of the failed delete was left
  // pending.
  db->tr.CommitRetaining();
  EXPECT_EQ(Rows("SELECT naziv FROM komitenti"), "B\nE\n");
}

TEST_F(ClientsTest, PartiesOfOrdersBecomeClientsOnceByName) {
  db->exec("INSERT INTO komitenti (naziv,adresa,mesto) VALUES ('Postoji','Stara 1','Subotica')");
  Order a;  // transfer order: both parties with their accounts
  a.platilac = "Ana Anić\r\nBulevar 1\r\nBeograd\r\n";
  a.primalac = "Postoji\r\nNova 9\r\nNiš\r\n";  // same name, other address: not inserted
  Order b;  // payer again, recipient of two lines, name with a blank kept
  b.platilac = a.platilac;
  b.primalac = "Ana Anić \r\nDruga 3";
  b.rnPr = "";
  Order c;  // empty names: one client with an empty name, once
  c.platilac = "";
  c.rnPl = "";
  c.primalac = "\r\nx\r\ny";
  const std::vector<int64_t> ids{AddOrder(a), AddOrder(b), AddOrder(c)};
  db->tr.CommitRetaining();

  // Six parties give only three new clients. Postoji already exists by name, Ana Anić repeats, and
  // the empty name of order c is inserted once. The trailing blank in "Ana Anić " makes it a
  // different name.
  EXPECT_EQ(registers::CopyClientsFromOrders(db->tr, ids, 0), 3);
  // New clients get id_rn 0 and lista_rn holding the order's account plus CR LF, or just CR LF
  // when that account is empty. The existing client keeps its NULLs and -1.
  EXPECT_EQ(Rows("SELECT naziv,adresa,mesto,br_rn,id_rn,lista_rn,ptt FROM komitenti ORDER BY id"),
            "Postoji|Stara 1|Subotica|∅|-1|∅|∅\n"
            "Ana Anić|Bulevar 1|Beograd|160-0000000000001-23|0|160-0000000000001-23\r\n|∅\n"
            "Ana Anić |Druga 3|||0|\r\n|∅\n"
            "||||0|\r\n|∅\n");
  // A second run over the same orders finds every name already present and inserts nothing.
  EXPECT_EQ(registers::CopyClientsFromOrders(db->tr, ids, 0), 0);
  EXPECT_EQ(CommittedRows(path, "SELECT count(*) FROM komitenti"), "4\n");
}

TEST_F(ClientsTest, KindPositionDecidesThePayersAccounts) {
  struct Case {
    int kindPosition;
    const char* payer;
  } cases[] = {
      {0, "Platilac|160-1|0|160-1\r\n"},
      {1, "Platilac||-1|"},  // cash payment: no account for the payer
      {2, "Platilac|∅|∅|∅"},
      {-1, "Platilac|∅|∅|∅"},
  };
  for (const Case& c : cases) {
    db->exec("DELETE FROM komitenti");
    Order o;
    o.platilac = "Platilac\r\n\r\n\r\n";
    o.primalac = "Primalac\r\n\r\n\r\n";
    o.rnPl = "160-1";
    o.rnPr = "205-2";
    const std::vector<int64_t> ids{AddOrder(o)};
    // The kind position decides the payer's account. Position 0 stores it, 1 stores an empty list
    // with id_rn -1, and 2 or -1 leave all three columns NULL. The recipient is stored the same
    // way in every case.
    registers::CopyClientsFromOrders(db->tr, ids, c.kindPosition);
    EXPECT_EQ(Rows("SELECT naziv,br_rn,id_rn,lista_rn FROM komitenti ORDER BY id"),
              std::string(c.payer) + "\nPrimalac|205-2|0|205-2\r\n\n")
        << c.kindPosition;
  }
}

TEST_F(ClientsTest, AFailureKeepsTheClientsInsertedBeforeIt) {
  Order a, b;
  a.platilac = "Prvi";
  a.primalac = "Drugi";
  b.platilac = "Treći";
  b.primalac = "Kvar";
  const std::vector<int64_t> ids{AddOrder(a), AddOrder(b)};
  db->exec("CREATE TRIGGER kvar BEFORE INSERT ON komitenti WHEN new.naziv='Kvar' "
           "BEGIN SELECT RAISE(ABORT, 'disk je pun'); END");
  db->tr.CommitRetaining();
  // The trigger aborts on the fourth party, Kvar.
  EXPECT_EQ(ErrorOf([&] { registers::CopyClientsFromOrders(db->tr, ids, 0); }), "disk je pun");
  // The three clients inserted before the failure are seen by another connection, so they were
  // already committed when the error came.
  EXPECT_EQ(CommittedRows(path, "SELECT naziv FROM komitenti ORDER BY id"), "Prvi\nDrugi\nTreći\n");
}

}  // namespace
