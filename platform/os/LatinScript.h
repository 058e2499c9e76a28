#pragma once
// Serbian written in Latin script: the system gives some of its texts in
// Cyrillic (file types, data sizes) even under the Latin Serbian locale.
#include <string>
#include <string_view>

namespace os {

// The UTF-8 text with every letter of the Serbian Cyrillic alphabet in its
// Latin form (ђ đ, љ lj, џ dž, ...); the two-letter capitals are Lj, Nj, Dž,
// or LJ, NJ, DŽ before another capital. Everything else is left as it is.
std::string LatinScript(std::string_view utf8);

// Whether the UTF-8 text holds any Cyrillic letter (U+0400 to U+04FF).
bool HasCyrillic(std::string_view utf8);

}  // namespace os
