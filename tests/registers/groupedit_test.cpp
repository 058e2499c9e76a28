/*
 * Tests the group edit of orders, in which one value per column is written into a chosen set of
 * order ids in a single request. A request is first checked against the allowed column names
 * without touching the database. RunGroupEdit returns nullopt once the change is stored. Otherwise
 * it returns a message starting "Nalozi nisu izmenjeni." and the orders stay as they were. The
 * fixture seeds five orders, the fifth flagged deleted, and selects 3, 1, 2, so order 4 shows that
 * unselected rows stay untouched. Further tests cover parsing typed currency codes and amounts,
 * and a child killed in the middle of an edit over 20000 orders.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GroupEdit.h"
#include "KilledChild.h"
#include "TestSupport.h"
#include "os/AsciiText.h"

using registers::GroupValue;
using testing_support::OpenDb;

namespace {

// Every column of every order as text, to compare whole tables.
std::string Dump(db::Transaction& tr) {
  db::Query q(tr);
  q.SQL.SetText("select * from nalozi order by id");
  q.Open();
  // Every column ends with '|' and NULL prints as "<null>". The text from "\n4|" onward is
  // therefore the rows of orders 4 and 5.
  std::string out;
  for (; !q.Eof(); q.Next()) {
    for (size_t c = 0; c < q.FieldCount(); ++c) {
      const db::Field f = q.Fields(c);
      out += f.IsNull() ? "<null>" : f.AsString();
      out += '|';
    }
    out += '\n';
  }
  q.Close();
  return out;
}

// Returns the first column of the first row as text, with NULL as "<null>".
std::string Scalar(db::Transaction& tr, const std::string& sql) {
  db::Query q(tr);
  q.SQL.SetText(sql);
  q.Open();
  const db::Field f = q.Fields(0);
  return f.IsNull() ? "<null>" : f.AsString();
}

struct GroupEditTest : testing::Test {
  testing_support::TempDir dir;
  std::string path = dir.file("baza.db");
  std::unique_ptr<OpenDb> db;
  std::vector<int64_t> ids;

  void SetUp() override {
    testing_support::CreateDatabase(path);
    db = std::make_unique<OpenDb>(path);
    // Five equal orders are inserted, then order 5 is flagged deleted and everything is committed,
    // so each test starts with nothing pending.
    for (int i = 0; i < 5; ++i)
      db->exec("insert into nalozi (id_vrste, opis, valuta, iznos, sif_pl, mod_1, poz_1, mod_2, "
               "poz_2, datum, id_statusa, obrisan) values (1, 'stari\r\n\r\n\r\n', 'RSD', 10.5, "
               "221, 97, '11', 97, '22', 2460000.5, 1, 0)");
    db->exec("update nalozi set obrisan = 1 where id = 5");
    db->tr.CommitRetaining();
    // The selection is out of order and leaves out orders 4 and 5.
    ids = {3, 1, 2};
  }
  // Runs a group edit on the current selection. Nullopt means the change was stored.
  std::optional<std::string> Run(const std::vector<std::string>& columns,
                                 const std::vector<GroupValue>& values) {
    return registers::RunGroupEdit(db->tr, columns, values, ids);
  }
};

TEST_F(GroupEditTest, BadRequestsAreRefusedBeforeTheDatabase) {
  // The transaction is ended first, so Active() after each case shows whether any statement ran.
  db->tr.Commit();
  struct Case {
    std::vector<std::string> columns;
    size_t values;
    const char* message;
  } cases[] = {
      {{"iznos"}, 2, "Broj izmena i vrednosti se ne poklapa."},
      {{"iznos", "opis"}, 1, "Broj izmena i vrednosti se ne poklapa."},
      {{"obrisan"}, 1, "Nije dozvoljena ova grupna izmena."},
      {{"iznos", "id"}, 2, "Nije dozvoljena ova grupna izmena."},
      {{"iznos=0, obrisan"}, 1, "Nije dozvoljena ova grupna izmena."},
      {{"datum "}, 1, "Nije dozvoljena ova grupna izmena."},
  };
  // The counts of columns and values must match, and each column must exactly match an allowed
  // name. obrisan, id, a name with SQL appended and a name with a trailing blank are all refused
  // with EGroupEditRequest.
  for (const Case& c : cases) {
    const std::vector<GroupValue> values(c.values, GroupValue::Int32(1));
    try {
      Run(c.columns, values);
      ADD_FAILURE() << c.columns[0] << ": not refused";
    } catch (const registers::EGroupEditRequest& e) {
      EXPECT_STREQ(e.what(), c.message) << c.columns[0];
    }
    EXPECT_FALSE(db->tr.Active()) << c.columns[0] << ": the database was touched";
  }
  // Allowed names match regardless of case and come back in lower case.
  EXPECT_EQ(registers::CheckGroupEditRequest({"IZNOS", "D_Valute"}, {{}, {}}),
            (std::vector<std::string>{"iznos", "d_valute"}));
  // Nothing to do: no statement at all.
  EXPECT_EQ(Run({}, {}), std::nullopt);
  // An empty column list, or an empty selection, returns nullopt without starting a transaction.
  ids.clear();
  EXPECT_EQ(Run({"iznos"}, {GroupValue::Amount(Money::FromUnits(0))}), std::nullopt);
  EXPECT_FALSE(db->tr.Active());
}

TEST_F(GroupEditTest, EachColumnStoresItsValueOnTheSelectedOrdersOnly) {
  const TDateTime march5 = dt::EncodeDate(2025, 3, 5);
  struct Case {
    const char* column;
    GroupValue value;
    const char* stored;  // typeof and value
  } cases[] = {
      {"datum", GroupValue::Date(march5 + 0.75), "real 2460739.5"},
      {"DATUM", GroupValue::Null(), "null <null>"},
      {"d_valute", GroupValue::Date(march5), "real 2460739.5"},
      {"valuta", GroupValue::Text("EUR"), "text EUR"},
      {"valuta", GroupValue::Null(), "null <null>"},
      {"sif_pl", GroupValue::Int32(289), "integer 289"},
      {"sif_pl", GroupValue::Null(), "null <null>"},
      {"iznos", GroupValue::Amount(Money::FromUnits(123450)), "real 12.35"},
      {"iznos", GroupValue::Amount(Money::FromUnits(0)), "real 0.0"},
      {"opis", GroupValue::Text(registers::PurposeText("prvi", "", "")), "text prvi\r\n\r\n\r\n"},
      {"mod_1", GroupValue::Int32(0), "integer 0"},
      {"poz_1", GroupValue::Text("1-2"), "text 1-2"},
      {"mod_2", GroupValue::Int32(11), "integer 11"},
      {"poz_2", GroupValue::Text(""), "text "},
      {"id_statusa", registers::StatusValue(2), "integer 3"},
  };
  // Order 4's row onward is kept, to check afterwards that unselected orders were not touched.
  const std::string notSelected = Dump(db->tr).substr(Dump(db->tr).find("\n4|"));
  for (const Case& c : cases) {
    // Dates keep the day only: 5 March 2025 plus 0.75 of a day is stored as 2460739.5, the same as
    // the bare date. Money counts ten-thousandths, so 123450 is 12.345, stored rounded to 12.35.
    // StatusValue(2) stores 3.
    ASSERT_EQ(Run({c.column}, {c.value}), std::nullopt) << c.column;
    const std::string col = ascii::ToLower(c.column);
    for (const int64_t id : ids)
      EXPECT_EQ(Scalar(db->tr, "select typeof(" + col + ") || ' ' || ifnull(" + col +
                                   ", '<null>') from nalozi where id = " + std::to_string(id)),
                c.stored)
          << c.column << " of " << id;
  }
  const std::string after = Dump(db->tr);
  EXPECT_EQ(after.substr(after.find("\n4|")), notSelected);
  // Committed: another connection sees it.
  OpenDb other(path);
  // After the last case, orders 1 to 3 hold status 3 and orders 4 and 5 keep 1. A separate
  // connection sees this, so every request commits itself.
  EXPECT_EQ(Scalar(other.tr, "select group_concat(id_statusa) from (select id_statusa from nalozi order by id)"), "3,3,3,1,1");
}

TEST_F(GroupEditTest, FifthOfSixUpdatesFailingLeavesTheDatabaseAsItWas) {
  // Two columns over three orders: the fifth update is poz_1 of order 1.
  db->exec("create trigger refuse before update of poz_1 on nalozi when new.id = 1 "
           "begin select raise(abort, 'odbijeno'); end");
  // The counted table records every update that runs. Zero rows afterwards shows that the four
  // updates before the failure were undone as well, not merely left uncommitted.
  db->exec("create table counted (n integer)");
  db->exec("create trigger count_updates after update on nalozi begin "
           "insert into counted values (new.id); end");
  db->tr.CommitRetaining();
  const std::string before = Dump(db->tr);
  const auto failure = Run({"mod_1", "poz_1"}, {GroupValue::Int32(0), GroupValue::Text("9")});
  ASSERT_TRUE(failure.has_value());
  // The message is the fixed heading, CR LF, then SQLite's error text from the trigger.
  EXPECT_EQ(*failure, "Nalozi nisu izmenjeni.\r\nodbijeno");
  EXPECT_EQ(Dump(db->tr), before);
  EXPECT_EQ(Scalar(db->tr, "select count(*) from counted"), "0");
  // The long transaction goes on: the next request works.
  ASSERT_EQ(Run({"mod_1"}, {GroupValue::Int32(5)}), std::nullopt);
  OpenDb other(path);
  EXPECT_EQ(Scalar(other.tr, "select group_concat(mod_1) from nalozi"), "5,5,5,97,97");
  // The counter logs 3,1,2: only the later request's updates remain, applied in the order the ids
  // were given.
  EXPECT_EQ(Scalar(other.tr, "select group_concat(n) from counted"), "3,1,2");
}

// Order 2 is flagged deleted through another connection after the selection was made. A selected
// order found deleted must refuse the whole request.
TEST_F(GroupEditTest, OrderDeletedByAnotherProgramFailsTheWholeRequest) {
  db->tr.CommitRetaining();
  {
    OpenDb other(path);
    other.exec("update nalozi set obrisan = 1 where id = 2");
    other.tr.Commit();
  }
  const auto failure = Run({"iznos"}, {GroupValue::Amount(Money::FromUnits(990000))});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure,
            "Nalozi nisu izmenjeni.\r\nNalog 2 je obrisan ili je promenjen u drugom programu. "
            "Nisu sačuvane grupne izmene.");
  // iznos is still 10.5 on all five orders, so orders 1 and 3 were not changed either.
  EXPECT_EQ(Scalar(db->tr, "select group_concat(iznos) from nalozi"), "10.5,10.5,10.5,10.5,10.5");
  // The undone request holds no lock: the other program goes on writing.
  EXPECT_EQ(testing_support::WriteFromAnotherConnection(path, "update nalozi set mesto = 'drugi' where id = 4"), "");
  // An id that no longer exists, and the deleted order 5 itself.
  for (const int64_t gone : {int64_t{77}, int64_t{5}}) {
    // An id missing from the table and an order already flagged deleted fail the same way, with
    // that id named in the message.
    ids = {1, gone};
    const auto f = Run({"valuta"}, {GroupValue::Text("EUR")});
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->find("Nalog " + std::to_string(gone) + " je obrisan"), std::string::npos);
    EXPECT_EQ(Scalar(db->tr, "select valuta from nalozi where id = 1"), "RSD");
  }
}

TEST_F(GroupEditTest, FailedCommitIsUndone) {
  db->tr.CommitRetaining();
  // A short busy wait makes the blocked commit fail instead of waiting long for the reader.
  testing_support::SetBusyWait(db->conn, 50);
  std::optional<std::string> failure;
  {
    // A reader holding its lock makes the commit fail with "database is locked".
    testing_support::HeldRead reader(path);
    failure = Run({"valuta"}, {GroupValue::Text("USD")});
  }
  ASSERT_TRUE(failure.has_value());
  // The whole change is gone with the refused commit: no undo to fail.
  EXPECT_EQ(*failure, "Nalozi nisu izmenjeni.\r\ndatabase is locked");
  EXPECT_EQ(Scalar(db->tr, "select group_concat(valuta) from nalozi"), "RSD,RSD,RSD,RSD,RSD");
  // A later change commits nothing of the refused one.
  db->exec("update nalozi set mesto = 'posle' where id = 4");
  db->tr.CommitRetaining();
  OpenDb other(path);
  // The separate connection confirms that nothing of USD ever reached the file.
  EXPECT_EQ(Scalar(other.tr, "select group_concat(valuta) from nalozi"), "RSD,RSD,RSD,RSD,RSD");
}

// Typed currency codes are trimmed of whitespace and upper-cased, and must be exactly three Latin
// letters. Two or four letters, a digit, an inner blank, and Cyrillic or accented letters are all
// refused.
TEST(GroupEditInput, CurrencyCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {" eur ", "EUR"}, {"Rsd", "RSD"}, {"\tusd\r\n", "USD"}, {"EU", nullptr},
      {"EURO", nullptr}, {"E1R", nullptr}, {"", nullptr},     {"   ", nullptr},
      {"E R", nullptr},  {"ЕУР", nullptr}, {"éur", nullptr},
  };
  for (const auto& [typed, code] : cases) {
    const auto got = registers::ParseCurrencyCode(typed);
    if (code) {
      EXPECT_EQ(got, std::optional<std::string>(code)) << typed;
    } else {
      EXPECT_EQ(got, std::nullopt) << typed;
    }
  }
}

// Only the given decimal separator is accepted, and any thousands separator gives NotANumber.
// Decimals round to cents: "12,345" gives 1235 and "12,344" gives 1234, while "0,00495" first
// rounds to four places, 0,0050, and then to 0,01. "-0" is accepted as zero, but "-0,001" is
// Negative though it rounds to zero. Negatives beyond the range report OutOfRange. The top is
// 999999999999,99, so "999999999999,995" rounds above it.
TEST(GroupEditInput, AmountsInTheUsersNumberFormat) {
  using S = registers::AmountInput::Status;
  const NumberSeparators serbian{".", ","}, english{",", "."}, spaced{"\u00a0", ","};
  struct Case {
    const NumberSeparators* seps;
    const char* typed;
    S status;
    int64_t cents;
  } cases[] = {
      {&serbian, "0", S::Ok, 0},
      {&serbian, "12,345", S::Ok, 1235},
      {&serbian, "12,344", S::Ok, 1234},
      {&serbian, "  7 ", S::Ok, 700},
      {&serbian, "+1,5", S::Ok, 150},
      {&serbian, "-0", S::Ok, 0},
      {&serbian, "0,00004", S::Ok, 0},
      {&serbian, "0,00495", S::Ok, 1},  // 0,0050 after four decimals
      {&serbian, "-0,01", S::Negative, 0},
      {&serbian, "-3", S::Negative, 0},
      {&serbian, "1.000,00", S::NotANumber, 0},
      {&serbian, "12.5", S::NotANumber, 0},
      {&serbian, "abc", S::NotANumber, 0},
      {&serbian, "", S::NotANumber, 0},
      {&serbian, "-", S::NotANumber, 0},
      {&serbian, ",", S::NotANumber, 0},
      {&serbian, "1,2,3", S::NotANumber, 0},
      {&serbian, "1 000", S::NotANumber, 0},
      {&serbian, "1e3", S::NotANumber, 0},
      // The largest order amount, and nothing above it once in cents.
      {&serbian, "999999999999,99", S::Ok, 99999999999999},
      {&serbian, "999999999999,994", S::Ok, 99999999999999},
      {&serbian, "999999999999,995", S::OutOfRange, 0},
      {&serbian, "1000000000000", S::OutOfRange, 0},
      {&serbian, "900000000000000,01", S::OutOfRange, 0},
      {&serbian, "922337203685477,57", S::OutOfRange, 0},
      {&serbian, "922337203685477,5808", S::OutOfRange, 0},
      {&serbian, "922337203685478", S::OutOfRange, 0},
      {&serbian, "99999999999999999999999", S::OutOfRange, 0},
      {&serbian, "99999999999999999999999,123456789", S::OutOfRange, 0},
      {&serbian, "-1000000000000", S::OutOfRange, 0},
      {&serbian, "-999999999999,99", S::Negative, 0},
      {&serbian, "-0,001", S::Negative, 0},
      {&serbian, "99999999999999999999999x", S::NotANumber, 0},
      {&english, "12.345", S::Ok, 1235},
      {&english, "1,000.00", S::NotANumber, 0},
      {&english, "12,5", S::NotANumber, 0},
      {&spaced, "1\u00a0000,00", S::NotANumber, 0},
      {&spaced, "1000,25", S::Ok, 100025},
  };
  for (const Case& c : cases) {
    const auto got = registers::ParseGroupAmount(c.typed, *c.seps);
    EXPECT_EQ(got.status, c.status) << c.typed;
    if (c.status == S::Ok) {
      // Money counts ten-thousandths, so the cents times 100 gives its units.
      EXPECT_EQ(got.amount, Money::FromUnits(c.cents * 100)) << c.typed;
    }
  }
}

// Each of the three purpose lines is kept as typed, blanks included, and ends with CR LF.
TEST(GroupEditInput, PurposeLinesEachEndWithCrLf) {
  EXPECT_EQ(registers::PurposeText("prvi", "", ""), "prvi\r\n\r\n\r\n");
  EXPECT_EQ(registers::PurposeText(" a ", "b", "  "), " a \r\nb\r\n  \r\n");
}

// ------------------------------------------------------------ killed midway

struct KilledGroupEdit : testing::Test {
  // The seed holds 20000 orders in RSD with mod_1 0. A killed edit must leave this state entirely
  // or replace it entirely.
  static constexpr int kOrders = 20000;
  testing_support::TempDir dir;
  std::string seed = dir.file("seed.db");

  void SetUp() override {
    testing_support::CreateDatabase(seed);
    OpenDb d(seed);
    d.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
           "insert into nalozi (id_vrste, valuta, iznos, mod_1, obrisan) "
           "select 1, 'RSD', i, 0, 0 from n");
    d.tr.Commit();
  }
};

TEST_F(KilledGroupEdit, LeavesAllOrNoneOfTheChange) {
  using std::chrono::microseconds;
  // Points with atChange of 0 or more expect the child to end by SIGKILL. Those with -1 carry a
  // delay in after instead.
  const testing_support::KillPoint points[] = {
      {1, {}},  {kOrders / 2, {}}, {kOrders, {}}, {kOrders + 7, {}}, {2 * kOrders, {}}, {0, {}},
      {-1, microseconds(2000)},   {-1, microseconds(15000)},       {-1, microseconds(40000)},
      {-1, microseconds(120000)}, {-1, microseconds(400000)},
  };
  int all = 0, none = 0;
  for (const auto& p : points) {
    const std::string file = dir.file("kill.db");
    const int ended = testing_support::WorkKilledAt(seed, file, p, [&](OpenDb& d) {
      std::vector<int64_t> ids(kOrders);
      // Ids are passed in descending order, 20000 down to 1.
      for (int i = 0; i < kOrders; ++i) ids[static_cast<size_t>(i)] = kOrders - i;
      const auto failure = registers::RunGroupEdit(
          d.tr, {"valuta", "mod_1"}, {GroupValue::Text("EUR"), GroupValue::Int32(97)}, ids);
      // A returned failure is thrown, so the child's work ends as failed rather than as a success.
      if (failure) throw std::runtime_error(*failure);
    });
    if (p.atChange >= 0) {
      EXPECT_EQ(ended, SIGKILL) << p.atChange;
    }
    OpenDb d(file);
    EXPECT_EQ(Scalar(d.tr, "pragma integrity_check"), "ok") << p.atChange << " " << p.after.count();
    const std::string changed =
        Scalar(d.tr, "select count(*) from nalozi where valuta = 'EUR' and mod_1 = 97");
    const std::string unchanged =
        Scalar(d.tr, "select count(*) from nalozi where valuta = 'RSD' and mod_1 = 0");
    // Either all 20000 orders carry both new values or none does. Any mix would mean part of the
    // request reached the file.
    EXPECT_TRUE((changed == "20000" && unchanged == "0") || (changed == "0" && unchanged == "20000"))
        << p.atChange << " " << p.after.count() << ": " << changed << " changed, " << unchanged
        << " unchanged";
    (changed == "0" ? none : all)++;
  }
  EXPECT_GE(none, 6);  // every kill before the commit
  std::printf("killed group edits: %d left none, %d all of the change\n", none, all);
}

}  // namespace
