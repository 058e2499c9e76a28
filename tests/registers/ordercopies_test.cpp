// Copy to preparation and the removal of repeated orders: all or nothing.
#include <gtest/gtest.h>

#include <vector>

#include "CommandError.h"
#include "OrderCopies.h"
#include "RegistersTest.h"

using registers_test::ErrorOf;
using registers_test::Order;

namespace {

constexpr const char* kDataColumns =
    "id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,mod_2,poz_2,rn_pr,"
    "mesto,datum,d_valute,hitno,id_sablona";

// Data lists the copied columns of the rows that match a WHERE clause, ordered by id, so the texts
// of several row sets can be joined and compared with the copies.
struct OrderCopiesTest : registers_test::RegistersTest {
  std::string Data(const std::string& where) {
    return Rows(std::string("SELECT ") + kDataColumns + " FROM nalozi WHERE " + where + " ORDER BY id");
  }
};

TEST_F(OrderCopiesTest, CopiesAreNewOrdersInPreparationWithTheSameData) {
  Order a, b, c;
  b.idSablona = 7;
  b.platilac = "Druga";
  c.kind = 2;
  c.iznos = 0.01;
  const int64_t ia = AddOrder(a), ib = AddOrder(b), ic = AddOrder(c);
  db->tr.CommitRetaining();
  // The list is out of id order (3, 1, 2), so copies 4, 5 and 6 must hold the data of orders 3, 1
  // and 2 in that order.
  const std::vector<int64_t> ids{ic, ia, ib};
  EXPECT_EQ(registers::CopyOrdersToPreparation(db->tr, ids), 3);
  EXPECT_EQ(Rows("SELECT id,id_statusa,obrisan FROM nalozi WHERE id>3 ORDER BY id"),
            "4|1|0\n5|1|0\n6|1|0\n");
  // In list order, the data unchanged, id_sablona included.
  EXPECT_EQ(Data("id>3"), Data("id=3") + Data("id=1") + Data("id=2"));
  // CommittedRows reads what is committed in the file, so a count of 6 shows that the copy
  // committed itself.
  EXPECT_EQ(CommittedRows(path, "SELECT count(*) FROM nalozi"), "6\n");
}

TEST_F(OrderCopiesTest, AnOrderThatIsGoneUndoesTheWholeCopy) {
  Order deleted;
  deleted.obrisan = 1;
  // gone has obrisan=1, and the test expects it to be refused like id 99, which does not exist.
  const int64_t ia = AddOrder(Order{}), ib = AddOrder(Order{}), gone = AddOrder(deleted);
  // The trigger fails an insert only for a row whose platilac is 'kvar', so only the last part of
  // the test reaches it.
  db->exec("CREATE TRIGGER kvar BEFORE INSERT ON nalozi WHEN new.platilac='kvar' "
           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  db->tr.CommitRetaining();
  struct Case {
    std::vector<int64_t> ids;
    const char* message;
  } cases[] = {
      {{ia, gone, ib}, "Nalog 3 više nije dostupan. Kopiranje je poništeno."},
      {{ia, ib, 99}, "Nalog 99 više nije dostupan. Kopiranje je poništeno."},
  };
  // before is read after the commit, so it holds the orders and the trigger, and each refused copy
  // must leave the committed content equal to it.
  const std::string before = CommittedContent(path);
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { registers::CopyOrdersToPreparation(db->tr, c.ids); }), c.message);
    // Committing after the error would publish any rows the refused copy left pending, so equality
    // with before shows there are none.
    db->tr.CommitRetaining();
    EXPECT_EQ(CommittedContent(path), before);
  }
  // The last statement fails in the database itself.
  db->exec("UPDATE nalozi SET platilac='kvar' WHERE id=" + std::to_string(ib));
  db->tr.CommitRetaining();
  const std::string withBroken = CommittedContent(path);
  // The copies of ia are inserted before the copy of ib, whose platilac is now 'kvar' and hits the
  // trigger; the trigger's text reaches the caller, and both earlier copies must be undone.
  const std::vector<int64_t> ids{ia, ia, ib};
  try {
    registers::CopyOrdersToPreparation(db->tr, ids);
    FAIL();
  } catch (const registers::CommandError& e) {
    EXPECT_STREQ(e.what(), "disk I/O error");
  }
  db->tr.CommitRetaining();
  EXPECT_EQ(CommittedContent(path), withBroken);
}

