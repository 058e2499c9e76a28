/*
 * Builds the text of an NBS IPS QR payment code from a payment-order row and draws that text as a
 * QR code in a monochrome bitmap. BuildIpsQrPayload reads named columns of a db::Query, checks and
 * normalizes currency, account, names, purpose, amount, payment code and reference, then joins
 * them as pipe-separated tagged fields. Every failed check throws EIpsQr with a message for the
 * user. The Prenos and Uplata entry points differ only in which account, model and reference
 * columns they pass. RenderQrBitmap encodes a payload with qrcodegen and paints each dark module
 * as a square of pixels inside a border.
 */
#include "IpsQr.h"

#include <qrcodegen.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BankAccount.h"
#include "Money.h"
#include "os/AsciiText.h"

namespace IpsQr {

namespace {

constexpr const char* kCurrencyMessage = "NBS IPS QR podržava samo dinarske naloge (RSD).";
constexpr const char* kAmountMessage =
    "Iznos za NBS IPS QR mora biti od 0,00 do 999999999999,99 RSD.";
constexpr const char* kCodeMessage =
    "Šifra plaćanja za NBS IPS QR mora imati tri cifre i počinjati sa 1 ili 2.";
constexpr const char* kModelMessage = "Model poziva na broj mora biti od 00 do 99.";
constexpr const char* kMissingReferenceMessage =
    "Za uneti model nedostaje poziv na broj odobrenja.";
constexpr const char* kModel97FormMessage =
    "Poziv na broj po modelu 97 mora sadržati kontrolni broj i cifre.";
constexpr const char* kModel97ControlMessage =
    "Poziv na broj po modelu 97 nema ispravan kontrolni broj.";
constexpr const char* kTooLongMessage =
    "Podaci prelaze 331 UTF-8 bajt za NBS IPS QR. Skratite naziv, adresu ili svrhu plaćanja.";


using ascii::Trim;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives the number of
// code points: "ž" is two bytes and counts as 1.
size_t CodePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// An integer column; NULL counts as 0, and a text that is no integer fails the
// range check like an out-of-range number.
bool IntegerIn(const db::Field& f, int64_t lo, int64_t hi, int64_t& value) {
  try {
    value = f.AsInteger();
  } catch (const db::SqlError&) {
    return false;
  }
  return value >= lo && value <= hi;
}

// A value of 1234.5 gives 123450 cents and the text "1234,50": a comma before two decimals and no
// thousands separator.
std::string AmountText(const db::Field& iznos) {
  if (iznos.IsNull()) throw EIpsQr(kAmountMessage);
  double v = 0;
  try {
    v = iznos.AsFloat();
  } catch (const db::SqlError&) {
    throw EIpsQr(kAmountMessage);
  }
  if (!std::isfinite(v) || v < 0 || v > 999999999999.99) throw EIpsQr(kAmountMessage);
  const int64_t cents = CurrencyToCents(Money::FromDouble(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld,%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return buf;
}

}  // namespace

std::string BuildIpsQrPayload(const db::Query& q, std::string_view accountColumn,
                              std::string_view modelColumn, std::string_view referenceColumn) {
  // Trimmed and upper-cased before the check, so " rsd " is accepted.
  const std::string currency = ascii::ToUpper(std::string(Trim(q.FieldByName("valuta").AsString())));
  if (currency != "RSD") throw EIpsQr(kCurrencyMessage);

  const std::string account = NormalizeRecipientAccount(q.FieldByName(accountColumn).AsString());
  // The recipient is required, up to 70 characters and three lines; the payer is optional. The
  // purpose is one line of up to 35 characters.
  const std::string n = NormalizeQrText(q.FieldByName("primalac").AsString(), "Primalac", 70, true, false);
  const std::string p = NormalizeQrText(q.FieldByName("platilac").AsString(), "Platilac", 70, false, false);
  const std::string s =
      NormalizeQrText(q.FieldByName("opis").AsString(), "Svrha plaćanja", 35, false, true);
  const std::string amount = AmountText(q.FieldByName("iznos"));

  int64_t code = 0;
  // The range 100 to 299 allows exactly the three-digit codes that begin with 1 or 2.
  if (!IntegerIn(q.FieldByName("sif_pl"), 100, 299, code)) throw EIpsQr(kCodeMessage);

  std::string ro = NormalizeQrText(q.FieldByName(referenceColumn).AsString(),
                                   "Poziv na broj odobrenja", 33, false, true);
  int64_t model = 0;
  if (!IntegerIn(q.FieldByName(modelColumn), 0, 99, model)) throw EIpsQr(kModelMessage);
  // Model 0 may come without a reference; any other model requires one.
  if (ro.empty() && model != 0) throw EIpsQr(kMissingReferenceMessage);
  if (model == 97) {
    ro = BankAccount::StripModel97Reference(ro);
    if (ro.size() < 3 || !IsAllDigits(ro)) throw EIpsQr(kModel97FormMessage);
    if (!BankAccount::Model97ControlValid(ro)) throw EIpsQr(kModel97ControlMessage);
  }

  // The fields always come in this order. The amount follows "RSD" with no separator, as in
  // "I:RSD1234,50", and the empty optional fields P, S and RO are left out.
  std::string text = "K:PR|V:01|C:1|R:" + account + "|N:" + n + "|I:RSD" + amount;
  if (!p.empty()) text += "|P:" + p;
  text += "|SF:" + std::to_string(code);
  if (!s.empty()) text += "|S:" + s;
  if (!ro.empty()) {
    char mm[8];
    // The model is always written as two digits, so 0 gives "00" before the reference.
    std::snprintf(mm, sizeof mm, "%02d", static_cast<int>(model));
    text += "|RO:" + std::string(mm) + ro;
  }
  // The limit is counted in bytes of the UTF-8 text, not in characters.
  if (text.size() > kMaxPayloadBytes) throw EIpsQr(kTooLongMessage);
  return text;
}

std::string BuildIpsQrPayloadPrenos(const db::Query& order) {
  return BuildIpsQrPayload(order, "rn_pr", "mod_2", "poz_2");
}

std::string BuildIpsQrPayloadUplata(const db::Query& order) {
  return BuildIpsQrPayload(order, "rn_pl", "mod_1", "poz_1");
}

std::string NormalizeRecipientAccount(std::string_view account) {
  std::string digits, message;
  if (!BankAccount::TryNormalizeAccount(account, digits, message))
    throw EIpsQr("Račun primaoca: " + message);
  return digits;
}

// Each line is trimmed and blank lines are dropped. The rest are joined with '\n', or with a space
// when singleLine is set: "  A \n\n B " gives "A\nB" or "A B".
std::string NormalizeQrText(std::string_view text, const std::string& label, int maxChars,
                            bool required, bool singleLine) {
  std::string result;
  size_t lines = 0;
  for (const std::string_view raw : ascii::SplitLines(text)) {
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (lines++) result += singleLine ? ' ' : '\n';
    result += line;
  }

  if (required && result.empty()) throw EIpsQr(label + " nije popunjen.");
  // The length is counted after joining, so the separators count as characters; a negative
  // maxChars acts as 0.
  if (CodePoints(result) > static_cast<size_t>(std::max(maxChars, 0))) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s može imati najviše %d znakova za NBS IPS QR.",
                  label.c_str(), maxChars);
    throw EIpsQr(buf);
  }
  for (const char c : result) {
    // A '|' would split the payload's fields. Control characters are refused except '\n', which
    // only a multi-line result can contain.
    if (c == '|' || (ascii::IsControl(c) && c != '\n'))
      throw EIpsQr(label + " sadrži znak koji nije dozvoljen u NBS IPS QR kodu.");
  }
  if (!singleLine && lines > 3) throw EIpsQr(label + " može imati najviše tri reda.");
  return result;
}

int Mod97(std::string_view digits) { return BankAccount::Mod97(digits); }

bool IsAllDigits(std::string_view text) { return BankAccount::IsAllDigits(text); }

void TMonoBitmap::SetSize(int w, int h) {
  // Negative sizes clamp to 0, and every pixel is cleared in row-major order.
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<size_t>(width) * height, 0);
}

