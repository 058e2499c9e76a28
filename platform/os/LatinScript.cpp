#include "os/LatinScript.h"

namespace os {
namespace {

// Code points U+0400 to U+045F arrive as two bytes, 0xD0 or 0xD1 and one more.
int CyrillicAt(std::string_view s, size_t i) {
  if (i + 1 >= s.size()) return -1;
  const auto lead = static_cast<unsigned char>(s[i]), next = static_cast<unsigned char>(s[i + 1]);
  if ((lead != 0xD0 && lead != 0xD1) || (next & 0xC0) != 0x80) return -1;
  return ((lead & 0x1F) << 6) | (next & 0x3F);
}

// The Latin form of a Serbian Cyrillic letter, the capital two-letter ones as
// Lj, Nj, Dž; nullptr for every other code point.
const char* Latin(int cp) {
  // А to Ш in alphabet order of the code points, then а to ш.
  static const char* const kBasic[] = {"A", "B", "V", "G", "D", "E", "Ž", "Z", "I", nullptr, "K", "L", "M",
                                       "N", "O", "P", "R", "S", "T", "U", "F", "H", "C", "Č", "Š"};
  static const char* const kBasicLower[] = {"a", "b", "v", "g", "d", "e", "ž", "z", "i", nullptr, "k", "l", "m",
                                            "n", "o", "p", "r", "s", "t", "u", "f", "h", "c", "č", "š"};
  if (cp >= 0x410 && cp <= 0x428) return kBasic[cp - 0x410];
  if (cp >= 0x430 && cp <= 0x448) return kBasicLower[cp - 0x430];
  switch (cp) {
    case 0x402: return "Đ";
    case 0x408: return "J";
    case 0x409: return "Lj";
    case 0x40A: return "Nj";
    case 0x40B: return "Ć";
    case 0x40F: return "Dž";
    case 0x452: return "đ";
    case 0x458: return "j";
    case 0x459: return "lj";
    case 0x45A: return "nj";
    case 0x45B: return "ć";
    case 0x45F: return "dž";
    default: return nullptr;
  }
}

bool IsCapital(int cp) { return (cp >= 0x400 && cp <= 0x42F); }

}  // namespace

std::string LatinScript(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const int cp = CyrillicAt(utf8, i);
    const char* latin = cp < 0 ? nullptr : Latin(cp);
    if (!latin) {
      out += utf8[i++];
      continue;
    }
    i += 2;
    const bool twoLetterCapital = cp == 0x409 || cp == 0x40A || cp == 0x40F;
    const int following = CyrillicAt(utf8, i);
    const bool beforeCapital =
        IsCapital(following) || (following < 0 && i < utf8.size() && utf8[i] >= 'A' && utf8[i] <= 'Z');
    if (twoLetterCapital && beforeCapital) {
      out += latin[0];
      out += cp == 0x40F ? "Ž" : "J";
    } else {
      out += latin;
    }
  }
  return out;
}

bool HasCyrillic(std::string_view utf8) {
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]), next = static_cast<unsigned char>(utf8[i + 1]);
    if (lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80) return true;
  }
  return false;
}

}  // namespace os
