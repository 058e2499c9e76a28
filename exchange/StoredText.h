#pragma once
// Small text helpers of the exchange modules: the lines of the stored
// three-line texts (payer, recipient, purpose), trimming, case-blind compare.
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Split at CR LF, LF or CR; a final line break adds no empty line; padded
// with empty lines to at least three.
std::vector<std::string> SplitStoredLines(std::string_view text);

// Without leading and trailing bytes of code 32 or below.
std::string_view TrimControls(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace exchange
