#pragma once
// Dates and times as the program keeps them: a double counting days since
// 30 December 1899 (fraction = time of day), local time.
#include <cstdint>
#include <optional>
#include <string>

using TDateTime = double;

namespace dt {

// Julian day number of 30 December 1899, 00:00; stored dates are day + this.
inline constexpr double kJulianOffset = 2415018.5;
// Stored numbers at or below this are day counts, not Julian day numbers.
inline constexpr double kJulianThreshold = 1721059.5;

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// Throws std::invalid_argument for an invalid date.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(const DateParts& p);
DateParts Decode(TDateTime value);
// Whole part of the value (the day), truncated toward zero.
TDateTime DateOf(TDateTime value);

inline double ToJulian(TDateTime v) { return v + kJulianOffset; }
// A stored REAL: above the threshold a Julian day number, else a day count.
inline TDateTime FromStoredNumber(double v) {
  return v > kJulianThreshold ? v - kJulianOffset : v;
}
// "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (or with 'T'), "dd.mm.yyyy[.]".
std::optional<TDateTime> ParseDateText(const std::string& text);

// Formats: "yyyymmdd-hhnnss" and "dd.mm.yyyy." and "dd.mm.yyyy. hh:nn:ss".
std::string FormatStamp(TDateTime v);
std::string FormatDateDots(TDateTime v);
std::string FormatDateTimeDots(TDateTime v);

// Conversions to and from time_t (local time).
TDateTime FromUnixLocal(int64_t seconds, int nanos = 0);
int64_t ToUnixLocal(TDateTime v);

}  // namespace dt
