#pragma once
// Shared pieces of the workbook reader tests.
#include <functional>
#include <string>

#include "spreadsheet/Workbook.h"

namespace spreadsheet_test {

inline std::string Data(const std::string& name) { return std::string(SPREADSHEET_DATA_DIR) + "/" + name; }

// The message of the spreadsheet error f throws.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const spreadsheet::ESpreadsheet& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace spreadsheet_test
