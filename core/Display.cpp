/*
 * Thin wrappers that turn amounts and stored columns into list text. Amounts are rounded to whole
 * cents before grouping, and a NULL date column shows as empty text.
 */
#include "Display.h"

std::string FormatAmount(Money amount) { return FormatAmount(amount, CurrentNumberSeparators()); }

std::string FormatAmount(Money amount, const NumberSeparators& seps) {
  return FormatCentsGrouped(CurrencyToCents(amount), seps);
}

std::string FormatDate(TDateTime date) { return dt::FormatDateDots(date); }

Money StoredAmount(const db::Field& field) {
  return RoundMoney(Money::FromDouble(field.AsFloat()));
}

std::string FormatStoredDate(const db::Field& field) {
  return field.IsNull() ? std::string() : FormatDate(field.AsDateTime());
}
