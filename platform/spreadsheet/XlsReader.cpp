// .xls (BIFF5/BIFF8) through FreeXL. FreeXL shows no number formats: numbers
// read as General, and its date cells come back as dates.
#include <freexl.h>

#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "os/Files.h"
#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/Readers.h"

namespace spreadsheet {

namespace {

// BIFF files are at most 65536 x 256 cells; a file this large is no workbook
// a user exports for an import.
constexpr long long kMaxXlsBytes = 256ll << 20;

long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// FreeXL's "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a serial.
double SerialFromText(const char* text, unsigned char type) {
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  if (type == FREEXL_CELL_DATE) std::sscanf(text, "%d-%d-%d", &y, &mo, &d);
  else if (type == FREEXL_CELL_DATETIME)
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  else std::sscanf(text, "%d:%d:%d", &h, &mi, &s);
  double serial = type == FREEXL_CELL_TIME ? 0 : double(DaysFromCivil(y, mo, d) + 25569);
  if (type != FREEXL_CELL_TIME && serial < 61) serial -= 1;
  return serial + (h * 3600 + mi * 60 + s) / 86400.0;
}

class XlsWorkbook : public Workbook {
 public:
  XlsWorkbook(const void* h, const ReadOptions& o, std::string tempCopy)
      : h_(h), options_(o), tempCopy_(std::move(tempCopy)) {
    unsigned int n = 0;
    if (freexl_get_info(h_, FREEXL_BIFF_SHEET_COUNT, &n) == FREEXL_OK) count_ = n;
  }
  ~XlsWorkbook() override {
    freexl_close(h_);
    if (!tempCopy_.empty()) os::DeleteFile(tempCopy_);
  }

  size_t SheetCount() const override { return count_; }
  std::string SheetName(size_t index) const override {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(h_, static_cast<unsigned short>(index), &name) != FREEXL_OK ||
        !name)
      return {};
    return name;
  }

  Worksheet ReadSheet(size_t index) override {
    Worksheet ws;
    ws.name_ = SheetName(index);
    ws.formats_ = {"General", "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss", "hh:mm:ss"};
    if (index >= count_ ||
        freexl_select_active_worksheet(h_, static_cast<unsigned short>(index)) != FREEXL_OK)
      throw ESpreadsheet(kCorruptMessage);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(h_, &rows, &cols) != FREEXL_OK)
      throw ESpreadsheet(kCorruptMessage);
    std::unordered_map<const char*, uint32_t> sst;
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(h_, r, c, &v) != FREEXL_OK) throw ESpreadsheet(kCorruptMessage);
        if (v.type == FREEXL_CELL_NULL) continue;
        if ((v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT) &&
            (!v.value.text_value || !*v.value.text_value))
          continue;  // an empty text shows nothing and holds nothing
        if (r > options_.rowLimit) {
          ws.NoteUsed(r);
          ws.Finish();
          return ws;
        }
        ws.NoteUsed(r);
        if (c >= options_.maxColumns) continue;
        if (ws.cells_.size() >= options_.maxCells) throw ESpreadsheet(kTooLargeMessage);
        Worksheet::Cell cell{Worksheet::Key(r, c), 0.0, 0, CellKind::Number};
        switch (v.type) {
          case FREEXL_CELL_INT: cell.number = v.value.int_value; break;
          case FREEXL_CELL_DOUBLE: cell.number = v.value.double_value; break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: {
            cell.kind = CellKind::Text;
            const char* t = v.value.text_value;
            auto it = v.type == FREEXL_CELL_SST_TEXT ? sst.find(t) : sst.end();
            if (it != sst.end()) {
              cell.index = it->second;
            } else {
              cell.index = ws.strings_.Add(t);
              if (v.type == FREEXL_CELL_SST_TEXT) sst.emplace(t, cell.index);
            }
            break;
          }
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            cell.kind = CellKind::DateTime;
            cell.number = SerialFromText(v.value.text_value, v.type);
            cell.index = v.type == FREEXL_CELL_DATE ? 1 : v.type == FREEXL_CELL_DATETIME ? 2 : 3;
            break;
          default: continue;
        }
        ws.cells_.push_back(cell);
      }
    }
    ws.Finish();
    return ws;
  }

 private:
  const void* h_;
  ReadOptions options_;
  std::string tempCopy_;  // the regular-sector copy FreeXL reads, if any
  size_t count_ = 0;
};

}  // namespace

std::unique_ptr<Workbook> OpenXls(const std::string& fileName, const ReadOptions& options) {
  FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) throw ESpreadsheet("Excel fajl nije moguće otvoriti: " + fileName);
  std::fseek(f, 0, SEEK_END);
  const long long size = std::ftell(f);
  std::fclose(f);
  if (size > kMaxXlsBytes) throw ESpreadsheet(kTooLargeMessage);
  const void* h = nullptr;
  int rc = freexl_open(fileName.c_str(), &h);
  std::string tempCopy;
  if (rc == FREEXL_INVALID_MINI_STREAM || rc == FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY) {
    // A small workbook kept in the mini stream: FreeXL gets a copy in
    // regular sectors.
    if (h) freexl_close(h);
    h = nullptr;
    std::u16string name;
    const std::string stream = ReadWorkbookStream(os::ReadFile(fileName), name);
    tempCopy = (std::filesystem::temp_directory_path() /
                ("duvadiz-xls-" + os::NewGuidFirstGroup() + ".xls")).string();
    try {
      os::WriteFile(tempCopy, CompoundFile(stream, name));
    } catch (const std::runtime_error&) {
      os::DeleteFile(tempCopy);
      throw ESpreadsheet("Privremenu kopiju Excel fajla nije moguće napraviti.");
    }
    rc = freexl_open(tempCopy.c_str(), &h);
  }
  if (rc != FREEXL_OK) {
    if (!tempCopy.empty()) os::DeleteFile(tempCopy);
    if (h) freexl_close(h);
    if (rc == FREEXL_INSUFFICIENT_MEMORY) throw ESpreadsheet(kTooLargeMessage);
    throw ESpreadsheet(kCorruptMessage);
  }
  unsigned int protection = 0;
  if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
      protection == FREEXL_BIFF_OBFUSCATED) {
    freexl_close(h);
    if (!tempCopy.empty()) os::DeleteFile(tempCopy);
    throw ESpreadsheet("Excel fajl je zaštićen lozinkom; sačuvajte ga bez lozinke.");
  }
  return std::make_unique<XlsWorkbook>(h, options, std::move(tempCopy));
}

}  // namespace spreadsheet
