// The database layer against real SQLite files: how values are bound and read
// back, the one long transaction, and failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "db/Change.h"
#include "db/Savepoint.h"
#include "db/Sql.h"
#include "os/DateTime.h"
#include "os/Files.h"

using testing_support::OpenDb;
using testing_support::TempDir;

namespace {

// A scratch database with one table of untyped columns, so that typeof()
// shows exactly what was bound.
struct SqlTest : ::testing::Test {
  TempDir dir;
  std::string path = dir.file("t.db");
  std::unique_ptr<OpenDb> db;

  void SetUp() override {
    os::WriteFile(path, "");  // an empty file is an empty database
    db = std::make_unique<OpenDb>(path);
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a, b)");
    db->tr.CommitRetaining();
  }

  // One value of a statement on a second connection, which sees only what
  // was committed.
  std::string Committed(const std::string& sql) {
    OpenDb other(path);
    db::Query q(other.tr);
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() ? "<none>" : q.Fields(0).AsString();
  }
};

TEST_F(SqlTest, EverySetterStoresItsType) {
  struct Case {
    const char* name;
    void (*set)(db::Param&);
    const char* type;
    const char* stored;
  };
  const Case cases[] = {
      {"integer", [](db::Param& p) { p.SetInteger(-7); }, "integer", "-7"},
      {"large int", [](db::Param& p) { p.SetLargeInt(1LL << 40); }, "integer", "1099511627776"},
      {"text", [](db::Param& p) { p.SetText("Šifra č"); }, "text", "Šifra č"},
      {"digits as text", [](db::Param& p) { p.SetText("007"); }, "text", "007"},
      {"currency", [](db::Param& p) { p.SetCurrency(1234.5); }, "real", "1234.5"},
      {"float", [](db::Param& p) { p.SetFloat(0.25); }, "real", "0.25"},
      // 2024-03-01 is day 45352 since 30 December 1899.
      {"date", [](db::Param& p) { p.SetDate(45352); }, "real", "2460370.5"},
      {"date-time", [](db::Param& p) { p.SetDateTime(45352.5); }, "real", "2460371"},
      {"true", [](db::Param& p) { p.SetBoolean(true); }, "integer", "1"},
      {"false", [](db::Param& p) { p.SetBoolean(false); }, "integer", "0"},
      {"null", [](db::Param& p) { p.SetNull(); }, "null", ""},
      {"variant text", [](db::Param& p) { p.SetValue(db::Value::Text("x")); }, "text", "x"},
      {"variant real", [](db::Param& p) { p.SetValue(db::Value::Real(2)); }, "real", "2"},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Query ins(db->tr);
    ins.SQL.Add("INSERT INTO t (id, a) VALUES (:id, :a)");
    ins.ParamByName("id").SetInteger(++id);
    c.set(ins.ParamByName("a"));
    ins.ExecSQL();
    db::Query q(db->tr);
    q.SQL.Add("SELECT typeof(a) AS ty, a FROM t WHERE id = :id");
    q.ParamByName("id").SetInteger(id);
    q.Open();
    EXPECT_EQ(q.FieldByName("ty").AsString(), c.type);
    EXPECT_EQ(q.FieldByName("a").AsString(), c.stored);
  }
}

TEST_F(SqlTest, DatesReadBackFromEveryStoredForm) {
  const TDateTime day = dt::EncodeDate(2024, 3, 1);
  struct Case {
    const char* literal;
    TDateTime expected;
  };
  const Case cases[] = {
      {"2460370.5", day},               // Julian day number, as the program writes
      {"45352", day},                   // day count, INTEGER
      {"45352.0", day},                 // day count, REAL
      {"1721059.5", 1721059.5},         // at the threshold: still a day count
      {"'2024-03-01'", day},            // date texts
      {"'2024-03-01 12:00:00'", day + 0.5},
      {"'2024-03-01T06:00'", day + 0.25},
      {"'01.03.2024.'", day},
      {"'01.03.2024'", day},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    db::Query q(db->tr);
    q.SQL.Add(std::string("SELECT ") + c.literal + " AS Datum");
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("datum").AsDateTime(), c.expected);
  }
  db::Query q(db->tr);
  q.SQL.Add("SELECT NULL AS d, '31.02.2024.' AS bad");
  q.Open();
  EXPECT_TRUE(q.FieldByName("d").IsNull());
  EXPECT_THROW(q.FieldByName("bad").AsDateTime(), db::SqlError);
}

