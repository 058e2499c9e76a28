// .xls workbooks: the BIFF8 (Excel 97-2003) and BIFF5 (Excel 5/95) records
// of the workbook stream, read out of the compound file.
//
// A hostile file costs bounded work: every record lies inside the stream and
// every field inside its record, the counts a file states are believed only
// as far as its data goes, and what is kept is capped like the .xlsx reader's.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/Readers.h"
#include "spreadsheet/Unicode.h"

namespace spreadsheet {

namespace {

// BIFF files are at most 65536 x 256 cells; a file this large is no workbook
// a user exports for an import.
constexpr long long kMaxXlsBytes = 256ll << 20;

[[noreturn]] void Corrupt() { throw ESpreadsheet(kCorruptMessage); }
[[noreturn]] void TooLarge() { throw ESpreadsheet(kTooLargeMessage); }

struct StopReading {};

namespace rec {
constexpr uint16_t kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022, kFilePass = 0x002F,
                   kContinue = 0x003C, kCodePage = 0x0042, kBoundSheet = 0x0085,
                   kMulRk = 0x00BD, kRString = 0x00D6, kXf = 0x00E0, kSst = 0x00FC,
                   kLabelSst = 0x00FD, kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205,
                   kString = 0x0207, kRk = 0x027E, kFormat = 0x041E, kBof = 0x0809;
}  // namespace rec

// Fields of one record body, each read checked against the body's end.
class Fields {
 public:
  explicit Fields(std::string_view b) : b_(b) {}
  size_t Left() const { return b_.size() - at_; }
  std::string_view Take(size_t n) {
    if (Left() < n) Corrupt();
    const std::string_view v = b_.substr(at_, n);
    at_ += n;
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
  uint16_t U16() {
    const std::string_view v = Take(2);
    return static_cast<uint16_t>(uint8_t(v[0]) | (uint8_t(v[1]) << 8));
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (uint32_t(U16()) << 16);
  }
  double F64() {
    const std::string_view v = Take(8);
    double d;
    std::memcpy(&d, v.data(), 8);
    return d;
  }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

struct Record {
  uint16_t type = 0;
  std::string_view body;
  size_t pos = 0;  // of the record's header in the stream
};

// The records of the workbook stream from a position on.
class Records {
 public:
  Records(std::string_view s, size_t pos) : s_(s), pos_(pos) {
    if (pos_ > s_.size()) Corrupt();
  }
  // False at the stream's end; a record cut by the end is corrupt.
  bool Next(Record& r) {
    if (pos_ == s_.size()) return false;
    if (s_.size() - pos_ < 4) Corrupt();
    const uint16_t type = Le16(pos_);
    const uint16_t len = Le16(pos_ + 2);
    if (s_.size() - pos_ - 4 < len) Corrupt();
    r = Record{type, s_.substr(pos_ + 4, len), pos_};
    pos_ += 4 + size_t(len);
    return true;
  }
  // Takes the next record when it is a CONTINUE.
  bool NextContinue(std::string_view& body) {
    if (s_.size() - pos_ < 4 || Le16(pos_) != rec::kContinue) return false;
    Record r;
    Next(r);
    body = r.body;
    return true;
  }

 private:
  uint16_t Le16(size_t at) const {
    return static_cast<uint16_t>(uint8_t(s_[at]) | (uint8_t(s_[at + 1]) << 8));
  }
  std::string_view s_;
  size_t pos_;
};

// A record's body and the CONTINUE records after it, read as one run of
// bytes. A character array cut at a record boundary goes on in the next
// record after a fresh flags byte (8-bit or 16-bit characters).
class Continued {
 public:
  Continued(std::string_view first, Records& records) : seg_(first), records_(records) {}

  bool AtEnd() {
    while (at_ == seg_.size()) {
      if (!NextSegment()) return true;
    }
    return false;
  }
  uint8_t U8() {
    if (AtEnd()) Corrupt();
    return static_cast<uint8_t>(seg_[at_++]);
  }
  uint16_t U16() {
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (uint32_t(U16()) << 16);
  }
  void Skip(uint64_t n) {
    while (n > 0) {
      if (AtEnd()) Corrupt();
      const size_t take = size_t(std::min<uint64_t>(n, seg_.size() - at_));
      at_ += take;
      n -= take;
    }
  }
  // count characters into out, 16-bit when high.
  //
  // Some writers (gnumeric's STRING records) cut the bytes where they fall,
  // even inside a character, and go on without a flags byte: a character
  // cut in half, or a first byte that is no flags byte (0 or 1), marks such
  // a string, whose later boundaries are then read the same way.
  void Chars(size_t count, bool high, std::u16string& out) {
    bool raw = false;
    while (count > 0) {
      if (at_ == seg_.size()) {
        if (!NextSegment() || seg_.empty()) Corrupt();
        const uint8_t flags = static_cast<uint8_t>(seg_[0]);
        if (!raw && (flags & 0xFE) == 0) {
          high = flags != 0;
          at_ = 1;
        } else {
          raw = true;
        }
        continue;
      }
      const size_t unit = high ? 2 : 1;
      const size_t avail = (seg_.size() - at_) / unit;
      if (avail == 0) {  // one byte of a 16-bit character left in this record
        const uint8_t low = static_cast<uint8_t>(seg_[at_]);
        if (!NextSegment() || seg_.empty()) Corrupt();
        out.push_back(char16_t(low | (static_cast<uint8_t>(seg_[0]) << 8)));
        at_ = 1;
        --count;
        raw = true;
        continue;
      }
      const size_t take = std::min(avail, count);
      const auto* p = reinterpret_cast<const unsigned char*>(seg_.data() + at_);
      if (high) {
        for (size_t i = 0; i < take; ++i) out.push_back(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
      } else {
        for (size_t i = 0; i < take; ++i) out.push_back(char16_t(p[i]));
      }
      at_ += take * unit;
      count -= take;
    }
  }

 private:
  bool NextSegment() {
    std::string_view next;
    if (!records_.NextContinue(next)) return false;
    seg_ = next;
    at_ = 0;
    return true;
  }
  std::string_view seg_;
  size_t at_ = 0;
  Records& records_;
};

double Rk(uint32_t rk) {
  double v;
  if (rk & 2) {
    v = double(static_cast<int32_t>(rk) >> 2);
  } else {
    const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return rk & 1 ? v / 100 : v;
}

const char* ErrorText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2B: return "#GETTING_DATA";
    default: return "#N/A";
  }
}

struct SheetRef {
  std::string name;
  uint32_t pos;  // of its BOF in the stream
};

class XlsWorkbook : public Workbook {
 public:
  XlsWorkbook(std::string stream, const ReadOptions& o) : stream_(std::move(stream)), options_(o) {
    ReadGlobals();
  }

  size_t SheetCount() const override { return sheets_.size(); }
  std::string SheetName(size_t i) const override { return i < sheets_.size() ? sheets_[i].name : ""; }

  Worksheet ReadSheet(size_t index) override {
    if (index >= sheets_.size()) Corrupt();
    Worksheet ws;
    ws.name_ = sheets_[index].name;
    LoadSst(ws.strings_);
    sstCount_ = ws.strings_.size();
    LoadFormats(ws.formats_);
    try {
      ReadCells(ws, sheets_[index].pos);
    } catch (const StopReading&) {
    }
    ws.Finish();
    return ws;
  }

 private:
  // ------------------------------------------------------------ texts

  // 8-bit characters: Latin-1 in BIFF8 (compressed UTF-16), the workbook's
  // code page in BIFF5.
  void AppendBytes(std::string& out, std::string_view bytes) const {
    if (biff8_) {
      for (char ch : bytes) AppendUtf8(out, static_cast<unsigned char>(ch));
      return;
    }
    if (!AppendCodePage(out, codePage_, bytes))
      throw ESpreadsheet("Excel fajl je zapisan u kodnoj strani " + std::to_string(codePage_) +
                         ", koja nije podržana; sačuvajte ga kao Excel 97-2003 (.xls) ili .xlsx.");
  }

  // A BIFF8 string: flags, optional rich-text and extended-data sizes, the
  // characters, then the skipped runs and data.
  void UnicodeString(Continued& c, size_t count, std::string& out) {
    const uint8_t flags = c.U8();
    const uint16_t runs = flags & 0x08 ? c.U16() : 0;
    const uint32_t ext = flags & 0x04 ? c.U32() : 0;
    units_.clear();
    c.Chars(count, (flags & 0x01) != 0, units_);
    c.Skip(uint64_t(runs) * 4);
    c.Skip(ext);
    AppendUtf16(out, units_.data(), units_.size());
  }

  // The text of LABEL, RSTRING and STRING: 16-bit length, then BIFF8
  // characters or BIFF5 bytes.
  std::string CellText(Records& records, std::string_view body) {
    std::string out;
    Continued c(body, records);
    const uint16_t count = c.U16();
    if (biff8_) {
      UnicodeString(c, count, out);
    } else {
      std::string bytes;
      for (uint16_t i = 0; i < count; ++i) bytes += static_cast<char>(c.U8());
      AppendBytes(out, bytes);
    }
    return out;
  }

  // Names and format codes: BIFF8 with a 16-bit (or 8-bit) count and flags,
  // BIFF5 with an 8-bit count and bytes.
  std::string ShortText(Fields& f, bool wideCount) {
    std::string out;
    const size_t count = wideCount ? f.U16() : f.U8();
    if (biff8_) {
      const uint8_t flags = f.U8();
      if (flags & 0x01) {
        const std::string_view raw = f.Take(count * 2);
        std::u16string u(count, u'\0');
        for (size_t i = 0; i < count; ++i)
          u[i] = char16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
        AppendUtf16(out, u.data(), u.size());
      } else {
        AppendBytes(out, f.Take(count));
      }
    } else {
      AppendBytes(out, f.Take(count));
    }
    return out;
  }

  // ------------------------------------------------------------ globals

  void ReadGlobals() {
    Records records(stream_, 0);
    Record r;
    if (!records.Next(r) || r.type != rec::kBof) Corrupt();
    Fields bof(r.body);
    const uint16_t version = bof.U16();
    if (version == 0x0600) biff8_ = true;
    else if (version != 0x0500) Corrupt();  // BIFF2 to BIFF4 workbooks are no longer made
    if (bof.U16() != 0x0005) Corrupt();
    bool sawSheet = false;
    for (;;) {
      if (!records.Next(r)) Corrupt();  // the globals end without EOF
      Fields f(r.body);
      switch (r.type) {
        case rec::kEof:
          if (!sawSheet) Corrupt();
          for (const SheetRef& s : sheets_) CheckSheetStart(s.pos);
          return;
        case rec::kFilePass:
          throw ESpreadsheet("Excel fajl je zaštićen lozinkom; sačuvajte ga bez lozinke.");
        case rec::kBof: Corrupt();
        case rec::kCodePage: codePage_ = f.U16(); break;
        case rec::kDateMode: date1904_ = f.U16() == 1; break;
        case rec::kFormat: {
          const uint16_t id = f.U16();
          customFormats_[id] = ShortText(f, biff8_);
          break;
        }
        case rec::kXf:
          if (xfFormats_.size() < 65536) {
            f.U16();  // font
            xfFormats_.push_back(f.U16());
          }
          break;
        case rec::kBoundSheet: {
          sawSheet = true;
          const uint32_t pos = f.U32();
          f.U8();  // visibility: hidden worksheets are read as well
          const uint8_t kind = f.U8();
          std::string name = ShortText(f, false);
          if (kind == 0) sheets_.push_back({std::move(name), pos});
          break;
        }
        case rec::kSst:
          if (sstPos_ == SIZE_MAX) sstPos_ = r.pos;
          break;
        default: break;
      }
    }
  }

  void CheckSheetStart(uint32_t pos) const {
    Records records(stream_, pos);
    Record r;
    if (!records.Next(r) || r.type != rec::kBof) Corrupt();
    Fields f(r.body);
    f.U16();
    if (f.U16() != 0x0010) Corrupt();
  }

  void LoadSst(TextPool& out) {
    if (sstPos_ == SIZE_MAX) return;
    Records records(stream_, sstPos_);
    Record r;
    records.Next(r);
    Continued c(r.body, records);
    c.U32();  // references
    const uint32_t unique = c.U32();
    std::string text;
    // The stated count is only an upper bound: reading stops where the data does.
    for (uint32_t i = 0; i < unique && !c.AtEnd(); ++i) {
      const uint16_t count = c.U16();
      text.clear();
      UnicodeString(c, count, text);
      if (out.size() >= options_.maxCells || out.bytes() + text.size() > options_.maxPartBytes)
        TooLarge();
      out.Add(text);
    }
  }

  void LoadFormats(std::vector<std::string>& formats) {
    if (styles_.Styles() != xfFormats_.size()) {
      for (uint16_t id : xfFormats_) {
        auto it = customFormats_.find(id);
        styles_.Add(id, it != customFormats_.end() ? it->second : BuiltinFormatCode(id));
      }
    }
    formats = styles_.Codes();
  }

  // ------------------------------------------------------------ cells

  // False when the cell lies right of the kept columns.
  bool Use(Worksheet& ws, uint32_t row, uint32_t col) {
    ws.NoteUsed(row);
    if (row > options_.rowLimit) throw StopReading{};
    if (col >= options_.maxColumns) return false;
    if (ws.cells_.size() >= options_.maxCells) TooLarge();
    return true;
  }

  void AddNumber(Worksheet& ws, uint32_t row, uint32_t col, uint16_t xf, double v) {
    if (!Use(ws, row, col)) return;
    Worksheet::Cell cell{Worksheet::Key(row, col), v, 0, CellKind::Number};
    if (xf < styles_.Styles()) {
      cell.index = styles_.Format(xf);
      if (styles_.IsDate(xf)) {
        cell.kind = CellKind::DateTime;
        if (date1904_) cell.number += 1462;
      }
    }
    ws.cells_.push_back(cell);
  }

  void AddText(Worksheet& ws, uint32_t row, uint32_t col, std::string_view text, CellKind kind) {
    if (text.empty()) return;  // an empty text shows nothing and holds nothing
    if (!Use(ws, row, col)) return;
    if (ws.strings_.bytes() + text.size() > options_.maxPartBytes) TooLarge();
    ws.cells_.push_back({Worksheet::Key(row, col), 0.0, ws.strings_.Add(text), kind});
  }

  void AddShared(Worksheet& ws, uint32_t row, uint32_t col, uint32_t sst) {
    if (sst >= sstCount_) Corrupt();
    if (ws.strings_[sst].empty()) return;
    if (!Use(ws, row, col)) return;
    ws.cells_.push_back({Worksheet::Key(row, col), 0.0, sst, CellKind::Text});
  }

  void AddBoolean(Worksheet& ws, uint32_t row, uint32_t col, bool v) {
    if (!Use(ws, row, col)) return;
    ws.cells_.push_back({Worksheet::Key(row, col), v ? 1.0 : 0.0, 0, CellKind::Boolean});
  }

  void ReadCells(Worksheet& ws, uint32_t pos) {
    // Room for the cells the sheet's bytes can hold (most cell records take
    // 10 bytes or more); pages that stay unused cost no memory.
    ws.cells_.reserve(std::min<size_t>(options_.maxCells, (stream_.size() - pos) / 10 + 1));
    Records records(stream_, pos);
    Record r;
    records.Next(r);  // the BOF, checked on opening
    int nested = 0;   // BOF/EOF depth of an embedded chart
    bool pending = false;  // a formula whose text follows in a STRING record
    uint16_t pendingRow = 0, pendingCol = 0;
    for (;;) {
      if (!records.Next(r)) Corrupt();  // the sheet ends without EOF
      if (nested > 0) {
        if (r.type == rec::kBof) ++nested;
        else if (r.type == rec::kEof) --nested;
        continue;
      }
      Fields f(r.body);
      switch (r.type) {
        case rec::kEof: return;
        case rec::kBof: nested = 1; break;
        case rec::kLabelSst: {
          const uint16_t row = f.U16(), col = f.U16();
          f.U16();
          AddShared(ws, row, col, f.U32());
          break;
        }
        case rec::kLabel:
        case rec::kRString: {
          const uint16_t row = f.U16(), col = f.U16();
          f.U16();
          AddText(ws, row, col, CellText(records, r.body.substr(6)), CellKind::Text);
          break;
        }
        case rec::kNumber: {
          const uint16_t row = f.U16(), col = f.U16(), xf = f.U16();
          AddNumber(ws, row, col, xf, f.F64());
          break;
        }
        case rec::kRk: {
          const uint16_t row = f.U16(), col = f.U16(), xf = f.U16();
          AddNumber(ws, row, col, xf, Rk(f.U32()));
          break;
        }
        case rec::kMulRk: {
          const uint16_t row = f.U16(), first = f.U16();
          if (f.Left() < 2 || (f.Left() - 2) % 6 != 0) Corrupt();
          const size_t n = (f.Left() - 2) / 6;
          if (first + n > 65536) Corrupt();
          for (size_t i = 0; i < n; ++i) {
            const uint16_t xf = f.U16();
            AddNumber(ws, row, uint32_t(first + i), xf, Rk(f.U32()));
          }
          break;
        }
        case rec::kBoolErr: {
          const uint16_t row = f.U16(), col = f.U16();
          f.U16();
          const uint8_t value = f.U8();
          if (f.U8() == 0) AddBoolean(ws, row, col, value != 0);
          else AddText(ws, row, col, ErrorText(value), CellKind::Error);
          break;
        }
        case rec::kFormula: {
          const uint16_t row = f.U16(), col = f.U16(), xf = f.U16();
          const std::string_view result = f.Take(8);
          pending = false;
          if (uint8_t(result[6]) != 0xFF || uint8_t(result[7]) != 0xFF) {
            double v;
            std::memcpy(&v, result.data(), 8);
            AddNumber(ws, row, col, xf, v);
          } else if (result[0] == 0) {
            pending = true;
            pendingRow = row;
            pendingCol = col;
          } else if (result[0] == 1) {
            AddBoolean(ws, row, col, result[2] != 0);
          } else if (result[0] == 2) {
            AddText(ws, row, col, ErrorText(uint8_t(result[2])), CellKind::Error);
          }  // 3: an empty text
          break;
        }
        case rec::kString:
          if (pending) {
            pending = false;
            AddText(ws, pendingRow, pendingCol, CellText(records, r.body), CellKind::Text);
          }
          break;
        default: break;
      }
    }
  }

  std::string stream_;
  ReadOptions options_;
  bool biff8_ = false;
  bool date1904_ = false;
  uint16_t codePage_ = 1252;
  std::vector<SheetRef> sheets_;
  std::map<uint16_t, std::string> customFormats_;
  std::vector<uint16_t> xfFormats_;
  StyleFormats styles_;
  size_t sstPos_ = SIZE_MAX;
  size_t sstCount_ = 0;
  std::u16string units_;  // characters of the string being read
};

}  // namespace

std::unique_ptr<Workbook> OpenXls(const std::string& fileName, const ReadOptions& options) {
  // Read in one piece: the file is copied once, not grown in steps.
  FILE* f = std::fopen(fileName.c_str(), "rbe");
  if (!f) throw ESpreadsheet("Excel fajl nije moguće otvoriti: " + fileName);
  std::string bytes;
  long long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > kMaxXlsBytes) {
    std::fclose(f);
    throw ESpreadsheet(kTooLargeMessage);
  }
  if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    bytes.resize(size_t(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  }
  const bool failed = size < 0 || std::ferror(f);
  std::fclose(f);
  if (failed) throw ESpreadsheet("Excel fajl nije moguće otvoriti: " + fileName);
  std::u16string name;
  std::string stream = ReadWorkbookStream(bytes, name);
  bytes = std::string();
  return std::make_unique<XlsWorkbook>(std::move(stream), options);
}

}  // namespace spreadsheet
