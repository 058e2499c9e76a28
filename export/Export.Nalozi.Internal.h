#pragma once
// Helpers shared by the files of the export module; not for its callers.
#include <string>
#include <string_view>

#include "db/Sql.h"
#include "os/DateTime.h"

namespace ExportNalozi::detail {

// The column's text; a view into the row where it holds text, else the value
// written into scratch. NULL gives an empty text.
// The column of the current row, found by name; the columns of `nalozi`
// in their own order are found without a search.
db::Field Column(const db::Query& ds, std::string_view name);
std::string_view FieldTextView(const db::Query& ds, std::string_view column, std::string& scratch);
// FitText and ZeroPadLeft appended to out; out is unchanged when they refuse.
void AppendFit(std::string& out, std::string_view text, int width);
void AppendZeros(std::string& out, std::string_view text, int width);

// Day, separator, month, separator, year (two or four digits), digits
// zero-padded; years are 1 to 9999 (GetFieldDateOrToday).
std::string FormatDayMonthYear(TDateTime date, std::string_view separator, bool fourDigitYear);

}  // namespace ExportNalozi::detail
