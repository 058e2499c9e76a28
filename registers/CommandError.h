#pragma once
// A register command that failed as a whole: its message is what the user
// reads after the command's own first line (the culprit, and a failed undo).
#include <stdexcept>
#include <string>

namespace registers {

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace registers
