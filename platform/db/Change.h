#pragma once
// One change of a command that commits without a savepoint: its statements,
// then Commit.
//
//   db::Change change(tr);
//   ... statements ...
//   change.Commit();   // CommitRetaining, which rolls back a refused COMMIT
//
// Not committed (one of its statements failed), the change is rolled back
// whole and the transaction begins anew, before the error goes on to its box:
// a template load whose second statement fails must not leave the first one
// pending for the next command's commit. Rolling back the whole transaction
// discards this change alone, since every successful change commits at once
// and nothing else is ever left pending.
#include "db/Sql.h"

namespace db {

class Change {
 public:
  explicit Change(Transaction& t) : tr_(t) {}
  ~Change();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

  void Commit();

 private:
  Transaction& tr_;
  bool done_ = false;
};

}  // namespace db
