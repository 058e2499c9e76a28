/*
 * Converts between calendar parts and TDateTime through a day count from 1970-01-01. DaysFromCivil
 * and CivilFromDays map dates to and from that count using March-based years, and kEpoch1899
 * shifts the count to the 30 December 1899 origin. Decode splits a value into whole days and
 * rounded milliseconds, and the formatters print those parts. Parsing accepts the ISO and dotted
 * forms, and the Unix conversions go through localtime_r and mktime.
 */
#include "os/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include "os/AsciiText.h"

namespace dt {
namespace {

// Days from 0001-01-01 (proleptic Gregorian) to the given date, civil algorithm.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so January and February count in the year before, and the leap day
  // falls at a year's end.
  y -= m <= 2;
  // Division rounded down for negative years, so each 400-year era starts at a multiple of 400.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0, and 1 January (m=1) gives (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days at the 4-, 100- and 400-year steps before dividing by 365, giving the
  // year within the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Months count from March, so mp 10 and 11 are January and February, which belong to the next
  // calendar year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Negative: 1899-12-30 lies 25569 days before 1970-01-01, so EncodeDate(1970, 1, 1) gives 25569.
const int64_t kEpoch1899 = DaysFromCivil(1899, 12, 30);  // relative to 1970

}  // namespace

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

TDateTime EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) throw std::invalid_argument("Neispravan datum.");
  return static_cast<double>(DaysFromCivil(year, month, day) - kEpoch1899);
}

TDateTime EncodeDateTime(const DateParts& p) {
  const double day = EncodeDate(p.year, p.month, p.day);
  // The fraction of a day comes from milliseconds: 12:00 gives 0.5.
  const double frac = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.msec) / 86400000.0;
  // Before 1899-12-30 the time of day still adds in magnitude (Delphi convention).
  return day >= 0 ? day + frac : day - frac;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

DateParts Decode(TDateTime value) {
  DateParts p;
  double day = std::trunc(value);
  // The absolute value undoes the negative convention: -1.5 gives day -1 and fraction 0.5.
  double frac = std::fabs(value - day);
  int64_t ms = std::llround(frac * 86400000.0);
  // 23:59:59.9996 rounds to 86400000 ms and becomes 00:00:00.000 of the following day.
  if (ms >= 86400000) {  // rounding pushed into the next day
    ms -= 86400000;
    day += value >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<int64_t>(day) + kEpoch1899, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  return p;
}

std::optional<TDateTime> ParseDateText(const std::string& text) {
  const std::string s(ascii::Trim(text));
  DateParts p;
  int n = 0;
  char sep = 0;
  // ISO form first.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &p.year, &p.month, &p.day, &n) == 3 && n == 10) {
    if (static_cast<size_t>(n) < s.size()) {
      sep = s[n];
      if (sep != ' ' && sep != 'T') return std::nullopt;
      int n2 = 0;
      double sec = 0;
      const char* rest = s.c_str() + n + 1;
      if (std::sscanf(rest, "%2d:%2d%n", &p.hour, &p.minute, &n2) != 2) return std::nullopt;
      if (rest[n2] == ':') {
        int n3 = 0;
        if (std::sscanf(rest + n2 + 1, "%lf%n", &sec, &n3) != 1) return std::nullopt;
        n2 += 1 + n3;
      }
      if (rest[n2] != '\0') return std::nullopt;
      p.second = static_cast<int>(sec);
      // "12:30:05.5" gives second 5 and msec 500; a value of 59.9996 rounds msec to 1000, which is
      // refused below.
      p.msec = static_cast<int>(std::lround((sec - p.second) * 1000));
      if (p.hour > 23 || p.minute > 59 || p.second > 59 || p.msec > 999) return std::nullopt;
    }
  } else if (std::sscanf(s.c_str(), "%2d.%2d.%4d%n", &p.day, &p.month, &p.year, &n) == 3) {
    const std::string tail = s.substr(static_cast<size_t>(n));
    if (!tail.empty() && tail != ".") return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!IsValidDate(p.year, p.month, p.day)) return std::nullopt;
  return EncodeDateTime(p);
}

std::string FormatStamp(TDateTime v) {
  const DateParts p = Decode(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

std::string FormatDateDots(TDateTime v) {
  const DateParts p = Decode(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d.", p.day, p.month, p.year);
  return buf;
}

std::string FormatDateTimeDots(TDateTime v) {
  const DateParts p = Decode(v);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d. %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                p.minute, p.second);
  return buf;
}

TDateTime FromUnixLocal(int64_t seconds, int nanos) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm tmv {};
  localtime_r(&t, &tmv);
  // nanos become whole milliseconds by truncation: 999999999 gives 999.
  DateParts p{tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
              tmv.tm_sec, nanos / 1000000};
  return EncodeDateTime(p);
}

int64_t ToUnixLocal(TDateTime v) {
  const DateParts p = Decode(v);
  struct tm tmv {};
  tmv.tm_year = p.year - 1900;
  tmv.tm_mon = p.month - 1;
  tmv.tm_mday = p.day;
  tmv.tm_hour = p.hour;
  tmv.tm_min = p.minute;
  tmv.tm_sec = p.second;
  // -1 lets mktime decide whether daylight saving time applies; milliseconds are dropped.
  tmv.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tmv));
}

}  // namespace dt