TEST_F(SqlTest, ParameterUsedTwiceAndInOtherCaseTakesOneValue) {
  db::Query q(db->tr);
  q.SQL.Add("INSERT INTO t (id, a, b)");
  q.SQL.Add("VALUES (:id, :v, :V || :v)");
  q.ParamByName("ID").SetInteger(1);
  q.ParamByName("v").SetText("x");
  q.ExecSQL();
  // The same prepared statement, run again with new values.
  q.ParamByName("id").SetInteger(2);
  q.ParamByName("V").SetText("y");
  q.ExecSQL();
  db::Query r(db->tr);
  r.SQL.Add("SELECT group_concat(a || '/' || b, ',') FROM (SELECT a, b FROM t ORDER BY id)");
  r.Open();
  EXPECT_EQ(r.Fields(0).AsString(), "x/xx,y/yy");
  EXPECT_THROW(q.ParamByName("nema"), db::SqlError);
}

TEST_F(SqlTest, UserTextWithQuotesStaysData) {
  const std::string evil = "O'Brien'); DROP TABLE t; --\" :id";
  db::Query q(db->tr);
  q.SQL.Add("INSERT INTO t (id, a) VALUES (:id, :a)");
  q.ParamByName("id").SetInteger(1);
  q.ParamByName("a").SetText(evil);
  q.ExecSQL();
  db::Query r(db->tr);
  r.SQL.Add("SELECT a FROM t WHERE a = :a");
  r.ParamByName("a").SetText(evil);
  r.Open();
  ASSERT_EQ(r.RecordCount(), 1u);
  EXPECT_EQ(r.FieldByName("A").AsString(), evil);
}

TEST_F(SqlTest, CursorFieldsBookmarksAndRowsAffected) {
  db->exec("INSERT INTO t (id, a, b) VALUES (1, 'x', 10), (2, 'y', NULL), (3, 'z', 30)");
  db::Query q(db->tr);
  q.SQL.Add("SELECT id, a AS Naziv, b FROM t ORDER BY id");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3u);
  q.Next();
  const db::Query::Bookmark mark = q.GetBookmark();
  EXPECT_EQ(q.FieldByName("NAZIV").AsString(), "y");
  EXPECT_TRUE(q.FieldByName("b").IsNull());
  EXPECT_EQ(q.FieldByName("b").AsInteger(), 0);
  q.Next();
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.FieldByName("id"), db::SqlError);
  q.GotoBookmark(mark);
  EXPECT_EQ(q.FieldByName("id").AsInteger(), 2);
  q.First();
  EXPECT_EQ(q.FieldByName("naziv").AsString(), "x");
  EXPECT_THROW(q.FieldByName("nepostoji"), db::SqlError);

  db::Query u(db->tr);
  u.SQL.Add("UPDATE t SET b = :b WHERE id >= :od");
  u.ParamByName("b").SetInteger(5);
  u.ParamByName("od").SetInteger(2);
  u.ExecSQL();
  EXPECT_EQ(u.RowsAffected(), 2);
  u.ParamByName("od").SetInteger(99);
  u.ExecSQL();
  EXPECT_EQ(u.RowsAffected(), 0);
}

TEST_F(SqlTest, FailingStatementRaisesSqliteMessageAndTransactionGoesOn) {
  db->exec("INSERT INTO t (id, a) VALUES (1, 'before')");
  db->tr.CommitRetaining();
  db->exec("INSERT INTO t (id, a) VALUES (2, 'pending')");
  try {
    db->exec("INSERT INTO t (id, a) VALUES (1, 'dup')");
    FAIL() << "no error";
  } catch (const db::SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: t.id"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(db->exec("SELECT * FROM nema_tabele"), db::SqlError);
  EXPECT_TRUE(db->tr.Active());
  // The failed statements undid only themselves: the pending row commits.
  db->exec("INSERT INTO t (id, a) VALUES (3, 'after')");
  db->tr.CommitRetaining();
  EXPECT_EQ(Committed("SELECT group_concat(a, ',') FROM (SELECT a FROM t ORDER BY id)"),
            "before,pending,after");
}

TEST_F(SqlTest, StatementAfterSqliteRolledBackByItself) {
  db->exec("INSERT INTO t (id, a) VALUES (1, 'x')");
  db->tr.CommitRetaining();
  db->exec("INSERT INTO t (id, a) VALUES (2, 'lost')");
  // OR ROLLBACK makes SQLite end the whole transaction itself.
  EXPECT_THROW(db->exec("INSERT OR ROLLBACK INTO t (id, a) VALUES (1, 'dup')"), db::SqlError);
  EXPECT_FALSE(db->tr.Active());
  db->exec("INSERT INTO t (id, a) VALUES (3, 'y')");
  EXPECT_TRUE(db->tr.Active());
  db->tr.CommitRetaining();
  EXPECT_EQ(Committed("SELECT group_concat(id, ',') FROM (SELECT id FROM t ORDER BY id)"), "1,3");
}

TEST_F(SqlTest, SavepointRollbackAndCommitRetainingVisibility) {
  db->exec("INSERT INTO t (id, a) VALUES (1, 'keep')");
  db->exec("SAVEPOINT grupa");
  db->exec("UPDATE t SET a = 'changed'");
  db->exec("INSERT INTO t (id, a) VALUES (2, 'gone')");
  db->exec("ROLLBACK TO SAVEPOINT grupa");
  db->exec("RELEASE SAVEPOINT grupa");
  EXPECT_TRUE(db->tr.Active());
  // Not committed yet: another connection sees nothing.
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), "0");
  db->tr.CommitRetaining();
  EXPECT_TRUE(db->tr.Active());
  EXPECT_EQ(Committed("SELECT group_concat(a, ',') FROM t"), "keep");
  // Rollback drops what came after the last commit.
  db->exec("DELETE FROM t");
  db->tr.Rollback();
  EXPECT_FALSE(db->tr.Active());
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), "1");
}

