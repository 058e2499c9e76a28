/*
 * Runs a command's work in a named savepoint, turning any std::exception into CommandError, and
 * runs one prepared statement per order, where each run must change exactly one row.
 */
#include "AllOrNothing.h"

#include <exception>
#include <optional>

#include "CommandError.h"
#include "db/Savepoint.h"

namespace registers {

void InSavepoint(db::Transaction& tr, const std::string& name, const std::function<void()>& work) {
  std::optional<db::Savepoint> savepoint;
  try {
    savepoint.emplace(tr, name);
    work();
    savepoint->Commit();
  } catch (const std::exception& e) {
    std::string message = e.what();
    // The savepoint exists only if emplace succeeded, so a constructor failure is reported with no
    // undo line.
    if (savepoint) message = savepoint->UndoAndAppend(std::move(message), "Poništavanje nije uspelo: ");
    throw CommandError(message);
  }
}

void RunPerOrder(db::Query& q, std::span<const int64_t> orderIds, std::string_view undone) {
  db::Param& orderId = q.ParamByName("order_id");
  for (const int64_t id : orderIds) {
    orderId.SetLargeInt(id);
    q.ExecSQL();
    if (q.RowsAffected() != 1)
      throw CommandError("Nalog " + std::to_string(id) + " više nije dostupan. " + std::string(undone));
  }
}

}  // namespace registers
