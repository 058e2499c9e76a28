#pragma once
// The queries behind the three register lists, and three-line texts.
//
// Each Prepare... closes the query, sets its SQL and binds every value as a
// parameter; the caller opens it. The search text goes into LIKE as typed
// between two "%", so "%" and "_" typed by the user act as wildcards.
#include <string>
#include <string_view>
#include <vector>

#include "db/Sql.h"
#include "os/DateTime.h"

// Orders of one kind and status, not deleted, either undated or dated from
// the day of dateFrom up to and including the day of dateTo (any time of day,
// whether the date is stored as a Julian day number, a day count or a date
// text), whose payer or recipient matches; limit -1 lists all.
void PrepareOrdersQuery(db::Query& query, int kindId, int statusId, bool undated,
                        TDateTime dateFrom, TDateTime dateTo, std::string_view search, int limit);
void PrepareClientsQuery(db::Query& query, std::string_view search, int limit);
void PreparePaymentCodesQuery(db::Query& query, std::string_view search, int limit);

// Splits a text into lines at CR LF, LF or CR; a final break adds no line.
std::vector<std::string> SplitLines(std::string_view text);
// Splits a stored three-line text at CR LF, LF or CR (a final break adds no
// line) and pads with empty lines to at least three; more lines stay.
void SetThreeLineText(std::vector<std::string>& lines, std::string_view text);
