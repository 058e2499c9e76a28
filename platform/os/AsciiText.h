#pragma once
// Small text rules shared by the whole program: trimming in the Pascal sense
// (every character below code 33 at both ends), ASCII-only letter case,
// control characters and the lines of a stored text.
#include <string>
#include <string_view>
#include <vector>

namespace ascii {

inline std::string_view Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) < 33) ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) < 33) --b;
  return s.substr(a, b - a);
}

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ToUpper(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}
inline std::string ToLower(std::string s) {
  for (char& c : s) c = Lower(c);
  return s;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Byte by byte with a to z taken as A to Z; when one text begins the other,
// the shorter comes first. Negative, zero or positive.
inline int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Upper(a[i]));
    const auto y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A control character: below 32, and DEL (127).
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7F'; }

// Every control character as a space, one byte for one, so that a text the
// user pasted can never act as a printer command or break a line, record or
// field of what it is written into, and keeps its width.
inline std::string ControlsToSpaces(std::string s) {
  for (char& c : s)
    if (IsControl(c)) c = ' ';
  return s;
}

// The lines of a text whose lines end at CR LF, LF or CR; a final line break
// opens no further line. Views into text.
inline std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

}  // namespace ascii
