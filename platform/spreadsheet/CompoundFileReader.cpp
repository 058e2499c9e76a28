// Reads the workbook stream out of a compound file. FreeXL refuses the mini
// streams that some writers use for small workbooks; such a file is read
// here and handed to FreeXL again in regular sectors.
#include <cstring>
#include <vector>

#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/Readers.h"

namespace spreadsheet {

namespace {

[[noreturn]] void Corrupt() { throw ESpreadsheet(kCorruptMessage); }

uint32_t U32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) Corrupt();
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  if (at + 2 > b.size()) Corrupt();
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

constexpr uint32_t kEnd = 0xFFFFFFFE;

class Reader {
 public:
  explicit Reader(const std::string& f) : f_(f) {
    if (f_.size() < 512) Corrupt();
    const uint16_t shift = U16(f_, 30);
    if (shift != 9 && shift != 12) Corrupt();
    sector_ = size_t(1) << shift;
    miniShift_ = U16(f_, 32);
    if (miniShift_ != 6) Corrupt();
    const uint32_t fatSectors = U32(f_, 44);
    dirStart_ = U32(f_, 48);
    cutoff_ = U32(f_, 56);
    miniFatStart_ = U32(f_, 60);
    uint32_t difat = U32(f_, 68);
    const uint32_t difatCount = U32(f_, 72);
    std::vector<uint32_t> fatList;
    for (uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(f_, 76 + 4 * i));
    for (uint32_t d = 0; d < difatCount && fatList.size() < fatSectors; ++d) {
      const size_t at = Offset(difat);
      const size_t per = sector_ / 4 - 1;
      for (size_t k = 0; k < per && fatList.size() < fatSectors; ++k) fatList.push_back(U32(f_, at + 4 * k));
      difat = U32(f_, at + 4 * per);
    }
    if (fatList.size() < fatSectors) Corrupt();
    for (uint32_t s : fatList) {
      const size_t at = Offset(s);
      for (size_t k = 0; k < sector_ / 4; ++k) fat_.push_back(U32(f_, at + 4 * k));
    }
  }

  size_t Offset(uint32_t s) const {
    const size_t at = (size_t(s) + 1) * sector_;
    if (s >= 0xFFFFFFFA || at + sector_ > f_.size()) Corrupt();
    return at;
  }

  // The sectors of a chain; a loop or a chain out of the file is corrupt.
  std::string Chain(uint32_t start, const std::vector<uint32_t>& table, size_t unit,
                    const std::string* container) const {
    std::string out;
    size_t steps = 0;
    for (uint32_t s = start; s != kEnd; s = table[s]) {
      if (s >= table.size() || ++steps > table.size()) Corrupt();
      if (container) {
        const size_t at = size_t(s) * unit;
        if (at + unit > container->size()) Corrupt();
        out.append(*container, at, unit);
      } else {
        out.append(f_, Offset(s), sector_);
      }
    }
    return out;
  }

  std::string Stream(std::u16string& name) const {
    const std::string dir = Chain(dirStart_, fat_, sector_, nullptr);
    for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
      const uint16_t len = U16(dir, e + 64);
      if (dir[e + 66] != 2 || len < 2 || len > 64) continue;
      std::u16string n;
      for (size_t i = 0; i + 1 < len / 2u; ++i) n.push_back(static_cast<char16_t>(U16(dir, e + 2 * i)));
      std::u16string lower = n;
      for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
      if (lower != u"workbook" && lower != u"book") continue;
      const uint32_t start = U32(dir, e + 116);
      const uint64_t size = U32(dir, e + 120);
      std::string bytes;
      if (size < cutoff_) {
        const uint32_t rootStart = U32(dir, 116);
        const std::string container = Chain(rootStart, fat_, sector_, nullptr);
        const std::string mf = Chain(miniFatStart_, fat_, sector_, nullptr);
        std::vector<uint32_t> miniFat;
        for (size_t k = 0; k + 4 <= mf.size(); k += 4) miniFat.push_back(U32(mf, k));
        bytes = Chain(start, miniFat, size_t(1) << miniShift_, &container);
      } else {
        bytes = Chain(start, fat_, sector_, nullptr);
      }
      if (bytes.size() < size) Corrupt();
      bytes.resize(size);
      name = n;
      return bytes;
    }
    Corrupt();
  }

 private:
  const std::string& f_;
  size_t sector_ = 512;
  uint16_t miniShift_ = 6;
  uint32_t dirStart_ = 0, cutoff_ = 4096, miniFatStart_ = kEnd;
  std::vector<uint32_t> fat_;
};

}  // namespace

std::string ReadWorkbookStream(const std::string& fileBytes, std::u16string& name) {
  return Reader(fileBytes).Stream(name);
}

}  // namespace spreadsheet
