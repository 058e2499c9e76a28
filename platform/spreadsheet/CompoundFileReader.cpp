// Reads the workbook stream out of a compound file, regular or mini stream.
//
// Every sector number is checked against the file, every chain is walked at
// most once per sector (a loop is refused when a sector comes round again),
// and no table is sized from a header count the file cannot back.
#include <algorithm>
#include <vector>

#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/Readers.h"

namespace spreadsheet {

namespace {

[[noreturn]] void Corrupt() { throw ESpreadsheet(kCorruptMessage); }

uint32_t U32(const std::string& b, size_t at) {
  if (at > b.size() || b.size() - at < 4) Corrupt();
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  if (at > b.size() || b.size() - at < 2) Corrupt();
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

constexpr uint32_t kEnd = 0xFFFFFFFE;

class Reader {
 public:
  explicit Reader(const std::string& f) : f_(f) {
    if (f_.size() < 512) Corrupt();
    const uint16_t major = U16(f_, 26);
    const uint16_t shift = U16(f_, 30);
    if (shift != 9 && shift != 12) Corrupt();
    sector_ = size_t(1) << shift;
    version4_ = major == 4;
    if (U16(f_, 32) != 6) Corrupt();
    // The header takes the first sector's room; a last sector cut short
    // still counts (some writers end the file at the data's end).
    if (f_.size() <= sector_) Corrupt();
    sectors_ = (f_.size() - sector_ + sector_ - 1) / sector_;
    const uint32_t fatSectors = U32(f_, 44);
    dirStart_ = U32(f_, 48);
    cutoff_ = U32(f_, 56);
    miniFatStart_ = U32(f_, 60);
    uint32_t difat = U32(f_, 68);
    const uint32_t difatCount = U32(f_, 72);
    // Each table sector is a sector of the file: a larger count is a lie.
    if (fatSectors == 0 || fatSectors > sectors_ || difatCount > sectors_) Corrupt();
    std::vector<uint32_t> fatList;
    for (uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(f_, 76 + 4 * i));
    std::vector<bool> seenDifat(sectors_, false);
    for (uint32_t d = 0; d < difatCount && fatList.size() < fatSectors; ++d) {
      const size_t at = Offset(difat);
      if (seenDifat[difat]) Corrupt();
      seenDifat[difat] = true;
      const size_t per = sector_ / 4 - 1;
      for (size_t k = 0; k < per && fatList.size() < fatSectors; ++k) fatList.push_back(U32(f_, at + 4 * k));
      difat = U32(f_, at + 4 * per);
    }
    if (fatList.size() < fatSectors) Corrupt();
    fat_.reserve(fatList.size() * (sector_ / 4));
    for (uint32_t s : fatList) {
      const size_t at = Offset(s);
      for (size_t k = 0; k < sector_ / 4; ++k) fat_.push_back(U32(f_, at + 4 * k));
    }
  }

  size_t Offset(uint32_t s) const {
    if (s >= sectors_) Corrupt();
    return (size_t(s) + 1) * sector_;
  }

  // The sectors of a chain, at most limit bytes of them; a loop or a chain
  // out of the file is corrupt, also past the bytes needed.
  std::string Chain(uint32_t start, const std::vector<uint32_t>& table, size_t unit,
                    const std::string* container, uint64_t limit) const {
    std::string out;
    std::vector<bool> seen(table.size(), false);
    for (uint32_t s = start; s != kEnd; s = table[s]) {
      if (s >= table.size() || seen[s]) Corrupt();
      seen[s] = true;
      if (out.size() >= limit) continue;
      if (container) {
        const size_t at = size_t(s) * unit;
        if (at + unit > container->size()) Corrupt();
        out.append(*container, at, unit);
      } else {
        const size_t at = Offset(s);
        out.append(f_, at, std::min(sector_, f_.size() - at));
      }
    }
    return out;
  }

  // Of the entries, the stream named "Workbook" (BIFF8), else "Book"
  // (BIFF5), ASCII case ignored.
  static size_t Find(const std::string& dir, const std::vector<size_t>& entries, std::u16string& name) {
    size_t found = SIZE_MAX;
    bool biff8 = false;
    for (size_t e : entries) {
      const uint16_t len = U16(dir, e + 64);
      if (dir[e + 66] != 2 || len < 2 || len > 64) continue;
      std::u16string n;
      for (size_t i = 0; i + 1 < len / 2u; ++i) n.push_back(static_cast<char16_t>(U16(dir, e + 2 * i)));
      std::u16string lower = n;
      for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
      if ((lower == u"workbook" && !biff8) || (lower == u"book" && found == SIZE_MAX)) {
        biff8 = lower == u"workbook";
        found = e;
        name = n;
      }
    }
    return found;
  }

  std::string Stream(std::u16string& name) const {
    const std::string dir = Chain(dirStart_, fat_, sector_, nullptr, UINT64_MAX);
    // The streams at the top of the file: the tree of the root's children.
    // A workbook stream of an embedded object lies deeper and is not ours;
    // a file whose tree is broken is scanned entry by entry instead.
    std::vector<size_t> top;
    std::vector<bool> seen(dir.size() / 128, false);
    std::vector<uint32_t> todo{U32(dir, 76)};
    while (!todo.empty()) {
      const uint32_t id = todo.back();
      todo.pop_back();
      if (id == 0xFFFFFFFF) continue;
      if (id >= seen.size() || seen[id]) {
        top.clear();
        break;
      }
      seen[id] = true;
      top.push_back(size_t(id) * 128);
      todo.push_back(U32(dir, size_t(id) * 128 + 68));
      todo.push_back(U32(dir, size_t(id) * 128 + 72));
    }
    size_t found = Find(dir, top, name);
    if (found == SIZE_MAX) {
      std::vector<size_t> all;
      for (size_t e = 0; e + 128 <= dir.size(); e += 128) all.push_back(e);
      found = Find(dir, all, name);
    }
    if (found == SIZE_MAX) Corrupt();
    const uint32_t start = U32(dir, found + 116);
    uint64_t size = U32(dir, found + 120);
    // Version 3 files may leave garbage in the high half of the size.
    if (version4_) size |= uint64_t(U32(dir, found + 124)) << 32;
    if (size > f_.size()) Corrupt();
    std::string bytes;
    if (size < cutoff_) {
      uint64_t rootSize = U32(dir, 120);
      if (version4_) rootSize |= uint64_t(U32(dir, 124)) << 32;
      if (rootSize > f_.size()) Corrupt();
      const std::string container = Chain(U32(dir, 116), fat_, sector_, nullptr, rootSize);
      const std::string mf = Chain(miniFatStart_, fat_, sector_, nullptr, UINT64_MAX);
      std::vector<uint32_t> miniFat;
      miniFat.reserve(mf.size() / 4);
      for (size_t k = 0; k + 4 <= mf.size(); k += 4) miniFat.push_back(U32(mf, k));
      bytes = Chain(start, miniFat, 64, &container, size);
    } else {
      bytes = Chain(start, fat_, sector_, nullptr, size);
    }
    if (bytes.size() < size) Corrupt();
    bytes.resize(size);
    return bytes;
  }

 private:
  const std::string& f_;
  size_t sector_ = 512;
  size_t sectors_ = 0;
  bool version4_ = false;
  uint32_t dirStart_ = 0, cutoff_ = 4096, miniFatStart_ = kEnd;
  std::vector<uint32_t> fat_;
};

}  // namespace

std::string ReadWorkbookStream(const std::string& fileBytes, std::u16string& name) {
  return Reader(fileBytes).Stream(name);
}

}  // namespace spreadsheet
