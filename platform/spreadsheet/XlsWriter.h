#pragma once
// Our Excel 97-2003 (.xls, BIFF8) writer: one worksheet, text cells through
// the shared string table (UTF-16), number cells, general or right
// alignment, in a compound file of 512-byte sectors.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

class XlsWriter {
 public:
  static constexpr uint32_t kMaxRows = 65536;  // rows of a BIFF8 worksheet
  static constexpr uint32_t kMaxColumns = 256;
  static constexpr size_t kMaxTextChars = 32767;  // UTF-16 units of one cell

  enum class Align : uint8_t { General, Right };

  // Sheet names are 1 to 31 characters without : \ / ? * [ ].
  explicit XlsWriter(std::string sheetName);

  // Throw ESpreadsheet beyond the sheet's rows and columns or the text limit.
  void WriteText(uint32_t row, uint32_t col, std::string_view utf8, Align align = Align::General);
  void WriteNumber(uint32_t row, uint32_t col, double value, Align align = Align::General);

  // The whole file.
  std::string Build() const;
  // Writes beside the target and moves it over an existing file in one step.
  void SaveToFile(const std::string& fileName) const;

 private:
  struct Cell {
    uint32_t row;
    uint16_t col;
    bool isText;
    Align align;
    uint32_t sst;  // text cells
    double number;
  };
  void CheckPosition(uint32_t row, uint32_t col) const;
  uint32_t Intern(std::u16string text);

  std::string sheetName_;
  std::vector<Cell> cells_;
  std::deque<std::u16string> strings_;  // stable, so that index_ can view them
  std::unordered_map<std::u16string_view, uint32_t> index_;  // text -> strings_
};

// UTF-8 to UTF-16; invalid bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace spreadsheet
