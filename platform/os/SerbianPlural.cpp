#include "os/SerbianPlural.h"

namespace os {

std::string_view SerbianPlural(int64_t n, std::string_view one, std::string_view few, std::string_view many) {
  // The last two digits decide; a minus sign does not change the form.
  const int64_t lastTwo = n < 0 ? -(n % 100) : n % 100;
  const int64_t last = lastTwo % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return many;
  if (last == 1) return one;
  if (last >= 2 && last <= 4) return few;
  return many;
}

}  // namespace os
