#pragma once
// The shape shared by the commands that write one row per selected order
// inside a savepoint: all of them or none.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "db/Sql.h"

namespace registers {

// Runs work inside the named savepoint and commits. On any failure the
// savepoint is undone and CommandError carries the failure's message, with a
// failed undo added after CR LF.
void InSavepoint(db::Transaction& tr, const std::string& name, const std::function<void()>& work);

// Runs q once per order with :order_id bound; each run must write exactly one
// row, else CommandError "Nalog <id> više nije dostupan. " + undone.
void RunPerOrder(db::Query& q, std::span<const int64_t> orderIds, std::string_view undone);

}  // namespace registers
