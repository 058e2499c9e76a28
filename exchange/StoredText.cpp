/*
 * Wraps the ASCII text helpers and splits stored multi-line texts, taking CR LF, LF or CR each as
 * one break.
 */
#include "StoredText.h"
#include "os/AsciiText.h"

namespace exchange {

std::vector<std::string> SplitStoredLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // A CR directly followed by LF is consumed as one break, so "a\r\nb" gives two lines, not
    // three.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  while (lines.size() < 3) lines.emplace_back();
  return lines;
}

std::string_view TrimControls(std::string_view s) { return ascii::Trim(s); }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return ascii::EqualsIgnoringCase(a, b);
}

}  // namespace exchange
