#pragma once
// The plain-text print of the third order kind on a laser printer: 22 lines
// of fixed-pitch text per order, the fields in the columns of its form.
#include <string>
#include <vector>

#include "db/Sql.h"

namespace textprint {

inline constexpr int kLinesPerOrder = 22;

// The 22 lines of the query's current order (a whole `nalozi` row); a
// control character of its texts becomes a space.
std::vector<std::string> OrderTextLines(const db::Query& order);
// Every line as UTF-8 followed by CR LF, no byte-order mark.
std::string TextFileBytes(const std::vector<std::string>& lines);

}  // namespace textprint
