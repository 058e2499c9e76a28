/*
 * Tests the SQL and bound parameters that the list-query builders put into a reused db::Query, and
 * runs those queries against a fresh database. The orders query filters by kind, status, the
 * deleted flag, a day range over several stored date forms (or NULL dates only), a LIKE search and
 * a row limit. The clients and payment-code queries search and limit in the same way.
 * SetThreeLineText is tested for splitting text into at least three lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ListQueries.h"
#include "TestSupport.h"

namespace {

using testing_support::CreateDatabase;
using testing_support::OpenDb;
using testing_support::TempDir;

// This is the expected first SQL line of every orders query: kind and status are always bound, and
// deleted orders are always excluded.
const std::vector<std::string> kHead = {
    "SELECT * FROM nalozi WHERE id_vrste=:kind AND id_statusa=:status AND obrisan=0"};
// This is the expected date line. Numeric values below 1721059.5 are read as day counts and
// shifted by 2415018.5 onto Julian days, and everything else goes through julianday. The start
// bound is inclusive and the end bound exclusive.
const std::string kRange =
    "AND (CASE WHEN typeof(datum) IN ('integer','real') AND datum<1721059.5 THEN "
    "datum+2415018.5 ELSE julianday(datum) END)>=:date_from AND (CASE WHEN typeof(datum) IN "
    "('integer','real') AND datum<1721059.5 THEN datum+2415018.5 ELSE julianday(datum) "
    "END)<:date_to";
// This is the expected last line: the pattern is matched against both payer and recipient, rows
// come in id order, and :limit caps them, with -1 listing all.
const std::string kTail =
    "AND (platilac LIKE :search OR primalac LIKE :search) ORDER BY id LIMIT :limit";

class ListQueriesTest : public ::testing::Test {
 protected:
  ListQueriesTest() : path_(dir_.file("baza.db")) { CreateDatabase(path_); }
  void SetUp() override { db_ = std::make_unique<OpenDb>(path_); }

  db::Transaction& tr() { return db_->tr; }
  void exec(const std::string& sql) { db_->exec(sql); }

  // Inserts an order with datum bound as given; returns its id.
  int64_t AddOrder(const db::Value& datum, const std::string& payer = "Platilac\r\n\r\n\r\n",
                   int kind = 1, int status = 1, int deleted = 0) {
    // The default payer and the fixed recipient end in CRLF breaks, as multi-line text is stored.
    // datum goes through SetValue so that any stored form can be tried.
    db::Query q(tr());
    q.SQL.Add(
        "INSERT INTO nalozi (id_vrste, id_statusa, obrisan, platilac, primalac, datum) "
        "VALUES (:k, :s, :o, :p, :r, :d)");
    q.ParamByName("k").SetInteger(kind);
    q.ParamByName("s").SetInteger(status);
    q.ParamByName("o").SetInteger(deleted);
    q.ParamByName("p").SetText(payer);
    q.ParamByName("r").SetText("Primalac\r\n\r\n\r\n");
    q.ParamByName("d").SetValue(datum);
    q.ExecSQL();
    // The id is read from the SQLite connection behind the transaction, so it has to follow
    // ExecSQL on that same connection.
    return sqlite3_last_insert_rowid(tr().connection().Handle());
  }

  // The query is rewound with First before walking, so it may already have been read. The column
  // parameter lets payment codes be listed by sifra.
  static std::vector<int64_t> Ids(db::Query& q, const char* column = "id") {
    std::vector<int64_t> ids;
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(column).AsInteger());
    return ids;
  }

  int64_t Count(const std::string& table) {
    db::Query q(tr());
    q.SQL.Add("SELECT count(*) AS n FROM " + table);
    q.Open();
    return q.FieldByName("n").AsInteger();
  }

  // dir_ is declared before path_ so that it is built first, because path_'s initialiser calls
  // dir_.file.
  TempDir dir_;
  std::string path_;
  std::unique_ptr<OpenDb> db_;
};

TEST_F(ListQueriesTest, SqlLinesAndBoundValues) {
  // Opening a stale query first shows that preparing closes it and replaces its SQL rather than
  // appending to it.
  db::Query q(tr());
  q.SQL.Add("SELECT 1 AS stale");
  q.Open();
  const TDateTime from = dt::EncodeDate(2026, 3, 5) + 0.75;  // 18:00
  const TDateTime to = dt::EncodeDate(2026, 3, 9) + 0.25;
  PrepareOrdersQuery(q, 2, 3, false, from, to, "a'b", 50);
  EXPECT_FALSE(q.Active());
  std::vector<std::string> want = kHead;
  want.push_back(kRange);
  want.push_back(kTail);
  EXPECT_EQ(q.SQL.lines, want);
  EXPECT_EQ(q.ParamByName("kind").GetValue().integer(), 2);
  EXPECT_EQ(q.ParamByName("status").GetValue().integer(), 3);
  // Dates are bound as Real Julian days. The 18:00 start becomes midnight of 5 March, and the
  // 06:00 end on 9 March becomes midnight of 10 March, so the exclusive bound still takes in all
  // of the 9th.
  EXPECT_EQ(q.ParamByName("date_from").GetValue().type(), db::Value::Type::Real);
  EXPECT_DOUBLE_EQ(q.ParamByName("date_from").GetValue().real(), 2461104.5);  // 5 March 2026
  EXPECT_DOUBLE_EQ(q.ParamByName("date_to").GetValue().real(), 2461109.5);    // 10 March 2026
  // The search text is only wrapped in percent signs and bound as a parameter, so the quote needs
  // no escaping.
  EXPECT_EQ(q.ParamByName("search").GetValue().text(), "%a'b%");
  EXPECT_EQ(q.ParamByName("limit").GetValue().integer(), 50);

  // The same query made over for undated orders no longer names the dates.
  PrepareOrdersQuery(q, 1, 1, true, from, to, "", -1);
  want = kHead;
  want.push_back("AND datum IS NULL");
  want.push_back(kTail);
  EXPECT_EQ(q.SQL.lines, want);
  // An undated query no longer has date parameters, so asking for one raises SqlError; an empty
  // search still becomes a pattern.
  EXPECT_THROW(q.ParamByName("date_from"), db::SqlError);
  EXPECT_EQ(q.ParamByName("search").GetValue().text(), "%%");
  EXPECT_EQ(q.ParamByName("limit").GetValue().integer(), -1);

  // The clients and payment-code queries are single lines, and their search characters, such as _
  // in the next call, stay LIKE wildcards.
  PrepareClientsQuery(q, "x", 7);
  EXPECT_EQ(q.SQL.lines, std::vector<std::string>{
                             "SELECT * FROM komitenti WHERE naziv LIKE :search OR adresa LIKE "
                             ":search OR mesto LIKE :search OR lista_rn LIKE :search ORDER BY id "
                             "LIMIT :limit"});
  EXPECT_EQ(q.ParamByName("search").GetValue().text(), "%x%");
  PreparePaymentCodesQuery(q, "_", 8);
  EXPECT_EQ(q.SQL.lines, std::vector<std::string>{
                             "SELECT * FROM sifre_placanja WHERE sifra LIKE :search OR opis LIKE "
                             ":search ORDER BY sifra LIMIT :limit"});
  EXPECT_EQ(q.ParamByName("search").GetValue().text(), "%_%");
  EXPECT_EQ(q.ParamByName("limit").GetValue().integer(), 8);
}

// Eight orders dated 5 March, in Julian, day-count, integer and text forms, must all be listed for
// a one-day range. None of their neighbours may appear, nor any order with another kind, status or
// deleted flag.
TEST_F(ListQueriesTest, DateRangeOverAllStoredForms) {
  const TDateTime d4 = dt::EncodeDate(2026, 3, 4), d5 = d4 + 1, d6 = d4 + 2;
  auto julian = [](TDateTime d) { return db::Value::Real(d + 2415018.5); };
  auto count = [](TDateTime d) { return db::Value::Real(d); };
  auto text = [](const char* s) { return db::Value::Text(s); };
  std::set<int64_t> fifth;
  // 5 March in every form and at every time of day.
  fifth.insert(AddOrder(julian(d5)));
  fifth.insert(AddOrder(julian(d5 + 0.999988)));  // 23:59:59
  fifth.insert(AddOrder(count(d5)));
  fifth.insert(AddOrder(count(d5 + 0.5)));
  fifth.insert(AddOrder(db::Value::Integer(static_cast<int64_t>(d5))));
  fifth.insert(AddOrder(text("2026-03-05")));
  fifth.insert(AddOrder(text("2026-03-05 23:59:59")));
  fifth.insert(AddOrder(text("2026-03-05T00:00:00")));
  // Neighbours in every form, and orders that never fall into a range.
  for (const db::Value& v :
       {julian(d4 + 0.999988), julian(d6), count(d4 + 0.999988), count(d6), text("2026-03-04 23:59:59"),
        text("2026-03-06"), db::Value::Null(), text("nije datum"), db::Value::Real(0)})
    AddOrder(v);
  AddOrder(julian(d5), "Platilac", 2);     // other kind
  AddOrder(julian(d5), "Platilac", 1, 2);  // other status
  AddOrder(julian(d5), "Platilac", 1, 1, 1);  // deleted

  db::Query q(tr());
  // The pickers' times of day do not matter: the start is cut to its day and
  // the end reaches to the end of its day.
  for (const auto& [from, to] : {std::pair{d5, d5}, std::pair{d5 + 0.9, d5 + 0.1}}) {
    PrepareOrdersQuery(q, 1, 1, false, from, to, "", -1);
    q.Open();
    const std::vector<int64_t> ids = Ids(q);
    EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()), fifth);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Whatever the form, each reads back as 5 March.
    for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(dt::DateOf(q.FieldByName("datum").AsDateTime()), d5);
  }
  PrepareOrdersQuery(q, 1, 1, false, d4, d6, "", -1);
  q.Open();
  // The range from the 4th to the 6th also takes in the six neighbours, while the NULL, unparsable
  // and zero dates stay out.
  EXPECT_EQ(q.RecordCount(), fifth.size() + 6);
}

TEST_F(ListQueriesTest, DayCountsKeptAsIntegers) {
  // A template may declare datum without a type; day counts then stay INTEGER.
  exec("DROP TABLE nalozi");
  exec("CREATE TABLE nalozi (id INTEGER PRIMARY KEY, id_vrste, id_statusa, obrisan, platilac, "
       "primalac, datum)");
  const int64_t d5 = static_cast<int64_t>(dt::EncodeDate(2026, 3, 5));
  // Row ids 1 to 3 get the days before, of and after 5 March as plain integers, so id 2 holds the
  // 5th.
  for (int64_t day : {d5 - 1, d5, d5 + 1})
    exec("INSERT INTO nalozi VALUES (NULL, 1, 1, 0, 'a', 'b', " + std::to_string(day) + ")");
  exec("INSERT INTO nalozi VALUES (NULL, 1, 1, 0, 'a', 'b', 2461104)");  // 4 March, 12:00
  db::Query q(tr());
  q.SQL.Add("SELECT typeof(datum) AS t FROM nalozi WHERE id=2");
  q.Open();
  ASSERT_EQ(q.FieldByName("t").AsString(), "integer");
  // An integer at or above 1721059.5 is read by julianday as a Julian day, so row 4 falls on the
  // 4th and only id 2 matches.
  PrepareOrdersQuery(q, 1, 1, false, static_cast<double>(d5), static_cast<double>(d5), "", -1);
  q.Open();
  EXPECT_EQ(Ids(q), std::vector<int64_t>{2});
}

// Only NULL dates count as undated. Day count 0 and empty text are excluded, and so is the deleted
// order.
TEST_F(ListQueriesTest, UndatedListsOnlyNullDates) {
  const TDateTime d5 = dt::EncodeDate(2026, 3, 5);
  AddOrder(db::Value::Real(d5 + 2415018.5));
  AddOrder(db::Value::Real(0));
  AddOrder(db::Value::Text(""));
  const int64_t a = AddOrder(db::Value::Null());
  const int64_t b = AddOrder(db::Value::Null());
  AddOrder(db::Value::Null(), "Platilac", 1, 1, 1);
  db::Query q(tr());
  PrepareOrdersQuery(q, 1, 1, true, d5, d5, "", -1);
  q.Open();
  EXPECT_EQ(Ids(q), (std::vector<int64_t>{a, b}));
}

// Search text is bound as a LIKE pattern without escaping, so _ and % act as wildcards while
// quotes and SQL fragments stay plain text. After all the searches the table still holds its five
// orders.
TEST_F(ListQueriesTest, SearchWildcardsCaseAndQuotes) {
  const db::Value none = db::Value::Null();
  const int64_t abc = AddOrder(none, "abc\r\n\r\n\r\n");
  const int64_t code = AddOrder(none, "Račun 1230\r\n");
  const int64_t quote = AddOrder(none, "O'Brien \"doo\"\r\n");
  const int64_t pct = AddOrder(none, "Popust 100%\r\n");
  const int64_t lower = AddOrder(none, "čačak\r\n");
  struct Case {
    const char* search;
    std::vector<int64_t> ids;
  } cases[] = {
      {"a_c", {abc}},
      {"ABC", {abc}},  // ASCII letters match either case
      {"1%0", {code, pct}},
      {"O'Brien \"doo\"", {quote}},
      {"%", {abc, code, quote, pct, lower}},
      {"ČAČAK", {}},  // other letters do not
      {"čačak", {lower}},
      {"Primalac", {abc, code, quote, pct, lower}},  // the recipient is searched too
      {"'; DELETE FROM nalozi; --", {}},
      {"') OR 1=1 --", {}},
  };
  db::Query q(tr());
  for (const auto& c : cases) {
    PrepareOrdersQuery(q, 1, 1, true, 0, 0, c.search, -1);
    q.Open();
    EXPECT_EQ(Ids(q), c.ids) << c.search;
  }
  EXPECT_EQ(Count("nalozi"), 5);

  exec("INSERT INTO komitenti (naziv, adresa, mesto, lista_rn) VALUES "
       "('Abc doo', NULL, NULL, NULL), (NULL, 'Ulica 1', NULL, NULL), (NULL, NULL, 'Niš', NULL),"
       "(NULL, NULL, NULL, '160-0000000000025-98' || char(13,10)), (NULL, NULL, NULL, NULL)");
  // An empty search gives the pattern %%, which still fails for a row whose searched columns are
  // all NULL, because NULL LIKE anything is not true.
  PrepareClientsQuery(q, "", -1);
  q.Open();
  EXPECT_EQ(Ids(q), (std::vector<int64_t>{1, 2, 3, 4}));  // all searched columns NULL: not listed
  for (const auto& [search, want] : std::vector<std::pair<std::string, std::vector<int64_t>>>{
           {"a_c", {1}}, {"ulica", {2}}, {"Niš", {3}}, {"0025-9", {4}}, {"x' OR '1'='1", {}}}) {
    PrepareClientsQuery(q, search, -1);
    q.Open();
    EXPECT_EQ(Ids(q), want) << search;
  }

  exec("DELETE FROM sifre_placanja");  // the template's own codes
  exec("INSERT INTO sifre_placanja (sifra, opis) VALUES (1230, 'Uplata'), (221, 'Promet robe'), "
       "(189, 'Ostalo')");
  // The codes are stored as integers yet matched by LIKE as text, so 1%0 finds 1230. ROBE matches
  // opis in either ASCII case, and the rows sort by sifra.
  for (const auto& [search, want] : std::vector<std::pair<std::string, std::vector<int64_t>>>{
           {"1%0", {1230}}, {"2_1", {221}}, {"ROBE", {221}}, {"", {189, 221, 1230}}}) {
    PreparePaymentCodesQuery(q, search, -1);
    q.Open();
    EXPECT_EQ(Ids(q, "sifra"), want) << search;
  }
}

TEST_F(ListQueriesTest, RowLimits) {
  std::vector<int> codes(60);
  std::iota(codes.begin(), codes.end(), 100);
  // Codes 100 to 159 go in shuffled with a fixed seed, so a limit of 50 must still return the
  // lowest fifty, 100 to 149; this shows the sort is applied before the limit.
  std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
  exec("DELETE FROM sifre_placanja");
  for (int i = 0; i < 60; ++i) {
    AddOrder(db::Value::Null());
    exec("INSERT INTO komitenti (naziv) VALUES ('K" + std::to_string(i) + "')");
    exec("INSERT INTO sifre_placanja (sifra, opis) VALUES (" + std::to_string(codes[i]) + ", 'x')");
  }
  exec("DELETE FROM nalozi WHERE id IN (3, 7)");  // ids with gaps
  exec("DELETE FROM komitenti WHERE id IN (3, 7)");
  std::vector<int64_t> ids(60), lowCodes(50);
  std::iota(ids.begin(), ids.end(), 1);
  ids.erase(std::remove_if(ids.begin(), ids.end(), [](int64_t i) { return i == 3 || i == 7; }),
            ids.end());
  std::iota(lowCodes.begin(), lowCodes.end(), 100);

  db::Query q(tr());
  PrepareOrdersQuery(q, 1, 1, true, 0, 0, "", 50);
  q.Open();
  EXPECT_EQ(Ids(q), std::vector<int64_t>(ids.begin(), ids.begin() + 50));
  PrepareOrdersQuery(q, 1, 1, true, 0, 0, "", -1);
  q.Open();
  EXPECT_EQ(Ids(q), ids);
  PrepareClientsQuery(q, "", 50);
  q.Open();
  EXPECT_EQ(Ids(q), std::vector<int64_t>(ids.begin(), ids.begin() + 50));
  PrepareClientsQuery(q, "", -1);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 58u);
  PreparePaymentCodesQuery(q, "", 50);
  q.Open();
  EXPECT_EQ(Ids(q, "sifra"), lowCodes);
  PreparePaymentCodesQuery(q, "", -1);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 60u);
  // A limit of 0 returns no rows, unlike -1.
  PreparePaymentCodesQuery(q, "", 0);
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
}

// SetThreeLineText splits on CRLF, lone LF or lone CR and drops a final break. It pads with empty
// strings to at least three lines and keeps any lines beyond three.
TEST(SetThreeLineText, SplitsAndPads) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"", "", ""}},
      {"Ime\r\n", {"Ime", "", ""}},
      {"Ime", {"Ime", "", ""}},
      {"\r\n", {"", "", ""}},
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\r\nb\r\nc\r\nd\r\n", {"a", "b", "c", "d"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nc\r\n", {"a", "", "c"}},
      {"a\n\r", {"a", "", ""}},  // LF then a lone CR: two breaks
      {"a\r\r\nb", {"a", "", "b"}},
      {"Čačak 32000\r\n", {"Čačak 32000", "", ""}},
      {"\r\n\r\n\r\n\r\n", {"", "", "", ""}},
  };
  // The target starts with five stale lines, so each case shows that the whole vector is replaced
  // rather than merged.
  std::vector<std::string> lines = {"stale", "stale", "stale", "stale", "stale"};
  for (const auto& c : cases) {
    SetThreeLineText(lines, c.text);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

}  // namespace
