#pragma once
// A named savepoint on the one long transaction, for every command that must
// change all of its rows or none.
//
//   db::Savepoint sp(tr, "name");   // "SAVEPOINT name"
//   ... statements ...
//   sp.Commit();                    // CommitRetaining, which ends the savepoint
//
// Not committed, it is undone: "ROLLBACK TO SAVEPOINT name" then
// "RELEASE SAVEPOINT name", both only while the transaction is still active
// (SQLite may have ended it by itself after some errors); when nothing was
// written before the savepoint, the transaction is then rolled back and
// begun anew, which gives up its write lock. Undo never throws: it hands
// back the undo's own failure so the caller can word it.
#include <string>
#include <string_view>

#include "db/Sql.h"

namespace db {

class Savepoint {
 public:
  Savepoint(Transaction& t, std::string name);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  const std::string& Name() const { return name_; }
  bool IsOpen() const { return open_; }

  // Commits the transaction and begins anew; the savepoint ends with it. When
  // the commit fails the transaction has rolled the whole change back, so the
  // savepoint is gone too; the error is raised.
  void Commit();

  // Rolls back to the savepoint and releases it; "" on success or when there
  // was nothing to undo, else the message of the first statement that failed.
  std::string Undo();

  // Undo, then `kept` with CR LF + failurePrefix + the undo's message added
  // when the undo failed.
  std::string UndoAndAppend(std::string kept, std::string_view failurePrefix);

 private:
  void Close();

  Transaction& tr_;
  std::string name_;
  bool open_ = false;
  bool firstChange_ = false;  // nothing was written before it in the transaction
};

}  // namespace db
