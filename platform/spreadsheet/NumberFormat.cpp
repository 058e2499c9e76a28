// Display texts of number cells under Excel number format codes.
//
// A deliberate subset: General, fixed decimals, thousands grouping, percent,
// scientific, literal prefix and suffix, and the date and time codes. The
// separators are the invariant ones so that what a test or an import sees
// does not depend on the machine's locale.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "spreadsheet/Workbook.h"
#include "os/AsciiText.h"

namespace spreadsheet {

namespace {

// Writes the fixed-point form into a 400-byte buffer; a value whose digits plus the requested
// decimals do not fit makes std::to_chars fail, and the cell then shows "#".
std::string ToFixed(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "#";
  return std::string(buf, r.ptr);
}

// NaN and +infinity give "#NUM!", -infinity gives "-#NUM!". Whole numbers below 1e15 in magnitude
// print without a point (42.0 gives "42"). Anything else prints with 15 significant digits and an
// upper-case exponent letter (1e20 gives "1E+20").
std::string General(double v) {
  if (std::isnan(v)) return "#NUM!";
  if (std::isinf(v)) return v > 0 ? "#NUM!" : "-#NUM!";
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return ToFixed(v, 0);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// Splits a code at semicolons that are outside quotes and not escaped by a backslash; quotes and
// escapes stay in the section text. The result is never empty: "0;(0)" gives {"0", "(0)"}, and ""
// gives {""}.
std::vector<std::string> Sections(std::string_view code) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '\\' && i + 1 < code.size()) {
      out.back() += c;
      out.back() += code[++i];
      continue;
    }
    if (!quoted && c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

using ascii::EqualsIgnoringCase;
using ascii::Lower;

// ------------------------------------------------------------ dates

struct Civil {
  int y, m, d, hh, mm, ss;
  int wday;  // 0 = Sunday
};

// Adding 1 below serial 61 maps serial 1 to 1 January 1900 and the fictitious serial 60 to 1 March
// 1900, the same day as 61. The time of day is the fraction rounded to whole seconds. A fraction
// that rounds up to 86400 seconds carries into the next day at 00:00:00.
Civil FromSerial(double serial) {
  // Serials below 61 count from 31 December 1899 (the 1900 leap-year quirk).
  double days = serial < 61 ? serial + 1 : serial;
  double whole = std::floor(days);
  long long secs = std::llround((days - whole) * 86400.0);
  if (secs >= 86400) {
    whole += 1;
    secs -= 86400;
  }
  // From here the day count runs from 1 March of year 0, so each 400-year era has 146097 days and
  // every computed year starts in March; that is why January and February move to the following
  // year below.
  long long z = static_cast<long long>(whole) - 25569 + 719468;  // to 1970 epoch, shifted
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  const long long unixDays = static_cast<long long>(whole) - 25569;
  // C++ keeps the sign in %, so a day before 1970 gives a remainder from -6 to 0. Adding 11
  // (Thursday's 4 plus 7) keeps the sum non-negative: day 0 gives 4 and day -1 gives 3.
  int wday = static_cast<int>(((unixDays % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return Civil{int(y), int(m), int(d), int(secs / 3600), int(secs / 60 % 60), int(secs % 60), wday};
}

const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Pads single digits only, so 2024 stays "2024".
std::string Pad2(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

struct Token {
  char kind;  // 'y','m','d','h','s','a' (AM/PM), 'l' literal, 'M' minutes
  int count;
  std::string text;
};

// Scanning runs like this: quoted text and backslash escapes become literals, "_x" becomes one
// space, "*x" is dropped, and [h], [m] or [s] yield that letter with the bracket's length. Other
// bracket contents, such as colours, are skipped. A run of one letter, in any case, counts as one
// token, so "yyyy" gives {'y', 4}. A point followed by zeros gives an 'f' token counting those
// zeros.
std::vector<Token> DateTokens(std::string_view f, bool& twelveHour) {
  std::vector<Token> t;
  twelveHour = false;
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char lc = Lower(c);
    if (c == '"') {
      size_t j = f.find('"', i + 1);
      if (j == std::string_view::npos) j = f.size();
      t.push_back({'l', 0, std::string(f.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (c == '\\' && i + 1 < f.size()) {
      t.push_back({'l', 0, std::string(1, f[i + 1])});
      i += 2;
    } else if (c == '_' && i + 1 < f.size()) {
      t.push_back({'l', 0, " "});
      i += 2;
    } else if (c == '*' && i + 1 < f.size()) {
      i += 2;
    } else if (c == '[') {
      size_t j = f.find(']', i);
      if (j == std::string_view::npos) j = f.size();
      std::string_view in = f.substr(i + 1, j - i - 1);
      if (!in.empty() && (Lower(in[0]) == 'h' || Lower(in[0]) == 'm' || Lower(in[0]) == 's'))
        t.push_back({Lower(in[0]), int(in.size()), ""});
      i = j + 1;
    } else if (EqualsIgnoringCase(f.substr(i, 5), "am/pm")) {
      t.push_back({'a', 5, ""});
      twelveHour = true;
      i += 5;
    } else if (EqualsIgnoringCase(f.substr(i, 3), "a/p")) {
      t.push_back({'a', 3, ""});
      twelveHour = true;
      i += 3;
    } else if (lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's') {
      size_t j = i;
      while (j < f.size() && Lower(f[j]) == lc) ++j;
      t.push_back({lc, int(j - i), ""});
      i = j;
    } else if (c == '.' && i + 1 < f.size() && f[i + 1] == '0') {
      size_t j = i + 1;
      while (j < f.size() && f[j] == '0') ++j;
      t.push_back({'f', int(j - i - 1), ""});
      i = j;
    } else {
      t.push_back({'l', 0, std::string(1, c)});
      ++i;
    }
  }
  // "m" right after hours or right before seconds means minutes.
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind != 'm' || t[k].count > 2) continue;
    bool minutes = false;
    for (size_t p = k; p-- > 0;) {
      if (t[p].kind == 'l') continue;
      minutes = t[p].kind == 'h';
      break;
    }
    for (size_t n = k + 1; !minutes && n < t.size(); ++n) {
      if (t[n].kind == 'l') continue;
      minutes = t[n].kind == 's';
      break;
    }
    if (minutes) t[k].kind = 'M';
  }
  return t;
}

std::string FormatDate(double serial, std::string_view code) {
  bool twelve = false;
  // twelveHour is set by an AM/PM anywhere in the section, so it changes every hour token of that
  // section.
  const std::vector<Token> tokens = DateTokens(code, twelve);
  const Civil c = FromSerial(serial);
  std::string out;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case 'l': out += t.text; break;
      // "yy" keeps two digits (2024 gives "24"); "yyy" and longer print the full year.
      case 'y': out += t.count <= 2 ? Pad2(c.y % 100) : std::to_string(c.y); break;
      case 'm':
        // 1 gives "3", 2 gives "03", 3 gives "Mar", 5 gives "M", and 4 or 6 or more give "March".
        if (t.count == 1) out += std::to_string(c.m);
        else if (t.count == 2) out += Pad2(c.m);
        else if (t.count == 3) out += std::string(kMonths[c.m - 1]).substr(0, 3);
        else if (t.count == 5) out += kMonths[c.m - 1][0];
        else out += kMonths[c.m - 1];
        break;
      case 'd':
        if (t.count == 1) out += std::to_string(c.d);
        else if (t.count == 2) out += Pad2(c.d);
        else if (t.count == 3) out += std::string(kDays[c.wday]).substr(0, 3);
        else out += kDays[c.wday];
        break;
      case 'h': {
        int h = c.hh;
        // Hour 0 becomes 12 and hour 13 becomes 1.
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count == 1 ? std::to_string(h) : Pad2(h);
        break;
      }
      case 'M': out += t.count == 1 ? std::to_string(c.mm) : Pad2(c.mm); break;
      case 's': out += t.count == 1 ? std::to_string(c.ss) : Pad2(c.ss); break;
      case 'f': out += "." + std::string(size_t(t.count), '0'); break;
      case 'a':
        // The count tells the two markers apart: 5 came from "AM/PM", 3 from "a/p". Output is
        // upper case whatever the code's case.
        if (t.count == 5) out += c.hh < 12 ? "AM" : "PM";
        else out += c.hh < 12 ? "A" : "P";
        break;
    }
  }
  return out;
}

// ------------------------------------------------------------ numbers

std::string Group(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes before each digit that has a multiple of three digits left, so "1234567" gives
    // "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Literals before the first placeholder form the prefix; all later ones, even between digits, join
// the suffix. intZeros counts '0' before the point, decimals counts all placeholders after it, and
// decZeros is the position of the last '0' after it. For "#,##0.0#": intZeros 1, decimals 2,
// decZeros 1, grouping on.
std::string FormatSection(double v, const std::string& f, bool withSign) {
  std::string prefix, suffix;
  int intZeros = 0, decimals = 0, decZeros = 0, percents = 0;
  bool seenPlaceholder = false, seenPoint = false, grouping = false, scientific = false;
  bool textOnly = false;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    std::string lit;
    if (c == '"') {
      size_t j = f.find('"', i + 1);
      if (j == std::string::npos) j = f.size();
      lit = f.substr(i + 1, j - i - 1);
      i = j;
    } else if (c == '\\' && i + 1 < f.size()) {
      lit = std::string(1, f[++i]);
    } else if (c == '_' && i + 1 < f.size()) {
      lit = " ";
      ++i;
    } else if (c == '*' && i + 1 < f.size()) {
      ++i;
      continue;
    } else if (c == '[') {
      size_t j = f.find(']', i);
      i = j == std::string::npos ? f.size() : j;
      continue;
    } else if (c == '0' || c == '#' || c == '?') {
      seenPlaceholder = true;
      // Placeholders after E+ are ignored; the exponent's width comes from printf, which writes at
      // least two digits.
      if (scientific) continue;
      if (seenPoint) {
        ++decimals;
        if (c == '0') decZeros = decimals;
      } else if (c == '0') {
        ++intZeros;
      }
      continue;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    } else if (c == ',' && seenPlaceholder && !seenPoint) {
      grouping = true;
      continue;
    } else if ((c == 'E' || c == 'e') && seenPlaceholder && i + 1 < f.size() &&
               (f[i + 1] == '+' || f[i + 1] == '-')) {
      scientific = true;
      ++i;
      continue;
    } else if (c == '%') {
      ++percents;
      lit = "%";
    } else if (c == '@') {
      textOnly = true;
      continue;
    } else {
      lit = std::string(1, c);
    }
    (seenPlaceholder ? suffix : prefix) += lit;
  }
  if (!seenPlaceholder) {
    std::string trimmed;
    for (char c : f)
      if (c != ' ') trimmed += c;
    if (textOnly || trimmed.empty() || EqualsIgnoringCase(trimmed, "general"))
      return prefix + (withSign ? General(v) : General(std::fabs(v))) + suffix;
    // "\"none\"" shows "none" and no number at all.
    return prefix + suffix;  // a code of literals only
  }
  for (int p = 0; p < percents; ++p) v *= 100;
  const bool negative = v < 0;
  v = std::fabs(v);
  std::string body;
  if (scientific) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", decimals, v);
    body = buf;
    for (char& ch : body)
      if (ch == ',') ch = '.';  // whatever LC_NUMERIC says
  } else {
    std::string s = ToFixed(v, decimals);
    std::string ip = s, fp;
    if (size_t dot = s.find('.'); dot != std::string::npos) {
      ip = s.substr(0, dot);
      fp = s.substr(dot + 1);
    }
    while (int(fp.size()) > decZeros && !fp.empty() && fp.back() == '0') fp.pop_back();
    // "#.##" with 0.5 drops the integer zero and gives ".5"; with 3 the fraction empties, so no
    // point is written and the result is "3".
    if (ip == "0" && intZeros == 0) ip.clear();
    while (int(ip.size()) < intZeros) ip = "0" + ip;
    if (grouping) ip = Group(ip);
    body = ip;
    if (!fp.empty() || decZeros > 0) body += "." + fp;
    if (body.empty()) body = "0";
  }
  // A body made only of zeros and punctuation counts as zero, so -0.001 under "0.00" shows "0.00"
  // without a minus sign.
  const bool isZero = body.find_first_not_of("0.,E+-") == std::string::npos;
  return (withSign && negative && !isZero ? "-" : "") + prefix + body + suffix;
}

}  // namespace

// An unquoted y, m, d, h or s that is not escaped makes a code a date, as does a bracket that
// starts with h, m or s. The 'E' of scientific codes is not among these, so "0.00E+00" stays a
// number. A bracket without its closing ']' ends the scan as not a date.
bool IsDateFormat(std::string_view code) {
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') {
      size_t j = code.find(']', i);
      std::string_view in = code.substr(i + 1, j == std::string_view::npos ? 0 : j - i - 1);
      if (!in.empty() && (Lower(in[0]) == 'h' || Lower(in[0]) == 'm' || Lower(in[0]) == 's'))
        return true;
      if (j == std::string_view::npos) return false;
      i = j;
      continue;
    }
    const char lc = Lower(c);
    if (lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's') {
      // "General" holds an 'e' and an 'l', not these; guard the word anyway.
      if (EqualsIgnoringCase(code.substr(i, 7), "general")) {
        i += 6;
        continue;
      }
      return true;
    }
  }
  return false;
}

// Ids not listed return "", which the style table reads as General.
std::string BuiltinFormatCode(uint32_t id) {
  switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?" "?/?" "?";
    // The short date of the built-in id follows the program's own usage.
    case 14: return "dd.mm.yyyy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "dd.mm.yyyy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;(#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;(#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "";
  }
}

std::string FormatNumber(double value, std::string_view code) {
  if (code.empty() || EqualsIgnoringCase(code, "general")) return General(value);
  if (std::isnan(value) || std::isinf(value)) return General(value);
  if (IsDateFormat(code)) {
    // Dates before the epoch or beyond year 9999 cannot be shown.
    if (value < 0 || value >= 2958466) return General(value);
    // Only the first section is used for dates, whatever the value's sign.
    return FormatDate(value, Sections(code)[0]);
  }
  const std::vector<std::string> s = Sections(code);
  // Two sections: a negative value goes to the second section as its magnitude, without a sign.
  // "#,##0 ;(#,##0)" shows -1234 as "(1,234)". A third section takes exactly zero; every other
  // value uses the first section with its sign.
  if (value < 0 && s.size() >= 2) return FormatSection(-value, s[1], false);
  if (value == 0 && s.size() >= 3) return FormatSection(value, s[2], true);
  return FormatSection(value, s[0], true);
}

}  // namespace spreadsheet