TEST_F(SqlTest, OnlyOneStatementPerQuery) {
  db::Query q(db->tr);
  q.SQL.Add("INSERT INTO t (id) VALUES (1); DELETE FROM t");
  EXPECT_THROW(q.ExecSQL(), db::SqlError);
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), "0");
  db::Query ok(db->tr);
  ok.SQL.Add("SELECT 1;  ");
  EXPECT_NO_THROW(ok.Open());
}

// The restore closes the connection, swaps the file and opens it again; a
// query prepared before must read the new file, not the replaced one.
// A file SQLite cannot read does not open (not only its first statement
// fails), and opening it writes nothing; an empty file is an empty database.
TEST_F(SqlTest, FileThatIsNoDatabaseDoesNotOpen) {
  const std::string junk = dir.file("junk.db");
  const std::string files[] = {std::string(4096, 'x'), "hello",
                               std::string("SQLite format 3") + '\0' + std::string(200, 'x')};
  for (const std::string& bytes : files) {
    os::WriteFile(junk, bytes);
    db::Connection c;
    c.DatabaseName = junk;
    EXPECT_THROW(c.Open(), db::SqlError);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(os::ReadFile(junk), bytes);
  }
  os::WriteFile(junk, "");
  db::Connection c;
  c.DatabaseName = junk;
  EXPECT_NO_THROW(c.Open());
  EXPECT_TRUE(c.Connected());
}

TEST_F(SqlTest, QueryPreparedBeforeReopenReadsTheNewFile) {
  db->exec("INSERT INTO t (id, a) VALUES (1, 'old')");
  db->tr.CommitRetaining();
  db::Query q(db->tr);
  q.SQL.Add("SELECT a FROM t WHERE id = :id");
  q.ParamByName("id").SetInteger(1);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "old");

  db->tr.Rollback();
  db->conn.Close();
  {
    const std::string other = dir.file("other.db");
    os::WriteFile(other, "");
    OpenDb o(other);
    o.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a, b)");
    o.exec("INSERT INTO t (id, a) VALUES (1, 'new')");
    o.tr.Commit();
  }
  ASSERT_EQ(os::MoveFileReplace(dir.file("other.db"), path), 0);
  db->conn.Open();
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "new");
}

}  // namespace

namespace {

TEST_F(SqlTest, ForEachRowStepsTheStatementAndKeepsNothing) {
  db->exec("INSERT INTO t (a, b) VALUES ('prvi', 1.5), (NULL, 2), ('Ђорђе', NULL)");
  db::Query q(db->tr);
  q.SQL.Add("SELECT id, a AS Naziv, b FROM t WHERE id >= :from ORDER BY id");
  q.ParamByName("from").SetInteger(1);
  std::vector<std::string> seen;
  q.ForEachRow([&](const db::RowView& r) {
    const int naziv = r.Column("NAZIV");  // names in any case
    const db::Value b = r.ValueAt(r.Column("b"));
    seen.push_back(std::string(r.Text(naziv)) + "|" + (r.IsNull(naziv) ? "null" : "text") + "|" +
                   db::Field("b", &b).AsString());
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"prvi|text|1.5", "|null|2", "Ђорђе|text|"}));
  EXPECT_FALSE(q.Active());

  // A failing callback and an unknown column leave the statement reset for the next run.
  EXPECT_THROW(q.ForEachRow([](const db::RowView& r) { r.Column("nema"); }), db::SqlError);
  int rows = 0;
  q.ForEachRow([&](const db::RowView&) { ++rows; });
  EXPECT_EQ(rows, 3);
  db->exec("DROP TABLE t");
  db->tr.CommitRetaining();  // a table gone from under the statement
  EXPECT_THROW(q.ForEachRow([](const db::RowView&) {}), db::SqlError);
}

