/*
 * Answers cell queries by a binary search over cells_, which must be sorted ascending by key
 * before any lookup. Finish establishes that order after loading and merges duplicate positions,
 * and NoteUsed tracks the highest used row. Open looks at the first eight bytes to pick the
 * reader: the compound-file signature for .xls, or a zip local header "PK\3\4" for .xlsx. The
 * extension only chooses the error message.
 */
#include "spreadsheet/Workbook.h"

#include <algorithm>
#include <cstdio>

#include "os/Files.h"
#include "spreadsheet/Readers.h"

namespace spreadsheet {

const Worksheet::Cell* Worksheet::Find(uint32_t row, uint32_t col) const {
  const uint64_t k = Key(row, col);
  auto it = std::lower_bound(cells_.begin(), cells_.end(), k,
                             [](const Cell& c, uint64_t key) { return c.key < key; });
  return it != cells_.end() && it->key == k ? &*it : nullptr;
}

bool Worksheet::IsNumber(uint32_t row, uint32_t col) const {
  const Cell* c = Find(row, col);
  return c && c->kind == CellKind::Number;
}

double Worksheet::NumberValue(uint32_t row, uint32_t col) const {
  const Cell* c = Find(row, col);
  // Text, errors and missing cells read as 0.0; a DateTime gives its serial.
  return c && (c->kind == CellKind::Number || c->kind == CellKind::DateTime) ? c->number : 0.0;
}

std::string Worksheet::DisplayText(uint32_t row, uint32_t col) const {
  const Cell* c = Find(row, col);
  if (!c) return {};
  switch (c->kind) {
    case CellKind::Text:
    // index means a different thing by kind: an entry of strings_ for text and errors, an entry of
    // formats_ for numbers and dates.
    case CellKind::Error: return std::string(strings_[c->index]);
    case CellKind::Boolean: return c->number != 0 ? "TRUE" : "FALSE";
    case CellKind::Number:
    case CellKind::DateTime: return FormatNumber(c->number, formats_[c->index]);
  }
  return {};
}

void Worksheet::NoteUsed(uint32_t row) {
  // The first call always takes its row, even row 0, since anyUsed_ is still false.
  if (!anyUsed_ || row > lastUsedRow_) lastUsedRow_ = row;
  anyUsed_ = true;
}

void Worksheet::Finish() {
  // Files list their cells in order as a rule; then there is nothing to do.
  bool ordered = true;
  // The test is strict, so a repeated position also counts as out of order and goes through the
  // merge below.
  for (size_t i = 1; i < cells_.size() && ordered; ++i) ordered = cells_[i - 1].key < cells_[i].key;
  if (ordered) return;
  // A later cell of the same position wins, as in the file's own order.
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const Cell& a, const Cell& b) { return a.key < b.key; });
  std::vector<Cell> out;
  out.reserve(cells_.size());
  for (const Cell& c : cells_) {
    // stable_sort keeps equal keys in file order, so the last cell read for a position replaces
    // the earlier ones.
    if (!out.empty() && out.back().key == c.key) out.back() = c;
    else out.push_back(c);
  }
  cells_.swap(out);
  cells_.shrink_to_fit();
}

namespace {

std::string LowerExtension(const std::string& fileName) {
  const std::string name = os::ExtractFileName(fileName);
  const size_t dot = name.rfind('.');
  // Takes the text from the last dot on, dot included, in ASCII lower case: "Data.XLSX" gives
  // ".xlsx", a name without a dot gives "".
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return ext;
}

}  // namespace

std::unique_ptr<Workbook> Workbook::Open(const std::string& fileName, const ReadOptions& options) {
  if (!os::FileExists(fileName)) throw ESpreadsheet("Excel fajl ne postoji: " + fileName);
  unsigned char magic[8] = {};
  size_t got = 0;
  if (FILE* f = std::fopen(fileName.c_str(), "rbe")) {
    got = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
  } else {
    throw ESpreadsheet("Excel fajl nije moguće otvoriti: " + fileName);
  }
  static const unsigned char kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // A file shorter than eight bytes has got below 8 and can match neither signature in full.
  if (got == 8 && std::equal(magic, magic + 8, kOle)) return OpenXls(fileName, options);
  if (got >= 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4)
    return OpenXlsx(fileName, options);
  const std::string ext = LowerExtension(fileName);
  if (ext == ".xls" || ext == ".xlsx")
    throw ESpreadsheet("Fajl nije ispravna Excel radna sveska (" + ext + "): " + fileName);
  throw ESpreadsheet("Fajl nije Excel radna sveska (.xls ili .xlsx): " + fileName);
}

}  // namespace spreadsheet
