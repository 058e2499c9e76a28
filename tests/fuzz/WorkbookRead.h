#pragma once
// Opens a workbook through the public interface and reads every cell of every
// sheet, as the import does; a refusal of the file is a normal outcome.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "spreadsheet/Workbook.h"

namespace fuzz {

inline void ReadWholeWorkbook(const char* suffix, const uint8_t* data, size_t size) {
  const std::string& path = WriteInput(suffix, data, size);
  spreadsheet::ReadOptions options;
  // Limits of the order import; a file within them must read in bounded work.
  options.maxColumns = 19;
  options.rowLimit = 100000;
  try {
    auto wb = spreadsheet::Workbook::Open(path, options);
    for (size_t s = 0; s < wb->SheetCount(); ++s) {
      (void)wb->SheetName(s);
      const spreadsheet::Worksheet ws = wb->ReadSheet(s);
      size_t bytes = 0;
      for (const auto& cell : ws.cells_) {
        const auto row = static_cast<uint32_t>(cell.key >> 16);
        const auto col = static_cast<uint32_t>(cell.key & 0xFFFF);
        bytes += ws.DisplayText(row, col).size();
        if (ws.IsNumber(row, col)) bytes += ws.NumberValue(row, col) > 0;
      }
      (void)ws.LastUsedRow();
      (void)bytes;
    }
  } catch (const spreadsheet::ESpreadsheet&) {
  }
}

}  // namespace fuzz
