#include "spreadsheet/XlsWriter.h"

#include <algorithm>
#include <cstring>

#include "os/Files.h"
#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/Workbook.h"

namespace spreadsheet {

namespace {

// ------------------------------------------------------------ byte output

struct Bytes {
  std::string s;
  void u8(uint8_t v) { s.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void f64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    u32(uint32_t(b));
    u32(uint32_t(b >> 32));
  }
  void raw(const std::string& b) { s += b; }
  void utf16(const std::u16string& t) {
    for (char16_t c : t) u16(static_cast<uint16_t>(c));
  }
  size_t size() const { return s.size(); }
  void patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = static_cast<char>(v >> (8 * i));
  }
};

void Record(Bytes& out, uint16_t type, const Bytes& body) {
  out.u16(type);
  out.u16(static_cast<uint16_t>(body.size()));
  out.raw(body.s);
}

constexpr size_t kMaxRecordData = 8224;  // BIFF8 record body limit

// The XF records Excel expects: 15 style XFs, the default cell XF (15) and
// ours: 16 general, 17 right-aligned.
constexpr uint16_t kXfGeneral = 16;
constexpr uint16_t kXfRight = 17;

void WriteXf(Bytes& out, bool style, uint8_t align) {
  Bytes b;
  b.u16(0);                              // font
  b.u16(0);                              // number format: General
  b.u16(style ? 0xFFF5 : 0x0001);        // locked; style XF with no parent, or parent 0
  b.u8(uint8_t(0x20 | align));           // vertical bottom | horizontal alignment
  b.u8(0);                               // rotation
  b.u8(0);                               // indent, shrink, reading order
  b.u8(style ? 0xF4 : (align ? 0x10 : 0x00));  // attributes used (alignment for ours)
  b.u32(0);                              // borders
  b.u32(0);
  b.u16(0x20C0);                         // pattern colours: automatic
  Record(out, 0x00E0, b);
}

void WriteUnicodeShort(Bytes& b, const std::u16string& t) {  // 8-bit length, flags, UTF-16
  b.u8(static_cast<uint8_t>(t.size()));
  b.u8(0x01);
  b.utf16(t);
}

// The shared string table in SST and CONTINUE records, and EXTSST with the
// position of every eighth string or so.
void WriteSst(Bytes& out, const std::deque<std::u16string>& strings, size_t totalRefs) {
  const size_t n = strings.size();
  const size_t perBucket = std::max<size_t>(8, (n + 127) / 128);
  struct Info {
    uint32_t streamPos;
    uint16_t inRecord;
  };
  std::vector<Info> buckets;

  Bytes rec;  // body of the record being filled
  size_t recStart = out.size();
  uint16_t recType = 0x00FC;
  auto flush = [&]() {
    out.u16(recType);
    out.u16(static_cast<uint16_t>(rec.size()));
    out.raw(rec.s);
    rec.s.clear();
    recType = 0x003C;  // CONTINUE
    recStart = out.size();
  };
  rec.u32(static_cast<uint32_t>(totalRefs));
  rec.u32(static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const std::u16string& t = strings[i];
    if (kMaxRecordData - rec.size() < 3 + (t.empty() ? 0 : 2)) flush();
    if (i % perBucket == 0) {
      const size_t posInRecord = 4 + rec.size();
      buckets.push_back({static_cast<uint32_t>(recStart + posInRecord),
                         static_cast<uint16_t>(posInRecord)});
    }
    rec.u16(static_cast<uint16_t>(t.size()));
    rec.u8(0x01);
    size_t done = 0;
    while (done < t.size()) {
      size_t take = std::min((kMaxRecordData - rec.size()) / 2, t.size() - done);
      // A surrogate pair stays in one record: readers decode each record's
      // part of a string on its own.
      if (take > 0 && take < t.size() - done && t[done + take - 1] >= 0xD800 &&
          t[done + take - 1] <= 0xDBFF)
        --take;
      if (take == 0) {
        flush();
        rec.u8(0x01);  // a continued string repeats its flags
        continue;
      }
      for (size_t k = 0; k < take; ++k) rec.u16(static_cast<uint16_t>(t[done + k]));
      done += take;
    }
  }
  flush();
  Bytes ext;
  ext.u16(static_cast<uint16_t>(perBucket));
  for (const Info& b : buckets) {
    ext.u32(b.streamPos);
    ext.u16(b.inRecord);
    ext.u16(0);
  }
  Record(out, 0x00FF, ext);
}

// ------------------------------------------------------------ compound file

constexpr uint32_t kSector = 512;
constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                   kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;

void DirEntry(Bytes& d, const std::u16string& name, uint8_t type, uint32_t child,
              uint32_t start, uint32_t size) {
  const size_t before = d.size();
  for (size_t i = 0; i < 32; ++i) d.u16(i < name.size() ? static_cast<uint16_t>(name[i]) : 0);
  d.u16(static_cast<uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
  d.u8(type);
  d.u8(1);  // black
  d.u32(kNoStream);
  d.u32(kNoStream);
  d.u32(child);
  for (int i = 0; i < 16; ++i) d.u8(0);  // CLSID
  d.u32(0);                              // state bits
  for (int i = 0; i < 16; ++i) d.u8(0);  // creation and modification times
  d.u32(start);
  d.u32(size);
  d.u32(0);
  (void)before;
}

}  // namespace

// A compound file holding the one stream of the given name.
std::string CompoundFile(std::string stream, const std::u16string& streamName) {
  // Streams below 4096 bytes would go to the mini stream; pad instead.
  if (stream.size() < 4096) stream.resize(4096, '\0');
  const uint32_t streamSectors = static_cast<uint32_t>((stream.size() + kSector - 1) / kSector);
  stream.resize(size_t(streamSectors) * kSector, '\0');
  uint32_t fat = 1, dif = 0;
  for (;;) {
    const uint32_t total = streamSectors + 1 + fat + dif;
    const uint32_t needFat = (total + 127) / 128;
    const uint32_t needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
    if (needFat == fat && needDif == dif) break;
    fat = needFat;
    dif = needDif;
  }
  const uint32_t dirSector = streamSectors;
  const uint32_t firstFat = dirSector + 1;
  const uint32_t firstDif = firstFat + fat;

  std::vector<uint32_t> table(size_t(fat) * 128, kFree);
  for (uint32_t i = 0; i < streamSectors; ++i) table[i] = i + 1 == streamSectors ? kEnd : i + 1;
  table[dirSector] = kEnd;
  for (uint32_t i = 0; i < fat; ++i) table[firstFat + i] = kFatSect;
  for (uint32_t i = 0; i < dif; ++i) table[firstDif + i] = kDifSect;

  Bytes h;
  const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (uint8_t b : sig) h.u8(b);
  for (int i = 0; i < 16; ++i) h.u8(0);
  h.u16(0x003E);  // minor version
  h.u16(0x0003);  // major version 3: 512-byte sectors
  h.u16(0xFFFE);  // little-endian
  h.u16(9);       // sector shift
  h.u16(6);       // mini sector shift
  for (int i = 0; i < 6; ++i) h.u8(0);
  h.u32(0);  // directory sectors (version 3: 0)
  h.u32(fat);
  h.u32(dirSector);
  h.u32(0);     // transaction signature
  h.u32(4096);  // mini stream cutoff
  h.u32(kEnd);  // no mini FAT
  h.u32(0);
  h.u32(dif ? firstDif : kEnd);
  h.u32(dif);
  for (uint32_t i = 0; i < 109; ++i) h.u32(i < fat ? firstFat + i : kFree);

  Bytes dir;
  DirEntry(dir, u"Root Entry", 5, 1, kEnd, 0);
  DirEntry(dir, streamName, 2, kNoStream, 0, static_cast<uint32_t>(stream.size()));
  DirEntry(dir, u"", 0, kNoStream, 0, 0);
  DirEntry(dir, u"", 0, kNoStream, 0, 0);

  // The header goes in front of the stream and the tables after it, in the
  // stream's own buffer.
  Bytes out;
  out.s = std::move(stream);
  out.s.reserve(size_t(kSector) * (1 + streamSectors + 1 + fat + dif));
  out.s.insert(0, h.s);
  out.raw(dir.s);
  for (uint32_t v : table) out.u32(v);
  for (uint32_t d = 0; d < dif; ++d) {
    for (uint32_t k = 0; k < 127; ++k) {
      const uint32_t idx = 109 + d * 127 + k;
      out.u32(idx < fat ? firstFat + idx : kFree);
    }
    out.u32(d + 1 < dif ? firstDif + d + 1 : kEnd);
  }
  return std::move(out.s);
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
      len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      uint32_t v = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      bool ok = i + len <= s.size();
      for (size_t k = 1; ok && k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        ok = (cc >> 6) == 2;
        v = (v << 6) | (cc & 0x3F);
      }
      const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (ok && v >= minimum && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
      else len = 1;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

XlsWriter::XlsWriter(std::string sheetName) : sheetName_(std::move(sheetName)) {
  const std::u16string n = Utf8ToUtf16(sheetName_);
  if (n.empty() || n.size() > 31 || n.find_first_of(u":\\/?*[]") != std::u16string::npos)
    throw ESpreadsheet("Naziv radnog lista nije ispravan: " + sheetName_);
}

void XlsWriter::CheckPosition(uint32_t row, uint32_t col) const {
  if (row >= kMaxRows)
    throw ESpreadsheet("Excel 97-2003 (.xls) radni list može imati najviše 65536 redova.");
  if (col >= kMaxColumns)
    throw ESpreadsheet("Excel 97-2003 (.xls) radni list može imati najviše 256 kolona.");
}

uint32_t XlsWriter::Intern(std::u16string text) {
  auto it = index_.find(std::u16string_view(text));
  if (it != index_.end()) return it->second;
  const uint32_t i = static_cast<uint32_t>(strings_.size());
  strings_.push_back(std::move(text));
  index_.emplace(std::u16string_view(strings_.back()), i);
  return i;
}

void XlsWriter::WriteText(uint32_t row, uint32_t col, std::string_view utf8, Align align) {
  CheckPosition(row, col);
  std::u16string t = Utf8ToUtf16(utf8);
  if (t.size() > kMaxTextChars)
    throw ESpreadsheet("Tekst ćelije je duži od 32767 znakova; .xls ga ne može sačuvati.");
  cells_.push_back({row, static_cast<uint16_t>(col), true, align, Intern(std::move(t)), 0.0});
}

void XlsWriter::WriteNumber(uint32_t row, uint32_t col, double value, Align align) {
  CheckPosition(row, col);
  cells_.push_back({row, static_cast<uint16_t>(col), false, align, 0, value});
}

std::string XlsWriter::Build() const {
  // Cells go row by row, left to right; a later write of a position wins.
  // Written in that order already (the usual case), they are used as they are.
  auto before = [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  };
  bool ordered = true;
  for (size_t i = 1; i < cells_.size() && ordered; ++i) ordered = before(cells_[i - 1], cells_[i]);
  std::vector<Cell> sorted;
  if (!ordered) {
    std::vector<Cell> cells = cells_;
    std::stable_sort(cells.begin(), cells.end(), before);
    sorted.reserve(cells.size());
    for (const Cell& c : cells) {
      if (!sorted.empty() && sorted.back().row == c.row && sorted.back().col == c.col) sorted.back() = c;
      else sorted.push_back(c);
    }
  }
  const std::vector<Cell>& unique = ordered ? cells_ : sorted;

  Bytes out;
  {
    size_t estimate = 4096 + 18 * unique.size();
    for (const std::u16string& t : strings_) estimate += 3 + 2 * t.size();
    out.s.reserve(estimate + estimate / 64 + 4096);  // room for the container too
  }
  auto bof = [&](uint16_t kind) {
    Bytes b;
    b.u16(0x0600);  // BIFF8
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0x00000041);
    b.u32(0x00000006);
    Record(out, 0x0809, b);
  };
  auto simple16 = [&](uint16_t type, uint16_t v) {
    Bytes b;
    b.u16(v);
    Record(out, type, b);
  };

  // Workbook globals.
  bof(0x0005);
  simple16(0x0042, 1200);  // CODEPAGE: UTF-16
  {
    Bytes b;  // WINDOW1
    b.u16(0);
    b.u16(0);
    b.u16(0x4000);
    b.u16(0x2000);
    b.u16(0x0038);
    b.u16(0);
    b.u16(0);
    b.u16(1);
    b.u16(0x0258);
    Record(out, 0x003D, b);
  }
  simple16(0x0022, 0);  // DATEMODE: 1900
  for (int i = 0; i < 4; ++i) {  // FONT 0 to 3 (index 4 does not exist in BIFF)
    Bytes b;
    b.u16(200);     // 10 pt
    b.u16(0);
    b.u16(0x7FFF);  // automatic colour
    b.u16(400);     // normal weight
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    WriteUnicodeShort(b, u"Arial");
    Record(out, 0x0031, b);
  }
  for (int i = 0; i < 15; ++i) WriteXf(out, true, 0);
  WriteXf(out, false, 0);  // 15: default cell XF
  WriteXf(out, false, 0);  // 16: general
  WriteXf(out, false, 3);  // 17: right
  {
    Bytes b;  // STYLE "Normal", built in
    b.u16(0x8000);
    b.u8(0);
    b.u8(0xFF);
    Record(out, 0x0293, b);
  }
  size_t sheetOffsetAt = 0;
  {
    Bytes b;  // BOUNDSHEET
    b.u32(0);
    b.u16(0);  // visible worksheet
    WriteUnicodeShort(b, Utf8ToUtf16(sheetName_));
    sheetOffsetAt = out.size() + 4;
    Record(out, 0x0085, b);
  }
  size_t textCells = 0;
  for (const Cell& c : unique) textCells += c.isText;
  WriteSst(out, strings_, textCells);
  Record(out, 0x000A, Bytes{});  // EOF

  // The worksheet.
  out.patch32(sheetOffsetAt, static_cast<uint32_t>(out.size()));
  bof(0x0010);
  {
    Bytes b;  // DIMENSIONS: first used row, last + 1, first column, last + 1
    uint32_t r0 = 0, r1 = 0;
    uint16_t c0 = 0, c1 = 0;
    if (!unique.empty()) {
      r0 = unique.front().row;
      r1 = unique.back().row + 1;
      c0 = 0xFFFF;
      for (const Cell& c : unique) {
        c0 = std::min(c0, c.col);
        c1 = std::max<uint16_t>(c1, static_cast<uint16_t>(c.col + 1));
      }
    }
    b.u32(r0);
    b.u32(r1);
    b.u16(c0);
    b.u16(c1);
    b.u16(0);
    Record(out, 0x0200, b);
  }
  for (const Cell& c : unique) {
    Bytes b;
    b.u16(static_cast<uint16_t>(c.row));
    b.u16(c.col);
    b.u16(c.align == Align::Right ? kXfRight : kXfGeneral);
    if (c.isText) {
      b.u32(c.sst);
      Record(out, 0x00FD, b);  // LABELSST
    } else {
      b.f64(c.number);
      Record(out, 0x0203, b);  // NUMBER
    }
  }
  {
    Bytes b;  // WINDOW2
    b.u16(0x06B6);
    b.u16(0);
    b.u16(0);
    b.u32(0x40);
    b.u16(0);
    b.u16(0);
    b.u32(0);
    Record(out, 0x023E, b);
  }
  Record(out, 0x000A, Bytes{});
  return CompoundFile(std::move(out.s), u"Workbook");
}

void XlsWriter::SaveToFile(const std::string& fileName) const {
  const std::string bytes = Build();
  if (os::WriteFileAtomic(fileName, bytes) != 0)
    throw ESpreadsheet("Excel fajl nije moguće upisati: " + fileName);
}

}  // namespace spreadsheet
