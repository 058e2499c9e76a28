#include "SelectedIds.h"

namespace registers {

// Example: {3, 10} gives "3,10"; an empty span gives an empty text.
std::string SelectedIdsText(std::span<const int64_t> ids) {
  std::string text;
  text.reserve(ids.size() * 8);
  for (const int64_t id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  return text;
}

}  // namespace registers
