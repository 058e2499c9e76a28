// The savepoint helper on a real SQLite file: kept on commit, undone
// otherwise, and its own failure worded for the caller.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "TestSupport.h"
#include "db/Savepoint.h"
#include "os/Files.h"

using testing_support::OpenDb;
using testing_support::TempDir;

namespace {

struct SavepointTest : ::testing::Test {
  TempDir dir;
  std::string path = dir.file("t.db");
  std::unique_ptr<OpenDb> db;

  void SetUp() override {
    os::WriteFile(path, "");
    db = std::make_unique<OpenDb>(path);
    db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a)");
    db->exec("INSERT INTO t (a) VALUES ('before')");
    db->tr.CommitRetaining();
  }

  // What a second connection sees: only committed rows.
  std::string Committed() {
    OpenDb other(path);
    db::Query q(other.tr);
    q.SQL.Add("SELECT group_concat(a, ',') FROM t");
    q.Open();
    return q.Fields(0).AsString();
  }
  std::string Seen() {
    db::Query q(db->tr);
    q.SQL.Add("SELECT group_concat(a, ',') FROM t");
    q.Open();
    return q.Fields(0).AsString();
  }
};

TEST_F(SavepointTest, CommitKeepsTheChangeAndEndsTheSavepoint) {
  db::Savepoint sp(db->tr, "sp_test");
  db->exec("INSERT INTO t (a) VALUES ('x')");
  sp.Commit();
  EXPECT_FALSE(sp.IsOpen());
  EXPECT_EQ(Committed(), "before,x");
  // The savepoint ended with the commit: its name is gone.
  EXPECT_THROW(db->exec("RELEASE SAVEPOINT sp_test"), db::SqlError);
  EXPECT_TRUE(db->tr.Active());
}

TEST_F(SavepointTest, FailureUndoesEveryStatementSinceTheSavepoint) {
  db->exec("INSERT INTO t (a) VALUES ('earlier, uncommitted')");
  try {
    db::Savepoint sp(db->tr, "sp_test");
    db->exec("INSERT INTO t (a) VALUES ('x')");
    db->exec("UPDATE t SET a = 'changed' WHERE id = 1");
    db->exec("INSERT INTO nosuchtable VALUES (1)");
    sp.Commit();
    FAIL() << "the statement should have failed";
  } catch (const db::SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("nosuchtable"), std::string::npos);
  }
  // Only what the savepoint covered is undone; the transaction goes on.
  EXPECT_EQ(Seen(), "before,earlier, uncommitted");
  EXPECT_TRUE(db->tr.Active());
  EXPECT_THROW(db->exec("RELEASE SAVEPOINT sp_test"), db::SqlError);
}

TEST_F(SavepointTest, UndoReportsItsOwnFailureAfterTheKeptMessage) {
  db::Savepoint sp(db->tr, "sp_test");
  db->exec("RELEASE SAVEPOINT sp_test");  // gone behind the helper's back
  const std::string text = sp.UndoAndAppend("Red 2: kept", "Poništavanje nije uspelo: ");
  EXPECT_EQ(text.rfind("Red 2: kept\r\nPoništavanje nije uspelo: ", 0), 0u) << text;
  EXPECT_NE(text.find("no such savepoint"), std::string::npos) << text;
  EXPECT_FALSE(sp.IsOpen());
  EXPECT_EQ(sp.Undo(), "");  // once only
}

TEST_F(SavepointTest, NothingIsRunWhenSqliteEndedTheTransaction) {
  db::Savepoint sp(db->tr, "sp_test");
  db->exec("INSERT INTO t (a) VALUES ('x')");
  db->conn.ExecuteDirect("ROLLBACK");  // as SQLite does after some errors
  EXPECT_FALSE(db->tr.Active());
  EXPECT_EQ(sp.UndoAndAppend("kept", "prefix: "), "kept");
  EXPECT_EQ(Seen(), "before");
}

TEST_F(SavepointTest, DestructorUndoesWhatWasNotCommitted) {
  {
    db::Savepoint sp(db->tr, "sp_test");
    db->exec("INSERT INTO t (a) VALUES ('x')");
  }
  EXPECT_EQ(Seen(), "before");
  db->tr.CommitRetaining();
  EXPECT_EQ(Committed(), "before");
}

// A COMMIT refused by another program's read rolls the whole change back in
// the transaction: no savepoint is left to undo, no failure of an undo to
// report, and nothing of the change for a later commit.
TEST_F(SavepointTest, RefusedCommitLeavesNothingToUndoNorToLandLater) {
  testing_support::SetBusyWait(db->conn, 50);
  db::Savepoint sp(db->tr, "sp_test");
  db->exec("INSERT INTO t (a) VALUES ('refused')");
  {
    testing_support::HeldRead reader(path);
    EXPECT_THROW(sp.Commit(), db::SqlError);
  }
  EXPECT_FALSE(sp.IsOpen());
  EXPECT_EQ(sp.UndoAndAppend("database is locked", "Poništavanje nije uspelo: "), "database is locked");
  EXPECT_TRUE(db->tr.Active());
  EXPECT_EQ(Seen(), "before");
  db->exec("INSERT INTO t (a) VALUES ('later')");
  db->tr.CommitRetaining();
  EXPECT_EQ(Committed(), "before,later");
}

// Undone, a savepoint that was the transaction's first change leaves nothing
// pending, so the transaction gives up its write lock and other programs can
// write; with earlier work pending the transaction and that work stay.
TEST_F(SavepointTest, UndoOfTheOnlyChangeFreesTheFile) {
  struct Case {
    bool earlierWork;
    const char* otherWrite;
    const char* seen;
  } cases[] = {
      {false, "", "before,other"},
      {true, "database is locked", "before,other,earlier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlierWork ? "earlier work pending" : "nothing before");
    if (c.earlierWork) db->exec("INSERT INTO t (a) VALUES ('earlier')");
    db::Savepoint sp(db->tr, "sp_test");
    db->exec("INSERT INTO t (a) VALUES ('undone')");
    EXPECT_EQ(sp.Undo(), "");
    EXPECT_TRUE(db->tr.Active());  // begun anew for the next change
    EXPECT_EQ(testing_support::WriteFromAnotherConnection(path, "INSERT INTO t (a) VALUES ('other')"),
              c.otherWrite);
    EXPECT_EQ(Seen(), c.seen);
  }
}

}  // namespace
