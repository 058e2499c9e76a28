// Text normalisation of the NBS IPS QR fields: what it returns must be what
// the code can carry.
#include <cstdlib>
#include <string>
#include <string_view>

#include "IpsQr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool singleLine : {false, true}) {
    try {
      const std::string out = IpsQr::NormalizeQrText(text, "Primalac", 70, !singleLine, singleLine);
      size_t lineBreaks = 0;
      for (unsigned char c : out) {
        if (c == '|' || (c < 32 && c != '\n')) std::abort();
        if (c == '\n') ++lineBreaks;
      }
      if ((singleLine && lineBreaks != 0) || lineBreaks > 2) std::abort();
    } catch (const IpsQr::EIpsQr&) {
    }
  }
  return 0;
}
