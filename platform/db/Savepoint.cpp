#include "db/Savepoint.h"

#include <exception>

namespace db {

Savepoint::Savepoint(Transaction& t, std::string name) : tr_(t), name_(std::move(name)) {
  tr_.StartIfNeeded();
  // Nothing written before the savepoint (always so: every change commits at
  // once): after an undo nothing is pending at all.
  firstChange_ = tr_.savepoints_ == 0 && sqlite3_txn_state(tr_.connection().Handle(), nullptr) != SQLITE_TXN_WRITE;
  Execute(tr_, "SAVEPOINT " + name_);
  open_ = true;
  ++tr_.savepoints_;
}

Savepoint::~Savepoint() {
  if (open_) Undo();
}

void Savepoint::Close() {
  if (!open_) return;
  open_ = false;
  --tr_.savepoints_;
}

void Savepoint::Commit() {
  Close();
  tr_.CommitRetaining();
}

std::string Savepoint::Undo() {
  if (!open_) return {};
  Close();
  if (!tr_.Active()) return {};
  std::string failure;
  for (const char* verb : {"ROLLBACK TO SAVEPOINT ", "RELEASE SAVEPOINT "}) {
    try {
      Execute(tr_, verb + name_);
    } catch (const std::exception& e) {
      if (failure.empty()) failure = e.what();
    }
  }
  // The transaction keeps its write lock after ROLLBACK TO, and would keep
  // other programs from writing until the next change. With nothing pending
  // the rollback of the whole transaction loses nothing and frees the file.
  if (failure.empty() && firstChange_) failure = tr_.RollbackRetaining();
  return failure;
}

std::string Savepoint::UndoAndAppend(std::string kept, std::string_view failurePrefix) {
  const std::string failure = Undo();
  if (!failure.empty()) {
    kept += "\r\n";
    kept += failurePrefix;
    kept += failure;
  }
  return kept;
}

}  // namespace db
