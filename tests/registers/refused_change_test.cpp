// The register commands that commit without a savepoint, when the database
// refuses their change: a COMMIT refused while another program reads past the
// busy wait, or a statement failing in the middle. The change is undone at
// once, so nothing of it lands with a later command and a retry stores it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clients.h"
#include "OrderEntry.h"
#include "PaymentCodes.h"
#include "RegistersTest.h"
#include "Templates.h"

using registers_test::ErrorOf;
using registers_test::Order;
using registers_test::RegistersTest;
using testing_support::OpenDb;

namespace {

// Builds the order fields that the commands store: the payer, the recipient, code 221 and the
// accounts are fixed. Only the amount and the place vary, so each case finds its own row by
// `mesto`. The "order edit" case expects 99990000 units to read back as 9999 in iznos.
registers::OrderFields OrderAt(const std::string& mesto, int64_t units) {
  registers::OrderFields f;
  f.platilac = {"Petar Petrović", "Njegoševa 3", "Beograd"};
  f.opis = {"Uplata", "", ""};
  f.primalac = {"ŠUMADIJA DOO", "", "Kragujevac"};
  f.sifra = 221;
  f.valuta = "RSD";
  f.iznos = Money::FromUnits(units);
  f.rn1 = "160-1-11";
  f.rn2 = "205-1-23";
  f.mesto = mesto;
  return f;
}

// Order 1 of 1.500,00, client 1, code 990 and template 1 with two items.
struct RefusedChangeTest : RegistersTest {
  // Seeds order 1 (iznos 1500, status 1), client 1, payment code 990 and template 1 with its two
  // items. These are the rows that every case's `before` text describes.
  void SetUp() override {
    RegistersTest::SetUp();
    Order o;
    o.iznos = 1500;
    o.status = 1;
    AddOrder(o);
    db->exec("INSERT INTO komitenti (naziv,adresa,mesto,br_rn,id_rn,lista_rn) VALUES "
             "('Stara firma','Glavna 1','Niš','',-1,'')");
    db->exec("INSERT INTO sifre_placanja (sifra,opis) VALUES (990,'Staro')");
    db->exec("INSERT INTO sabloni (naziv) VALUES ('Mesečni')");
    // Both items have the place 'Šablon', which is how the "template load" case counts the orders
    // a load makes.
    for (int i = 0; i < 2; ++i)
      db->exec("INSERT INTO sabloni_stavke (id,id_vrste,platilac,opis,valuta,iznos,mesto,hitno,id_statusa,"
               "obrisan,id_sablona) VALUES (NULL,1,'Zakup','Kirija','RSD',100,'Šablon',0,1,0,1)");
    // Commits the seed so it is in the file: the first test copies that file as its pristine
    // state.
    db->tr.CommitRetaining();
    // With a 50 ms wait, a COMMIT blocked by the reader fails quickly with "database is locked".
    testing_support::SetBusyWait(db->conn, 50);
  }
  // An unrelated command that commits: a new order of its own.
  void Unrelated() { registers::InsertOrder(db->tr, 1, OrderAt("Nevezan", 10000)); }
};

// One committing command and how to see its change. `shows` is a query whose output text (rows
// ended by "\n", columns joined by "|") reads `before` until the change is stored and `after` once
// it is.
struct Case {
  const char* name;
  std::function<void(db::Transaction&)> command;
  const char* shows;  // what the command changes
  const char* before;
  const char* after;
};

// Built once and shared. Each case's `before` assumes the seed from SetUp and nothing else, so a
// case must start from a fresh copy of that seed.
const std::vector<Case>& Commands() {
  // In "template load", "2|0" means two orders were added and count(id_sablona) is 0, so neither
  // loaded order keeps a template id.
  static const std::vector<Case> cases = {
      {"new order", [](db::Transaction& tr) { registers::InsertOrder(tr, 1, OrderAt("Novi", 2500000)); },
       "SELECT count(*) FROM nalozi WHERE mesto='Novi'", "0\n", "1\n"},
      {"order edit", [](db::Transaction& tr) { registers::UpdateOrder(tr, 1, OrderAt("Beograd", 99990000)); },
       "SELECT iznos FROM nalozi WHERE id=1", "1500\n", "9999\n"},
      {"order soft delete",
       [](db::Transaction& tr) {
         const std::vector<int64_t> ids = {1};
         registers::SoftDeleteOrders(tr, ids);
       },
       "SELECT obrisan FROM nalozi WHERE id=1", "0\n", "1\n"},
      {"new client",
       [](db::Transaction& tr) { registers::InsertClient(tr, {"Nova firma", "Ulica 2", "Beograd", {"840-5"}, 0}); },
       "SELECT count(*) FROM komitenti WHERE naziv='Nova firma'", "0\n", "1\n"},
      {"client edit",
       [](db::Transaction& tr) { registers::UpdateClient(tr, 1, {"Novi naziv", "Glavna 1", "Niš", {}, -1}); },
       "SELECT naziv FROM komitenti WHERE id=1", "Stara firma\n", "Novi naziv\n"},
      {"client delete",
       [](db::Transaction& tr) {
         const std::vector<int64_t> ids = {1};
         registers::DeleteClients(tr, ids);
       },
       "SELECT count(*) FROM komitenti WHERE id=1", "1\n", "0\n"},
      {"new payment code", [](db::Transaction& tr) { registers::InsertPaymentCode(tr, 991, "Novo"); },
       "SELECT count(*) FROM sifre_placanja WHERE sifra=991", "0\n", "1\n"},
      {"payment code edit", [](db::Transaction& tr) { registers::UpdatePaymentCode(tr, 990, 990, "Novo"); },
       "SELECT opis FROM sifre_placanja WHERE sifra=990", "Staro\n", "Novo\n"},
      {"payment code delete", [](db::Transaction& tr) { registers::DeletePaymentCode(tr, 990); },
       "SELECT count(*) FROM sifre_placanja WHERE sifra=990", "1\n", "0\n"},
      {"template load", [](db::Transaction& tr) { registers::LoadTemplate(tr, 1); },
       "SELECT count(*), count(id_sablona) FROM nalozi WHERE mesto='Šablon'", "0|0\n", "2|0\n"},
      {"template delete", [](db::Transaction& tr) { registers::DeleteTemplate(tr, 1); },
       "SELECT (SELECT count(*) FROM sabloni), (SELECT count(*) FROM sabloni_stavke)", "1|2\n", "0|0\n"},
  };
  return cases;
}

// For each command, the COMMIT is refused while a reader holds the file. The test then checks that
// the change is not pending in the connection, that a later unrelated commit does not carry it,
// and that one retry stores it exactly once.
TEST_F(RefusedChangeTest, ACommitRefusedByAnotherReaderIsUndoneAndARetryStoresItOnce) {
  const std::string pristine = dir.file("pristine.db");
  // Closes the test's connection before the copy is made, so no connection of the test has the
  // file open during the copy.
  db.reset();
  std::filesystem::copy_file(path, pristine);
  for (const Case& c : Commands()) {
    SCOPED_TRACE(c.name);
    // Restores the seed, because earlier cases such as "client delete" would otherwise change what
    // this case's `before` should be.
    std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
    db = std::make_unique<OpenDb>(path);
    // The busy wait belongs to the connection, so the new connection needs it set again.
    testing_support::SetBusyWait(db->conn, 50);
    {
      // The reader's shared lock lasts only for this block. Later commits in the case therefore go
      // through.
      testing_support::HeldRead reader(path);
      EXPECT_EQ(ErrorOf([&] { c.command(db->tr); }), "database is locked");
    }
    // Reads through the test's own transaction, so a change left uncommitted after the refusal
    // would show here.
    EXPECT_EQ(Rows(c.shows), c.before) << "left pending";
    Unrelated();
    // Unrelated has just committed. If the refused change were still held in the transaction, it
    // would be in the file now.
    EXPECT_EQ(CommittedRows(path, c.shows), c.before) << "stored by a later command";
    c.command(db->tr);
    // A retry that stored the change twice would not match: "new order" would read 2 instead of 1.
    EXPECT_EQ(CommittedRows(path, c.shows), c.after) << "the retry";
    EXPECT_EQ(CommittedRows(path, "SELECT count(*) FROM nalozi WHERE mesto='Nevezan'"), "1\n");
    // Closes the connection before the next case overwrites the file.
    db.reset();
  }
}

// The template commands run two statements before their commit: when the
// second fails, the first must not wait for the next command's commit.
TEST_F(RefusedChangeTest, ATemplateStatementFailingAfterTheFirstLeavesNothingPending) {
  // `trigger` is the event clause of a trigger that aborts with the message 'kvar'. `unchanged` is
  // what `shows` must still read after the failure.
  struct Failing {
    const char* name;
    const char* trigger;
    std::function<void(db::Transaction&)> command;
    const char* shows;
    const char* unchanged;
  } cases[] = {
      {"load", "BEFORE UPDATE OF id_sablona ON nalozi", [](db::Transaction& tr) { registers::LoadTemplate(tr, 1); },
       "SELECT count(*) FROM nalozi WHERE mesto='Šablon'", "0\n"},
      {"delete", "BEFORE DELETE ON sabloni_stavke", [](db::Transaction& tr) { registers::DeleteTemplate(tr, 1); },
       "SELECT (SELECT count(*) FROM sabloni), (SELECT count(*) FROM sabloni_stavke)", "1|2\n"},
  };
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.name);
    // The trigger is committed before the command runs. It is dropped and committed again at the
    // end of the loop, so the next case can reuse the name kvar.
    db->exec(std::string("CREATE TRIGGER kvar ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'kvar'); END");
    db->tr.CommitRetaining();
    // The load case fails when the inserted orders' id_sablona is updated. The orders inserted
    // before that must then not stay pending, so their count stays 0.
    EXPECT_EQ(ErrorOf([&] { c.command(db->tr); }), "kvar");
    EXPECT_EQ(Rows(c.shows), c.unchanged) << "left pending";
    Unrelated();
    EXPECT_EQ(CommittedRows(path, c.shows), c.unchanged) << "stored by a later command";
    db->exec("DROP TRIGGER kvar");
    db->tr.CommitRetaining();
  }
}

}  // namespace
