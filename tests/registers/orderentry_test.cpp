// The database half of the order editor's commands, and its plain rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OrderEntry.h"
#include "TestSupport.h"

using registers::OrderFields;
using testing_support::OpenDb;

namespace {

// One column of one order: its stored type and value, "null" for NULL.
std::string Col(db::Transaction& tr, int64_t id, const std::string& column) {
  db::Query q(tr);
  q.SQL.SetText("select typeof(" + column + ") as t, " + column + " as v from nalozi where id=:id");
  q.ParamByName("id").SetLargeInt(id);
  q.Open();
  // An id with no row gives "missing", which is kept apart from a NULL value.
  if (q.Eof()) return "missing";
  const std::string type = q.FieldByName("t").AsString();
  // typeof gives the stored type, such as integer or text, so 0 stored as text and 0 stored as an
  // integer give different strings.
  return type == "null" ? "null" : type + ":" + q.FieldByName("v").AsString();
}

// Transfer is a complete order that passes every check (case "complete"); each test changes only
// the fields it looks at.
OrderFields Transfer() {
  OrderFields f;
  f.platilac = {"Petar Petrović", "Njegoševa 3", "11000 Beograd"};
  f.opis = {"Uplata po računu 12", "", ""};
  f.primalac = {"ŠUMADIJA DOO", "", "Kragujevac"};
  f.sifra = 221;
  f.valuta = "RSD";
  // 12345000 units is 1234.50, so one currency unit is 10000 units; 100100 below is 10.01.
  f.iznos = Money::FromUnits(12345000);  // 1234.50
  f.mod1 = std::nullopt;
  f.rn1 = "160-0000000012345-67";
  f.mod2 = 97;
  f.poz2 = "12-345";
  f.rn2 = "205-1-23";
  f.mesto = "Beograd";
  f.datum = dt::EncodeDate(2026, 12, 15);
  f.hitno = true;
  return f;
}

// Each test gets a newly created database file in its own temporary directory, opened once in
// SetUp.
struct OrderEntryTest : testing::Test {
  testing_support::TempDir dir;
  std::string path = dir.file("baza.db");
  std::unique_ptr<OpenDb> db;
  void SetUp() override {
    testing_support::CreateDatabase(path);
    db = std::make_unique<OpenDb>(path);
  }
  std::string col(int64_t id, const char* c) { return Col(db->tr, id, c); }
};

TEST_F(OrderEntryTest, NewTransferOrderStoresEveryColumnAndIsCommitted) {
  // Row 41 is inserted first, so the new order gets 42, one past the highest id.
  db->exec("insert into nalozi (id, id_vrste) values (41, 1)");
  const int64_t id = registers::InsertOrder(db->tr, 1, Transfer());
  EXPECT_EQ(id, 42);
  // A second connection sees only committed rows, so every check through it shows that InsertOrder
  // committed.
  OpenDb other(path);  // committed: a second connection sees it
  const std::vector<std::pair<const char*, std::string>> expected = {
      {"id_vrste", "integer:1"},
      {"platilac", "text:Petar Petrović\r\nNjegoševa 3\r\n11000 Beograd\r\n"},
      {"primalac", "text:ŠUMADIJA DOO\r\n\r\nKragujevac\r\n"},
      {"sif_pl", "integer:221"},
      {"opis", "text:Uplata po računu 12\r\n\r\n\r\n"},
      {"valuta", "text:RSD"},
      {"mod_1", "integer:0"},  // emptied model stores 0
      {"poz_1", "text:"},
      {"rn_pl", "text:160-0000000012345-67"},
      {"mod_2", "integer:97"},
      {"poz_2", "text:12-345"},
      {"rn_pr", "text:205-1-23"},
      {"mesto", "text:Beograd"},
      {"d_valute", "null"},
      {"hitno", "integer:1"},
      {"id_statusa", "integer:1"},
      {"obrisan", "integer:0"},
      {"id_sablona", "null"},
  };
  for (const auto& [column, value] : expected) EXPECT_EQ(Col(other.tr, id, column), value) << column;
  // iznos and datum are checked through LoadOrder, not as stored text.
  EXPECT_EQ(registers::LoadOrder(other.tr, id).iznos, Money::FromUnits(12345000));
  EXPECT_EQ(*registers::LoadOrder(other.tr, id).datum, dt::EncodeDate(2026, 12, 15));
}

TEST_F(OrderEntryTest, CodeAndCreditSideOfNewAndChangedOrders) {
  const struct {
    std::optional<int32_t> typed;
    const char* asNew;
    const char* asChanged;
  } codes[] = {{std::nullopt, "null", "null"}, {0, "integer:0", "null"}, {221, "integer:221", "integer:221"}};
  for (const auto& c : codes) {
    OrderFields f = Transfer();
    f.sifra = c.typed;
    const int64_t id = registers::InsertOrder(db->tr, 1, f);
    EXPECT_EQ(col(id, "sif_pl"), c.asNew);
    registers::UpdateOrder(db->tr, id, f);
    EXPECT_EQ(col(id, "sif_pl"), c.asChanged);
    // Updating an order never changes the kind it was inserted with.
    EXPECT_EQ(col(id, "id_vrste"), "integer:1");
  }

  // A cash-payment order keeps NULL on its hidden credit side; saved from the
  // editor it writes back what was loaded (NULL text empty, NULL model 0).
  OrderFields cash = Transfer();
  // With the credit side hidden, the insert stores NULL in mod_2, poz_2 and rn_pr.
  cash.creditSideVisible = false;
  cash.hitno = false;
  const int64_t id = registers::InsertOrder(db->tr, 2, cash);
  for (const char* c : {"mod_2", "poz_2", "rn_pr"}) EXPECT_EQ(col(id, c), "null") << c;
  // The account is set directly in the database; loading it and saving it with the side hidden
  // writes back what was loaded, so rn_pr stays, while the NULL model comes back as 0 and the NULL
  // reference as empty text.
  db->exec("update nalozi set rn_pr='840-123-45' where id=" + std::to_string(id));
  OrderFields loaded = registers::LoadOrder(db->tr, id);
  loaded.creditSideVisible = false;
  registers::UpdateOrder(db->tr, id, loaded);
  EXPECT_EQ(col(id, "rn_pr"), "text:840-123-45");
  EXPECT_EQ(col(id, "mod_2"), "integer:0");
  EXPECT_EQ(col(id, "poz_2"), "text:");
  EXPECT_EQ(col(id, "id_vrste"), "integer:2");
}

TEST_F(OrderEntryTest, StoredTextsComeBackAsThreeLinesAndAreSavedAsThree) {
  // platilac has four lines and primalac has one line with no CRLF; opis, sif_pl and mod_1 are
  // NULL, and 10.005 rounds to 10.01.
  db->exec("insert into nalozi (id, id_vrste, platilac, primalac, opis, sif_pl, mod_1, iznos, datum)"
           " values (5, 1, 'a\r\nb\r\nc\r\nd\r\n', 'samo ime', NULL, NULL, NULL, 10.005, NULL)");
  OrderFields f = registers::LoadOrder(db->tr, 5);
  EXPECT_EQ(f.platilac, (std::array<std::string, 3>{"a", "b", "c"}));
  EXPECT_EQ(f.primalac, (std::array<std::string, 3>{"samo ime", "", ""}));
  EXPECT_EQ(f.opis, (std::array<std::string, 3>{"", "", ""}));
  EXPECT_EQ(f.sifra, 0);
  EXPECT_EQ(f.mod1, 0);
  EXPECT_EQ(f.iznos, Money::FromUnits(100100));  // rounded to cents
  EXPECT_FALSE(f.datum);
  // Saving writes exactly three lines, each followed by CRLF, so 'd' is dropped and 'samo ime'
  // gets two empty lines.
  registers::UpdateOrder(db->tr, 5, f);
  EXPECT_EQ(col(5, "platilac"), "text:a\r\nb\r\nc\r\n");
  EXPECT_EQ(col(5, "primalac"), "text:samo ime\r\n\r\n\r\n");
  EXPECT_EQ(col(5, "datum"), "null");
}

TEST_F(OrderEntryTest, SoftDeleteMarksTheGivenOrdersInOneCommittedStatement) {
  for (int i = 1; i <= 5; ++i) registers::InsertOrder(db->tr, 1, Transfer());
  // The ids are out of order; the second call, with an empty list, must change nothing, and
  // another connection must see the marks as committed.
  const std::vector<int64_t> ids = {4, 1, 3};
  registers::SoftDeleteOrders(db->tr, ids);
  registers::SoftDeleteOrders(db->tr, {});
  OpenDb other(path);
  for (int64_t id = 1; id <= 5; ++id)
    EXPECT_EQ(Col(other.tr, id, "obrisan"), id == 2 || id == 5 ? "integer:0" : "integer:1") << id;
}

TEST_F(OrderEntryTest, DatabaseErrorsReachTheCaller) {
  db->exec("drop table nalozi");
  db->tr.CommitRetaining();  // a failed command rolls back what is pending
  // Each command reports the missing table as db::SqlError instead of hiding it.
  EXPECT_THROW(registers::InsertOrder(db->tr, 1, Transfer()), db::SqlError);
  EXPECT_THROW(registers::UpdateOrder(db->tr, 1, Transfer()), db::SqlError);
  const std::vector<int64_t> ids = {1};
  EXPECT_THROW(registers::SoftDeleteOrders(db->tr, ids), db::SqlError);
}

// A postal code of 0 leaves only the place; a shorter code is padded with spaces to five
// characters ("110" plus two spaces) before the separating space; a longer code is written whole;
// an empty place keeps the space.
TEST(OrderEntryRules, PlaceLine) {
  EXPECT_EQ(registers::PlaceLine(11000, "Beograd"), "11000 Beograd");
  EXPECT_EQ(registers::PlaceLine(0, "Beograd"), "Beograd");
  EXPECT_EQ(registers::PlaceLine(110, "Beograd"), "110   Beograd");
  EXPECT_EQ(registers::PlaceLine(110000, "Beograd"), "110000 Beograd");
  EXPECT_EQ(registers::PlaceLine(21000, ""), "21000 ");
}

// Kind 0 takes the first code text and kind 1 the second; kind 2, an empty text or one that is not
// a number gives 0.
TEST(OrderEntryRules, ChooserTextsAndNewOrderCode) {
  EXPECT_EQ(registers::ClientItemText("Petar", "Njegoševa 3", "Beograd"), "Petar - Njegoševa 3 (Beograd)");
  EXPECT_EQ(registers::PaymentCodeItemText(221, "Promet robe"), "221 - Promet robe");
  EXPECT_EQ(registers::NewOrderCode(0, "221", "189"), 221);
  EXPECT_EQ(registers::NewOrderCode(1, "221", "189"), 189);
  EXPECT_EQ(registers::NewOrderCode(2, "221", "189"), 0);
  EXPECT_EQ(registers::NewOrderCode(0, "22a", "189"), 0);
  EXPECT_EQ(registers::NewOrderCode(1, "221", ""), 0);
}

// Checks are numbered in order: payer, purpose, recipient, amount, first account, first reference
// with model 97, second account, second reference; blanko skips only the payer and recipient
// checks.
TEST(OrderEntryRules, OkChecksInOrder) {
  using Change = void (*)(OrderFields&);
  const struct {
    const char* name;
    bool blanko;
    Change change;
    int failed;  // 0: passes
    const char* focus;
  } cases[] = {
      {"complete", false, [](OrderFields&) {}, 0, ""},
      {"no payer", false, [](OrderFields& f) { f.platilac = {}; }, 1, "pl1"},
      {"blank order without parties", true, [](OrderFields& f) { f.platilac = f.primalac = {}; }, 0, ""},
      {"a blank counts as filled", false, [](OrderFields& f) { f.platilac = {"", " ", ""}; }, 0, ""},
      {"no purpose even if blank", true, [](OrderFields& f) { f.opis = {}; }, 2, "sv1"},
      {"no recipient", false, [](OrderFields& f) { f.primalac = {}; }, 3, "pr1"},
      {"amount 0", false, [](OrderFields& f) { f.iznos = Money{}; }, 0, ""},
      {"amount -0.01", false, [](OrderFields& f) { f.iznos = Money::FromUnits(-100); }, 4, "iznos"},
      {"no first account even if blank", true, [](OrderFields& f) { f.rn1.clear(); }, 5, "rn_1"},
      {"model 97 without reference", false, [](OrderFields& f) { f.mod1 = 97; }, 6, "poz_1"},
      {"model 0, empty or negative", false,
       [](OrderFields& f) {
         f.mod1 = -5;
         f.mod2 = std::nullopt;
         f.poz2.clear();
       },
       0, ""},
      {"no second account", false, [](OrderFields& f) { f.rn2.clear(); }, 7, "rn_2"},
      {"model 97 without credit reference", false, [](OrderFields& f) { f.poz2.clear(); }, 8, "poz_2"},
      {"cash payment: credit side not looked at", false,
       [](OrderFields& f) {
         f.creditSideVisible = false;
         f.rn2.clear();
         f.poz2.clear();
       },
       0, ""},
      {"first failure wins", false,
       [](OrderFields& f) {
         f.opis = {};
         f.rn1.clear();
       },
       2, "sv1"},
  };
  for (const auto& c : cases) {
    OrderFields f = Transfer();
    c.change(f);
    const auto failed = registers::FirstFailedCheck(f, c.blanko);
    if (c.failed == 0) {
      EXPECT_FALSE(failed) << c.name << ": " << failed->message;
      continue;
    }
    ASSERT_TRUE(failed) << c.name;
    EXPECT_EQ(failed->number, c.failed) << c.name;
    EXPECT_STREQ(failed->focus, c.focus) << c.name;
  }
  // An empty order fails the payer check first, with this message.
  EXPECT_STREQ(registers::FirstFailedCheck(OrderFields{}, false)->message, "Niste uneli podatke nalogodavca!");
}

}  // namespace
