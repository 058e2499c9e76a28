/*
 * Asks CUPS for its destinations and returns each one's name, skipping instances, in the order
 * CUPS gives them.
 */
#include "printer/Printers.h"

#include <cups/cups.h>

namespace printer {

std::vector<std::string> InstalledPrinters() {
  std::vector<std::string> names;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < n; ++i) {
    if (dests[i].instance) continue;  // instances are options of one printer
    names.emplace_back(dests[i].name);
  }
  cupsFreeDests(n, dests);
  return names;
}

}  // namespace printer
