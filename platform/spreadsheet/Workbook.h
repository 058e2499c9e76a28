#pragma once
// Reading workbooks: the first worksheets of .xls (BIFF5/BIFF8, our own
// reader) and .xlsx (minizip + pugixml) files, as cells with their display
// texts. The format is chosen by the file's content; the extension only
// decides how an unknown file is reported.
//
// Work is bounded: zip entries, XML parts and the number of cells kept are
// limited, and hostile files fail with ESpreadsheet instead of eating memory.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

// Every failure of the spreadsheet layer; the message is the user's text.
class ESpreadsheet : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class CellKind : uint8_t { Number, Text, Boolean, Error, DateTime };

struct ReadOptions {
  // Cells at or right of this column index are not kept (they still count
  // for the last used row).
  uint32_t maxColumns = 16384;
  // Reading stops at the first used row whose index is above this; the
  // sheet's last used row then reports that index.
  uint32_t rowLimit = UINT32_MAX;
  // Largest uncompressed size of one part of an .xlsx package.
  uint64_t maxPartBytes = 512ull << 20;
  // Largest number of cells (and of shared strings) kept.
  uint64_t maxCells = 5'000'000;
};

// Texts of a sheet back to back in one buffer: a few bytes per text instead
// of a string object and an allocation each.
class TextPool {
 public:
  uint32_t Add(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
    return static_cast<uint32_t>(ends_.size() - 1);
  }
  std::string_view operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  size_t size() const { return ends_.size(); }
  size_t bytes() const { return bytes_.size(); }

 private:
  std::string bytes_;
  std::vector<uint64_t> ends_;
};

class Worksheet {
 public:
  const std::string& Name() const { return name_; }
  // 0-based index of the last row holding a value; 0 for an empty sheet.
  uint32_t LastUsedRow() const { return lastUsedRow_; }
  bool Empty() const { return !anyUsed_; }

  bool HasCell(uint32_t row, uint32_t col) const { return Find(row, col) != nullptr; }
  // A number cell: not text, date, Boolean or error.
  bool IsNumber(uint32_t row, uint32_t col) const;
  double NumberValue(uint32_t row, uint32_t col) const;  // 0 unless a number or date
  // The text as a spreadsheet shows it; number and date cells formatted by
  // their number format; "" for a missing cell.
  std::string DisplayText(uint32_t row, uint32_t col) const;
  size_t CellCount() const { return cells_.size(); }

  // Filled by the readers.
  struct Cell {
    uint64_t key;    // row << 16 | column
    double number;   // Number, Boolean (0/1), DateTime (serial, 1900 system)
    uint32_t index;  // Text/Error: string; Number/DateTime: format
    CellKind kind;
  };
  std::string name_;
  std::vector<Cell> cells_;            // sorted by key once loaded
  TextPool strings_;                   // texts of Text and Error cells
  std::vector<std::string> formats_;   // number format codes; 0 is General
  uint32_t lastUsedRow_ = 0;
  bool anyUsed_ = false;

  static uint64_t Key(uint32_t row, uint32_t col) { return (uint64_t(row) << 16) | col; }
  const Cell* Find(uint32_t row, uint32_t col) const;
  void NoteUsed(uint32_t row);
  void Finish();  // sorts, keeps the last of duplicate cells
};

class Workbook {
 public:
  // Opens the file; throws ESpreadsheet when it is missing or no readable
  // workbook.
  static std::unique_ptr<Workbook> Open(const std::string& fileName,
                                        const ReadOptions& options = {});
  virtual ~Workbook() = default;
  virtual size_t SheetCount() const = 0;
  virtual std::string SheetName(size_t index) const = 0;
  // Reads the worksheet at index (from 0).
  virtual Worksheet ReadSheet(size_t index) = 0;
};

// Display text of a number under an Excel number format code ("General",
// "0.00", "#,##0", "dd.mm.yyyy", ...); invariant separators ("," groups,
// "." decimals), independent of the machine's locale.
std::string FormatNumber(double value, std::string_view formatCode);
// True when the format code shows a date or time.
bool IsDateFormat(std::string_view formatCode);
// Code of a built-in number format id of the .xlsx/.xls formats ("" unknown).
std::string BuiltinFormatCode(uint32_t id);

}  // namespace spreadsheet
