#pragma once
// The order list as an Excel 97-2003 workbook: a header row of 19 captions
// and one row per record in the column order of the order import.
#include <string>

#include "db/Sql.h"

namespace XlsExport {

// Orders one .xls worksheet can take below its header row.
inline constexpr size_t kMaxOrders = 65535;

// Writes every record of the open query (whole nalozi rows, in its order)
// to fileName, replacing an existing file. A list longer than kMaxOrders is
// refused before anything is written; on any failure no new file is left.
void WriteOrdersXls(db::Query& dataset, const std::string& fileName,
                    const std::string& sheetName = "Upit");

}  // namespace XlsExport
