#pragma once
// Commands that write many orders at once, each all or nothing inside its
// savepoint: the copy of orders into preparation and the removal of repeated
// orders from a list.
#include <cstdint>
#include <span>

#include "db/Sql.h"

namespace registers {

// Copies each order (in the given order) into a new order of status 1 with
// the same data; commits. An order that is gone or deleted undoes the whole
// copy: CommandError names it (and a failed undo). Returns the count copied.
int CopyOrdersToPreparation(db::Transaction& tr, std::span<const int64_t> orderIds);

// Among the given orders that are not deleted, marks as deleted every order
// whose 19 columns other than id and obrisan equal those of a given order
// with a higher id; commits. Orders outside the list are not compared. A
// failure is undone and raised as the database reported it.
void RemoveDuplicateOrders(db::Transaction& tr, std::span<const int64_t> listedIds);

}  // namespace registers
