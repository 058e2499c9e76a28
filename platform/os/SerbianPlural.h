#pragma once
// The form of a Serbian noun after a number: "1 bajt", "2 bajta", "5 bajtova".
#include <cstdint>
#include <string_view>

namespace os {

// `one` after a count ending in 1 (not 11), `few` after one ending in 2 to 4
// (not 12 to 14), `many` after every other count, 0 included.
std::string_view SerbianPlural(int64_t n, std::string_view one, std::string_view few, std::string_view many);

}  // namespace os
