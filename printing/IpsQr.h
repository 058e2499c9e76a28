#pragma once
// The NBS IPS QR code of a payment order: its text (the National Bank of
// Serbia's instant-payment QR standard) and the symbol drawn as a bitmap.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/Sql.h"

class QImage;
namespace report {
class TReport;
struct TBand;
}

namespace IpsQr {

// Refusal of an order the code cannot carry; the message names the field.
class EIpsQr : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest text a version-13 symbol at level M holds in byte mode.
inline constexpr size_t kMaxPayloadBytes = 331;

// The QR text of the current order of a query over whole `nalozi` rows, with
// the recipient's account, model and reference taken from the named columns.
std::string BuildIpsQrPayload(const db::Query& order, std::string_view accountColumn,
                              std::string_view modelColumn, std::string_view referenceColumn);
// Transfer order: `rn_pr`, `mod_2`, `poz_2`.
std::string BuildIpsQrPayloadPrenos(const db::Query& order);
// Cash-payment order, whose recipient data sit in `rn_pl`, `mod_1`, `poz_1`.
std::string BuildIpsQrPayloadUplata(const db::Query& order);

// The 18 digits of the recipient's account.
std::string NormalizeRecipientAccount(std::string_view account);
// Lines trimmed, empty ones dropped, joined with LF (or a space for a single
// line); checked for presence, length in characters, forbidden bytes and, with
// several lines, at most three lines.
std::string NormalizeQrText(std::string_view text, const std::string& label, int maxChars,
                            bool required, bool singleLine);
// Remainder modulo 97 of a digit text, 0 to 96.
int Mod97(std::string_view digits);
// Not empty and only the bytes "0" to "9".
bool IsAllDigits(std::string_view text);

// A black-and-white picture, row by row; true is black.
struct TMonoBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height, 1 black, 0 white

  void SetSize(int w, int h);
  void Fill(bool black);
  // Right and bottom edges excluded; clipped to the picture.
  void FillRect(int left, int top, int right, int bottom, bool black);
  bool Black(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] != 0; }
};

// Pixels per module and the white border in modules.
inline constexpr int kModulePixels = 6;
inline constexpr int kBorderModules = 4;

// Encodes the text (level M, no boost, versions 1 to 13, automatic mask) and
// paints it: (n + 8) * 6 pixels square, every dark module a 6 * 6 black square
// inside a 4-module white border. A text too long for version 13 throws
// qrcodegen::data_too_long (a std::length_error).
void RenderQrBitmap(const std::string& text, TMonoBitmap& bitmap);

// The bitmap as a one-bit picture (colour index 0 black, 1 white).
QImage QrImage(const TMonoBitmap& bitmap);

// Adds to the report's first page the picture view "IpsQrPicture" (and, on a
// cash-payment order, the caption "IpsQrCaption" above it) at their fixed
// places, moved right by the left offset.
void AddIpsQrViews(report::TReport& report, int leftOffset, bool transferOrder);
// At the start of a master data band: draws the current order's code into
// every picture view of the band named exactly "IpsQrPicture". EIpsQr of the
// text builder passes through.
// The pictures are kept per text, so the report's further preparations of one
// print (preview, print) do not encode the same codes again.
void FillIpsQrPictures(report::TBand& band, const db::Query& query, bool transferOrder);
void ClearQrCache();
// Draws the pictures of the texts ahead, on all processor cores, into that store.
void WarmQrCache(const std::vector<std::string>& texts);

}  // namespace IpsQr