// Another program reading past the busy wait refuses our COMMIT. The change
// is rolled back at once, so neither a retry nor the next change stores it.
TEST_F(SqlTest, RefusedCommitIsRolledBackAndTheTransactionGoesOn) {
  testing_support::SetBusyWait(db->conn, 50);
  for (const bool retaining : {true, false}) {
    SCOPED_TRACE(retaining ? "CommitRetaining" : "Commit");
    db->exec("INSERT INTO t (a) VALUES ('refused')");
    {
      testing_support::HeldRead reader(path);
      try {
        retaining ? db->tr.CommitRetaining() : db->tr.Commit();
        ADD_FAILURE() << "the commit was not refused";
      } catch (const db::SqlError& e) {
        EXPECT_EQ(std::string(e.what()), "database is locked");
        EXPECT_EQ(e.code(), SQLITE_BUSY);
      }
      EXPECT_EQ(db->tr.Active(), retaining);  // begun anew only by CommitRetaining
    }
    db::Query q(db->tr);
    q.SQL.Add("SELECT count(*) FROM t WHERE a = 'refused'");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "0") << "left pending";
    db->exec("INSERT INTO t (a) VALUES ('later')");
    db->tr.CommitRetaining();
    EXPECT_EQ(Committed("SELECT group_concat(a, ',') FROM t"), "later");
    db->exec("DELETE FROM t");
    db->tr.CommitRetaining();
  }
}

// A change whose statement fails before its commit is rolled back whole: the
// statements before the failing one are not left for a later commit.
TEST_F(SqlTest, ChangeNotCommittedIsRolledBackWhole) {
  db->exec("INSERT INTO t (id, a) VALUES (1, 'kept')");
  db->tr.CommitRetaining();
  try {
    db::Change change(db->tr);
    db->exec("INSERT INTO t (id, a) VALUES (2, 'first of two')");
    db->exec("INSERT INTO t (id, a) VALUES (1, 'duplicate')");
    change.Commit();
    ADD_FAILURE() << "the second statement did not fail";
  } catch (const db::SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: t.id"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(db->tr.Active());
  {
    db::Change change(db->tr);
    db->exec("INSERT INTO t (id, a) VALUES (3, 'next change')");
    change.Commit();
  }
  EXPECT_EQ(Committed("SELECT group_concat(a, ',') FROM (SELECT a FROM t ORDER BY id)"), "kept,next change");
}

// After a read with nothing pending the file is free: another program can
// write at once. A read inside a savepoint, after a pending change or while
// another statement is still being stepped keeps the transaction.
TEST_F(SqlTest, AReadLeavesTheFileFreeUnlessAChangeIsUnderWay) {
  db->exec("INSERT INTO t (id, a) VALUES (1, 'x'), (2, 'y')");
  db->tr.CommitRetaining();
  const auto open = [&] {
    db::Query q(db->tr);
    q.SQL.Add("SELECT count(*) FROM t");
    q.Open();
  };
  const auto write = [&] { return testing_support::WriteFromAnotherConnection(path, "UPDATE t SET b = 1"); };
  const std::string locked = "database is locked";

  open();
  EXPECT_FALSE(db->tr.Active());
  EXPECT_EQ(write(), "");
  {
    db::Query q(db->tr);
    q.SQL.Add("SELECT a FROM t");
    q.ForEachRow([](const db::RowView&) {});
  }
  EXPECT_EQ(write(), "");
  {
    db::Query q(db->tr);
    q.SQL.Add("SELECT abs(-9223372036854775807 - 1) FROM t");  // fails while stepping
    EXPECT_THROW(q.Open(), db::SqlError);
  }
  EXPECT_EQ(write(), "");

  db->exec("INSERT INTO t (id, a) VALUES (3, 'pending')");
  open();
  EXPECT_EQ(write(), locked);
  db->tr.CommitRetaining();
  EXPECT_EQ(Committed("SELECT count(*) FROM t"), "3");

  {
    db::Savepoint sp(db->tr, "citanje");
    open();
    EXPECT_EQ(write(), locked);
    db->exec("INSERT INTO t (id, a) VALUES (4, 'undone')");
    EXPECT_EQ(sp.Undo(), "");  // the savepoint was still there to roll back to
  }
  open();
  EXPECT_EQ(write(), "");

  db::Query outer(db->tr);
  outer.SQL.Add("SELECT id FROM t");
  std::vector<std::string> whileStepping;
  outer.ForEachRow([&](const db::RowView&) {
    open();
    whileStepping.push_back(write());
  });
  EXPECT_EQ(whileStepping, std::vector<std::string>(3, locked));
  EXPECT_EQ(write(), "");
  EXPECT_EQ(Committed("SELECT group_concat(a, ',') FROM (SELECT a FROM t ORDER BY id)"), "x,y,pending");
}

}  // namespace
