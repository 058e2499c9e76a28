#pragma once
// The system's printers, in the order the print system lists them (CUPS
// destinations). Positions in this list are what the options store.
#include <string>
#include <vector>

namespace printer {

std::vector<std::string> InstalledPrinters();

}  // namespace printer
