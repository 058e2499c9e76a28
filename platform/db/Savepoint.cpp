#include "db/Savepoint.h"

#include <exception>

namespace db {

Savepoint::Savepoint(Transaction& t, std::string name) : tr_(t), name_(std::move(name)) {
  tr_.StartIfNeeded();
  Execute(tr_, "SAVEPOINT " + name_);
  open_ = true;
}

Savepoint::~Savepoint() {
  if (open_) Undo();
}

void Savepoint::Commit() {
  open_ = false;  // a refused commit rolls the savepoint back with the change
  tr_.CommitRetaining();
}

std::string Savepoint::Undo() {
  if (!open_) return {};
  open_ = false;
  if (!tr_.Active()) return {};
  std::string failure;
  for (const char* verb : {"ROLLBACK TO SAVEPOINT ", "RELEASE SAVEPOINT "}) {
    try {
      Execute(tr_, verb + name_);
    } catch (const std::exception& e) {
      if (failure.empty()) failure = e.what();
    }
  }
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