// Only orders on the list are grouped, and in each group that is equal in every compared field all
// but the highest id get obrisan=1; with 1, 2, 3 equal and only 1 and 3 listed, just 1 is marked.
TEST_F(OrderCopiesTest, DuplicatesOfTheListKeepTheNewestOfEachGroup) {
  Order base;
  Order otherStatus = base, otherKind = base, otherAmount = base;
  otherStatus.status = 1;
  otherKind.kind = 2;
  otherAmount.iznos = 1234.51;
  struct Case {
    const char* name;
    std::vector<Order> orders;  // ids 1.. in this order
    std::vector<int> listed;    // which of them the list shows (positions)
    const char* deleted;        // ids marked deleted afterwards
  } cases[] = {
      {"two equal", {base, base}, {0, 1}, "1\n"},
      {"three equal", {base, base, base}, {0, 1, 2}, "1\n2\n"},
      {"status differs", {base, otherStatus}, {0, 1}, ""},
      {"kind differs", {base, otherKind}, {0, 1}, ""},
      {"amount differs", {base, otherAmount}, {0, 1}, ""},
      {"not listed", {base, base, base}, {0, 2}, "1\n"},
      {"newest not listed", {base, base}, {0}, ""},
  };
  for (const Case& c : cases) {
    db->exec("DELETE FROM nalozi");
    std::vector<int64_t> ids, listed;
    for (const Order& o : c.orders) ids.push_back(AddOrder(o));
    for (int p : c.listed) listed.push_back(ids[static_cast<size_t>(p)]);
    registers::RemoveDuplicateOrders(db->tr, listed);
    // Subtracting ids[0]-1 numbers the orders from 1 by position, whatever ids the inserts got
    // after earlier cases.
    EXPECT_EQ(Rows("SELECT id - " + std::to_string(ids[0] - 1) +
                   " FROM nalozi WHERE obrisan=1 ORDER BY id"),
              c.deleted)
        << c.name;
  }
  // NULL equals NULL in a group; an order already deleted is not compared.
  db->exec("DELETE FROM nalozi");
  // The three rows have NULL in every data column; 100 and 101 form a group, so 100 is marked, and
  // 102, already deleted, does not count as the newer member of that group.
  for (int i = 0; i < 3; ++i)
    db->exec("INSERT INTO nalozi (id, id_vrste, id_statusa, obrisan) VALUES (" + std::to_string(100 + i) +
             ", 1, 1, " + (i == 2 ? "1" : "0") + ")");
  const std::vector<int64_t> all{100, 101, 102};
  registers::RemoveDuplicateOrders(db->tr, all);
  EXPECT_EQ(Rows("SELECT id, obrisan FROM nalozi ORDER BY id"), "100|1\n101|0\n102|1\n");
}

TEST_F(OrderCopiesTest, AFailingRemovalLeavesTheDatabaseAsItWas) {
  const std::vector<int64_t> ids{AddOrder(Order{}), AddOrder(Order{}), AddOrder(Order{})};
  // The trigger fails only the update of order 2, and the three equal orders would mark both 1 and
  // 2, so order 1 must also stay unmarked.
  db->exec("CREATE TRIGGER kvar BEFORE UPDATE OF obrisan ON nalozi WHEN old.id=2 "
           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  db->tr.CommitRetaining();
  const std::string before = CommittedContent(path);
  EXPECT_EQ(ErrorOf([&] { registers::RemoveDuplicateOrders(db->tr, ids); }), "database or disk is full");
  // The transaction stays active after the failure, so the same connection can go on.
  EXPECT_TRUE(db->tr.Active());
  db->tr.CommitRetaining();
  EXPECT_EQ(CommittedContent(path), before);
  // The count reads through the test's own connection, so it also shows that nothing is left
  // pending.
  EXPECT_EQ(Rows("SELECT count(*) FROM nalozi WHERE obrisan=0"), "3\n");
}

}  // namespace
