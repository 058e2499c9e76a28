#pragma once
// How the lists and the printed orders show amounts and dates.
#include <string>

#include "Money.h"
#include "db/Sql.h"
#include "os/DateTime.h"

// Rounded to whole cents, "#,##0.00" with the system's (or the given)
// thousands and decimal separators: 1.234,50 under a Serbian locale.
std::string FormatAmount(Money amount);
std::string FormatAmount(Money amount, const NumberSeparators& seps);

// "dd.mm.yyyy." (with the final point); the time of day is not shown.
std::string FormatDate(TDateTime date);

// An amount column as the program reads it: the stored number rounded to
// whole cents; NULL reads as 0. EMoneyRange when it lies outside the type.
Money StoredAmount(const db::Field& field);
// A date column shown in a list: empty for NULL, otherwise FormatDate.
std::string FormatStoredDate(const db::Field& field);
