// Templates on a real database: names, the save as a whole, load and delete.
#include <gtest/gtest.h>

#include <vector>

#include "CommandError.h"
#include "RegistersTest.h"
#include "Templates.h"

using registers_test::ErrorOf;
using registers_test::Order;

namespace {

// The columns a template item copies from an order. id, id_statusa, obrisan and id_sablona are
// left out because items and orders differ in them.
constexpr const char* kSaved =
    "id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,mod_2,poz_2,rn_pr,"
    "mesto,datum,d_valute,hitno";

struct TemplatesTest : registers_test::RegistersTest {
  // Ordering by rowid puts rows in insertion order, so items line up with the orders they came
  // from.
  std::string Saved(const std::string& table, const std::string& where) {
    return Rows(std::string("SELECT ") + kSaved + " FROM " + table + " WHERE " + where + " ORDER BY rowid");
  }
};

// Each of Č, ć, š, đ, ž takes 2 bytes in UTF-8, so `forty` is 40 characters but 50 bytes. It is
// still accepted, so the limit counts characters. Whitespace is trimmed before the length is
// checked.
TEST(TemplateNameText, OneToFortyCharactersAfterTrimming) {
  const std::string forty = "Čćšđž" + std::string(30, 'a') + "ČĆŠĐŽ";
  struct Case {
    std::string typed;
    std::optional<std::string> name;
  } cases[] = {
      {forty, forty},
      {" \t" + forty + "\r\n", forty},
      {forty + "x", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"  Kirija ", "Kirija"},
  };
  for (const Case& c : cases) EXPECT_EQ(registers::TemplateName(c.typed), c.name) << c.typed;
}

TEST_F(TemplatesTest, SaveAddLoadAndDeleteARoundTrip) {
  Order a, b, c, d, e;
  b.kind = 2;
  b.datum = 2461100.5;
  c.iznos = 99.99;
  c.idSablona = 5;
  d.platilac = "Četvrti\r\n\r\n\r\n";
  e.status = 2;
  e.hitno = 1;
  // The orders vary in kind, date, amount, template id, trailing line breaks in the payer, status
  // and urgency, so the copy is checked on all these columns.
  const std::vector<int64_t> first{AddOrder(a), AddOrder(b), AddOrder(c)};
  const std::vector<int64_t> more{AddOrder(d), AddOrder(e)};
  db->tr.CommitRetaining();
  const std::string orders = Rows("SELECT * FROM nalozi ORDER BY id");

  // Template id 0 makes a new template with the given name.
  const auto saved = registers::SaveOrdersToTemplate(db->tr, 0, "Mesečne uplate", first);
  EXPECT_EQ(registers::TemplateSavedText(saved), "Broj stavki: 3. Šablon: \"Mesečne uplate\".");
  // An existing id adds items to that template. The name "ignored" is not used, since the template
  // keeps "Mesečne uplate".
  const auto added = registers::SaveOrdersToTemplate(db->tr, saved.id, "ignored", more);
  EXPECT_EQ(registers::TemplateSavedText(added), "Broj stavki: 2. Šablon: \"Mesečne uplate\".");
  EXPECT_EQ(CommittedRows(path, "SELECT id, naziv FROM sabloni"), "1|Mesečne uplate\n");
  // Every item gets a null id, status 1, obrisan 0 and id_sablona 1, even the item made from order
  // e with status 2.
  EXPECT_EQ(Rows("SELECT id, id_statusa, obrisan, id_sablona FROM sabloni_stavke"),
            "∅|1|0|1\n∅|1|0|1\n∅|1|0|1\n∅|1|0|1\n∅|1|0|1\n");
  // The where clause "1" takes all rows: the five items match orders 1 to 5 column by column.
  EXPECT_EQ(Saved("sabloni_stavke", "1"), Saved("nalozi", "1"));
  EXPECT_EQ(Rows("SELECT * FROM nalozi ORDER BY id"), orders) << "a save changes no order";

  // The load appends five new orders with ids 6 to 10. They have status 1 and obrisan 0, and no
  // template id.
  registers::LoadTemplate(db->tr, saved.id);
  EXPECT_EQ(CommittedRows(path, "SELECT id, id_statusa, obrisan, id_sablona FROM nalozi WHERE id>5"),
            "6|1|0|∅\n7|1|0|∅\n8|1|0|∅\n9|1|0|∅\n10|1|0|∅\n");
  EXPECT_EQ(Saved("nalozi", "id>5"), Saved("nalozi", "id<=5"));
  EXPECT_EQ(Rows("SELECT id_sablona FROM nalozi WHERE id=3"), "5\n");  // other orders keep theirs

  // The delete removes the template and its items, but the ten orders stay.
  registers::DeleteTemplate(db->tr, saved.id);
  EXPECT_EQ(CommittedRows(path, "SELECT (SELECT count(*) FROM sabloni), (SELECT count(*) FROM "
                                "sabloni_stavke), (SELECT count(*) FROM nalozi)"),
            "0|0|10\n");
}

// Names are inserted so that their ids are Zakup 1, Kirija 2 and Kirija 3. Sorted by name, the two
// Kirija come out in id order.
TEST_F(TemplatesTest, TheChoosersListTemplatesByNameOrAsStored) {
  for (const char* n : {"Zakup", "Kirija", "Kirija"})
    db->exec(std::string("INSERT INTO sabloni (naziv) VALUES ('") + n + "')");
  std::string byName, stored;
  for (const auto& t : registers::TemplatesByName(db->tr)) byName += std::to_string(t.id) + t.naziv + " ";
  for (const auto& t : registers::AllTemplates(db->tr)) stored += std::to_string(t.id) + t.naziv + " ";
  EXPECT_EQ(byName, "2Kirija 3Kirija 1Zakup ");
  EXPECT_EQ(stored, "1Zakup 2Kirija 3Kirija ");
}

TEST_F(TemplatesTest, AFailedSaveLeavesNeitherTemplateNorItems) {
  Order deleted;
  deleted.obrisan = 1;
  // Gives a=1, b=2 and gone=3 (deleted). Later, last=4 is the order whose item insert the trigger
  // aborts.
  const int64_t a = AddOrder(Order{}), b = AddOrder(Order{}), gone = AddOrder(deleted);
  db->exec("INSERT INTO sabloni (naziv) VALUES ('Postojeći')");
  db->exec("CREATE TRIGGER kvar BEFORE INSERT ON sabloni_stavke WHEN new.platilac='kvar' "
           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  Order broken;
  broken.platilac = "kvar";
  const int64_t last = AddOrder(broken);
  db->tr.CommitRetaining();
  // Every case is checked against the whole committed content taken here. A failure must leave no
  // new template, no partial items and no change to template 1.
  const std::string before = CommittedContent(path);
  struct Case {
    int64_t templateId;
    std::vector<int64_t> ids;
    const char* message;
  } cases[] = {
      {0, {a, gone, b}, "Nalog 3 više nije dostupan. Snimanje šablona je poništeno."},
      {1, {a, 77}, "Nalog 77 više nije dostupan. Snimanje šablona je poništeno."},
      {9, {a}, "Izabrani šablon više ne postoji."},
      {0, {a, b, last}, "disk I/O error"},  // the last statement fails
      {1, {a, b, last}, "disk I/O error"},
  };
  for (const Case& c : cases) {
    try {
      registers::SaveOrdersToTemplate(db->tr, c.templateId, "Novi", c.ids);
      // Reached only if the save did not throw.
      ADD_FAILURE() << c.message;
    } catch (const registers::CommandError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    db->tr.CommitRetaining();
    EXPECT_EQ(CommittedContent(path), before) << c.message;
  }
}

// A template with no items adds no orders, so the count stays at the one order added first.
TEST_F(TemplatesTest, AnEmptyTemplateLoadsNothing) {
  AddOrder(Order{});
  db->exec("INSERT INTO sabloni (naziv) VALUES ('Prazan')");
  registers::LoadTemplate(db->tr, 1);
  EXPECT_EQ(CommittedRows(path, "SELECT count(*) FROM nalozi"), "1\n");
}

}  // namespace