void TMonoBitmap::Fill(bool black) { std::fill(pixels.begin(), pixels.end(), black ? 1 : 0); }

// Fills the half-open rectangle [left, right) x [top, bottom), clipped to the bitmap; a rectangle
// with right <= left fills nothing.
void TMonoBitmap::FillRect(int left, int top, int right, int bottom, bool black) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  for (int y = top; y < bottom; ++y)
    std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width + left,
                std::max(right - left, 0), black ? 1 : 0);
}

void RenderQrBitmap(const std::string& text, TMonoBitmap& bitmap) {
  using qrcodegen::QrCode;
  using qrcodegen::QrSegment;
  // makeSegments reads a C string; a text with a NUL byte goes in as bytes.
  const std::vector<QrSegment> segments =
      text.find('\0') == std::string::npos
          ? QrSegment::makeSegments(text.c_str())
          : std::vector<QrSegment>{QrSegment::makeBytes(std::vector<uint8_t>(text.begin(), text.end()))};
  // Medium error correction, versions 1 to 13 and automatic mask. A payload too long for version
  // 13 makes qrcodegen throw data_too_long.
  const QrCode qr = QrCode::encodeSegments(segments, QrCode::Ecc::MEDIUM, 1, 13, -1, false);
  const int n = qr.getSize();
  // For a version 1 code, n = 21, so each side is (21 + 2 * kBorderModules) * kModulePixels
  // pixels.
  const int side = (n + 2 * kBorderModules) * kModulePixels;
  bitmap.SetSize(side, side);
  bitmap.Fill(false);
  // Module (x, y) is drawn shifted by the border, so the quiet zone around the code stays white.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (qr.getModule(x, y))
        bitmap.FillRect((x + kBorderModules) * kModulePixels, (y + kBorderModules) * kModulePixels,
                        (x + kBorderModules + 1) * kModulePixels,
                        (y + kBorderModules + 1) * kModulePixels, true);
}

}  // namespace IpsQr
