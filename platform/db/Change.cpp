#include "db/Change.h"

namespace db {

Change::~Change() {
  // A failing ROLLBACK cannot be reported from here; only an I/O error of
  // the file makes SQLite refuse one.
  if (!done_) tr_.RollbackRetaining();
}

void Change::Commit() {
  done_ = true;  // a refused COMMIT is rolled back by the transaction itself
  tr_.CommitRetaining();
}

}  // namespace db
