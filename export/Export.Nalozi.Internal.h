#pragma once
// Helpers shared by the files of the export module; not for its callers.
#include <string>
#include <string_view>

#include "db/Sql.h"

namespace ExportNalozi::detail {

// The column's text; a view into the row where it holds text, else the value
// written into scratch. NULL gives an empty text.
std::string_view FieldTextView(const db::Query& ds, std::string_view column, std::string& scratch);
std::string_view TrimView(std::string_view text);
// FitText and ZeroPadLeft appended to out; out is unchanged when they refuse.
void AppendFit(std::string& out, std::string_view text, int width);
void AppendZeros(std::string& out, std::string_view text, int width);

}  // namespace ExportNalozi::detail
