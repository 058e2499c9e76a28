#pragma once
// Workbook streams put together record by record, for the cases no tool
// writes: BIFF5 texts in a code page, strings cut at chosen places, and
// damaged streams.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "spreadsheet/CompoundFile.h"

namespace biff_maker {

struct Bytes {
  std::string s;
  Bytes& u8(uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  Bytes& f64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return u32(uint32_t(b)).u32(uint32_t(b >> 32));
  }
  Bytes& raw(const std::string& b) {
    s += b;
    return *this;
  }
  // Characters as 16-bit units (all below U+10000 here).
  Bytes& utf16(const std::u16string& t) {
    for (char16_t c : t) u16(static_cast<uint16_t>(c));
    return *this;
  }
};

inline std::string Record(uint16_t type, const std::string& body) {
  Bytes b;
  b.u16(type).u16(static_cast<uint16_t>(body.size())).raw(body);
  return b.s;
}

// A cell record's row, column and XF.
inline Bytes Cell(uint16_t row, uint16_t col, uint16_t xf = 0) {
  Bytes b;
  b.u16(row).u16(col).u16(xf);
  return b;
}

inline std::string Bof(bool biff8, uint16_t kind) {
  Bytes b;
  b.u16(biff8 ? 0x0600 : 0x0500).u16(kind);
  if (biff8) b.u16(0).u16(0).u32(0).u32(0);
  else b.u16(0).u16(0);
  return Record(0x0809, b.s);
}

inline std::string Eof() { return Record(0x000A, ""); }

// A workbook stream of one worksheet: globals (after their BOF), the
// BOUNDSHEET of the sheet named name (bytes as stored), then the sheet's records.
inline std::string Stream(bool biff8, const std::string& globals, const std::string& sheet,
                          const std::string& name = "List") {
  Bytes bs;
  bs.u32(0).u8(0).u8(0).u8(static_cast<uint8_t>(name.size()));
  if (biff8) bs.u8(0);
  bs.raw(name);
  std::string head = Bof(biff8, 0x0005) + globals;
  const size_t boundSheetAt = head.size() + 4;
  head += Record(0x0085, bs.s) + Eof();
  const uint32_t sheetAt = static_cast<uint32_t>(head.size());
  for (int i = 0; i < 4; ++i) head[boundSheetAt + size_t(i)] = static_cast<char>(sheetAt >> (8 * i));
  return head + Bof(biff8, 0x0010) + sheet + Eof();
}

inline std::string File(const std::string& stream, bool biff8 = true) {
  return spreadsheet::CompoundFile(stream, biff8 ? u"Workbook" : u"Book");
}

}  // namespace biff_maker
