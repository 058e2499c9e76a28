// NBS IPS QR: the text of an order (every check and message), and the symbol
// drawn as a bitmap and read back by an independent decoder (zbar).
#include <gtest/gtest.h>
#include <zbar.h>

#include <optional>

#include "IpsQr.h"
#include "PrintingTestSupport.h"

using db::Value;
using IpsQr::EIpsQr;
using printing_test::OrderDb;

namespace {
using namespace zbar;

// The text SetExample's row must give: CRLF lines joined by a bare "\n", trailing blank lines
// dropped, the account "123-1234-76" padded to 18 digits as 123 + 0000000001234 + 76, the amount
// 1234.5 as "1234,50", and model 97 with the reference's hyphen removed.
const std::string kExample =
    "K:PR|V:01|C:1|R:123000000000123476|N:JP Vodovod\nBulevar 1\n11000 Beograd|I:RSD1234,50"
    "|P:Firma d.o.o.\nUlica 2\n21000 Novi Sad|SF:289|S:Račun za vodu|RO:97511234567";

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The Part's transfer order; each case changes some of its columns.
void SetExample(OrderDb& order) {
  // rn_pl, mod_1 and poz_1 are cleared so the transfer payload can come only from rn_pr, mod_2 and
  // poz_2; the cash-payment test swaps these.
  order.Set({
      {"id_vrste", Value::Integer(1)},
      {"valuta", Value::Text("RSD")},
      {"rn_pr", Value::Text("123-1234-76")},
      {"primalac", Value::Text("JP Vodovod\r\nBulevar 1\r\n11000 Beograd\r\n")},
      {"platilac", Value::Text("Firma d.o.o.\r\nUlica 2\r\n21000 Novi Sad\r\n")},
      {"iznos", Value::Real(1234.5)},
      {"sif_pl", Value::Integer(289)},
      {"opis", Value::Text("Račun za vodu\r\n\r\n\r\n")},
      {"mod_2", Value::Integer(97)},
      {"poz_2", Value::Text("51-1234567")},
      {"rn_pl", Value::Null()},
      {"mod_1", Value::Null()},
      {"poz_1", Value::Null()},
  });
}

// Only the first occurrence is replaced; a missing "from" fails the test, so a mistyped
// expectation cannot leave kExample unchanged and pass by accident.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(IpsQrPayload, OrderCases) {
  const std::string kControl = "Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa.";
  const std::string kForm = "Račun mora imati oblik 3 cifre banke, 1 do 13 cifara partije i 2 kontrolne cifre.";
  const std::string kCurrency = "NBS IPS QR podržava samo dinarske naloge (RSD).";
  const std::string kAmount = "Iznos za NBS IPS QR mora biti od 0,00 do 999999999999,99 RSD.";
  const std::string kCode = "Šifra plaćanja za NBS IPS QR mora imati tri cifre i počinjati sa 1 ili 2.";
  const std::string kChar = " sadrži znak koji nije dozvoljen u NBS IPS QR kodu.";
  // The example without its reference field, expected when the model is 0 or absent.
  const std::string noRo = Replace(kExample, "|RO:97511234567", "");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Value>> set;
    std::string payload;  // expected text, or
    std::string error;    // expected message
  };
  // Each case has a payload or an error, never both: a builder that returns must match the payload
  // with an empty error, and one that throws must give exactly the error text.
  const Case cases[] = {
      {"the Part's example", {}, kExample, ""},
      {"lower-case currency", {{"valuta", Value::Text("rsd")}}, kExample, ""},
      {"currency with blanks", {{"valuta", Value::Text(" RSD \t")}}, kExample, ""},
      {"EUR", {{"valuta", Value::Text("EUR")}}, "", kCurrency},
      {"no currency", {{"valuta", Value::Null()}}, "", kCurrency},
      {"bad control digits", {{"rn_pr", Value::Text("123-1234-77")}}, "", "Račun primaoca: " + kControl},
      {"no account", {{"rn_pr", Value::Null()}}, "", "Račun primaoca: " + kForm},
      {"account with letters", {{"rn_pr", Value::Text("123-12A4-76")}}, "", "Račun primaoca: " + kForm},
      {"no recipient", {{"primalac", Value::Null()}}, "", "Primalac nije popunjen."},
      {"blank recipient", {{"primalac", Value::Text(" \r\n\t\r\n")}}, "", "Primalac nije popunjen."},
      {"four recipient lines", {{"primalac", Value::Text("a\nb\nc\nd")}}, "",
       "Primalac može imati najviše tri reda."},
      {"blank middle line", {{"primalac", Value::Text("JP Vodovod\r\n   \r\n11000 Beograd")}},
       Replace(kExample, "N:JP Vodovod\nBulevar 1\n", "N:JP Vodovod\n"), ""},
      {"lines trimmed, CR alone", {{"primalac", Value::Text("  JP Vodovod \rBulevar 1\t\n11000 Beograd  ")}},
       kExample, ""},
      {"four purpose lines are one line", {{"opis", Value::Text("a\r\nb\nc\rd")}},
       Replace(kExample, "S:Račun za vodu", "S:a b c d"), ""},
      {"purpose too long", {{"opis", Value::Text(Repeat("x", 18) + "\n" + Repeat("y", 17))}}, "",
       "Svrha plaćanja može imati najviše 35 znakova za NBS IPS QR."},
      {"purpose with |", {{"opis", Value::Text("Račun|voda")}}, "", "Svrha plaćanja" + kChar},
      {"purpose with a tab", {{"opis", Value::Text("Račun\tvoda")}}, "", "Svrha plaćanja" + kChar},
      {"no purpose", {{"opis", Value::Null()}}, Replace(kExample, "|S:Račun za vodu", ""), ""},
      {"payer of 71", {{"platilac", Value::Text(Repeat("a", 71))}}, "",
       "Platilac može imati najviše 70 znakova za NBS IPS QR."},
      {"payer of 70 Š", {{"platilac", Value::Text(Repeat("Š", 70))}},
       Replace(kExample, "P:Firma d.o.o.\nUlica 2\n21000 Novi Sad", "P:" + Repeat("Š", 70)), ""},
      {"no payer", {{"platilac", Value::Null()}},
       Replace(kExample, "|P:Firma d.o.o.\nUlica 2\n21000 Novi Sad", ""), ""},
      {"payer with a control char", {{"platilac", Value::Text("Fir\x01ma")}}, "", "Platilac" + kChar},
      {"payer with DEL", {{"platilac", Value::Text("Fir\x7Fma")}}, "", "Platilac" + kChar},
      {"purpose with DEL", {{"opis", Value::Text("Račun\x7Fvoda")}}, "", "Svrha plaćanja" + kChar},
      {"amount 0", {{"iznos", Value::Real(0)}}, Replace(kExample, "I:RSD1234,50", "I:RSD0,00"), ""},
      {"amount rounded", {{"iznos", Value::Real(0.005)}}, Replace(kExample, "I:RSD1234,50", "I:RSD0,01"), ""},
      {"largest amount", {{"iznos", Value::Real(999999999999.99)}},
       Replace(kExample, "I:RSD1234,50", "I:RSD999999999999,99"), ""},
      {"amount too large", {{"iznos", Value::Real(1e12)}}, "", kAmount},
      {"negative amount", {{"iznos", Value::Real(-0.01)}}, "", kAmount},
      {"no amount", {{"iznos", Value::Null()}}, "", kAmount},
      {"amount text", {{"iznos", Value::Text("abc")}}, "", kAmount},
      {"code 189", {{"sif_pl", Value::Integer(189)}}, Replace(kExample, "SF:289", "SF:189"), ""},
      {"code 0", {{"sif_pl", Value::Integer(0)}}, "", kCode},
      {"code 99", {{"sif_pl", Value::Integer(99)}}, "", kCode},
      {"code 300", {{"sif_pl", Value::Integer(300)}}, "", kCode},
      {"no code", {{"sif_pl", Value::Null()}}, "", kCode},
      {"code text", {{"sif_pl", Value::Text("2x1")}}, "", kCode},
      {"model 0 with a reference", {{"mod_2", Value::Integer(0)}, {"poz_2", Value::Text("12-34 5")}},
       noRo + "|RO:0012-34 5", ""},
      {"model 5 without reference", {{"mod_2", Value::Integer(5)}, {"poz_2", Value::Null()}}, "",
       "Za uneti model nedostaje poziv na broj odobrenja."},
      {"no model, no reference", {{"mod_2", Value::Null()}, {"poz_2", Value::Text("  ")}}, noRo, ""},
      {"model 100", {{"mod_2", Value::Integer(100)}}, "", "Model poziva na broj mora biti od 00 do 99."},
      {"model -1", {{"mod_2", Value::Integer(-1)}}, "", "Model poziva na broj mora biti od 00 do 99."},
      {"model 97 with spaces", {{"poz_2", Value::Text("51 1234-567")}}, kExample, ""},
      {"model 97 bad control", {{"poz_2", Value::Text("51-1234568")}}, "",
       "Poziv na broj po modelu 97 nema ispravan kontrolni broj."},
      {"model 97 short", {{"poz_2", Value::Text("5-1")}}, "",
       "Poziv na broj po modelu 97 mora sadržati kontrolni broj i cifre."},
      {"model 97 letters", {{"poz_2", Value::Text("51-12A")}}, "",
       "Poziv na broj po modelu 97 mora sadržati kontrolni broj i cifre."},
      {"reference too long", {{"mod_2", Value::Integer(0)}, {"poz_2", Value::Text(Repeat("1", 34))}}, "",
       "Poziv na broj odobrenja može imati najviše 33 znakova za NBS IPS QR."},
      {"reference with |", {{"poz_2", Value::Text("51|1")}}, "", "Poziv na broj odobrenja" + kChar},
  };
  // A fresh database for each case, so columns one case changes do not carry into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderDb order;
    SetExample(order);
    // Applied over the example; an empty list leaves the example row as it is.
    order.Set(c.set);
    try {
      const std::string text = IpsQr::BuildIpsQrPayloadPrenos(order.Row());
      EXPECT_EQ(text, c.payload);
      // An expected error with no throw fails here; an unexpected throw fails on the message
      // compared with an empty string.
      EXPECT_TRUE(c.error.empty()) << "no error raised";
    } catch (const EIpsQr& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

// The size is counted in bytes, not characters.
TEST(IpsQrPayload, ExampleIs161BytesAndCashOrderUsesItsOwnColumns) {
  OrderDb order;
  SetExample(order);
  EXPECT_EQ(IpsQr::BuildIpsQrPayloadPrenos(order.Row()).size(), 161u);
  // A cash-payment order keeps the recipient's account, model and reference
  // in rn_pl, mod_1, poz_1.
  order.Set({{"rn_pl", Value::Text("123-1234-76")}, {"mod_1", Value::Integer(97)},
             {"poz_1", Value::Text("51-1234567")}, {"rn_pr", Value::Null()},
             {"mod_2", Value::Null()}, {"poz_2", Value::Null()}});
  // The cash-payment builder takes the same account, model and reference from the other columns
  // and yields the very same text.
  EXPECT_EQ(IpsQr::BuildIpsQrPayloadUplata(order.Row()), kExample);
  // With rn_pr NULL, the transfer builder fails as in the "no account" case.
  EXPECT_THROW(IpsQr::BuildIpsQrPayloadPrenos(order.Row()), EIpsQr);
}

// A bare OrderDb leaves every payment column NULL, so both builders must throw.
TEST(IpsQrPayload, AllColumnsNullIsRefused) {
  OrderDb order;
  EXPECT_THROW(IpsQr::BuildIpsQrPayloadPrenos(order.Row()), EIpsQr);
  EXPECT_THROW(IpsQr::BuildIpsQrPayloadUplata(order.Row()), EIpsQr);
}

// Texts of 331 and 332 bytes: every field at its longest, the recipient's
// letters partly two bytes long.
std::string LongRecipient(int twoByteLetters) {
  // Always 70 characters; each Š is two UTF-8 bytes, so every added Š makes the payload one byte
  // longer.
  return Repeat("Š", twoByteLetters) + Repeat("a", 70 - twoByteLetters);
}

// Each field at its limit: recipient and payer 70 characters, purpose 35, the largest amount,
// model 0 with a 33-character reference.
void SetLongest(OrderDb& order, int twoByteLetters) {
  SetExample(order);
  order.Set({{"primalac", Value::Text(LongRecipient(twoByteLetters))},
             {"platilac", Value::Text(Repeat("p", 70))},
             {"opis", Value::Text(Repeat("s", 35))},
             {"iznos", Value::Real(999999999999.99)},
             {"mod_2", Value::Integer(0)},
             {"poz_2", Value::Text(Repeat("7", 33))}});
}

// 46 two-byte letters give 331 bytes, which passes; 47 give 332, which is refused even though
// every field is within its own character limit.
TEST(IpsQrPayload, ByteLimit) {
  OrderDb fits;
  SetLongest(fits, 46);
  EXPECT_EQ(IpsQr::BuildIpsQrPayloadPrenos(fits.Row()).size(), 331u);
  OrderDb over;
  SetLongest(over, 47);
  try {
    IpsQr::BuildIpsQrPayloadPrenos(over.Row());
    ADD_FAILURE() << "332 bytes accepted";
  } catch (const EIpsQr& e) {
    EXPECT_STREQ(e.what(),
                 "Podaci prelaze 331 UTF-8 bajt za NBS IPS QR. Skratite naziv, adresu ili svrhu plaćanja.");
  }
}

// Mod97 is the remainder of a decimal digit string; the empty string gives 0.
TEST(IpsQrHelpers, Mod97AndDigits) {
  EXPECT_EQ(IpsQr::Mod97(""), 0);
  EXPECT_EQ(IpsQr::Mod97("96"), 96);
  EXPECT_EQ(IpsQr::Mod97("97"), 0);
  // The model-97 reference "51-1234567" with its two control digits moved to the end, 1234567 then
  // 51, leaves remainder 1.
  EXPECT_EQ(IpsQr::Mod97("123456751"), 1);
  // The example account's 18 digits also leave 1.
  EXPECT_EQ(IpsQr::Mod97("123000000000123476"), 1);
  // A 32-digit number is past any 64-bit integer, so this checks that the remainder is computed on
  // text too long to convert whole.
  EXPECT_EQ(IpsQr::Mod97("99999999999999999999999999999999"), 60);
  EXPECT_TRUE(IpsQr::IsAllDigits("0123456789"));
  EXPECT_FALSE(IpsQr::IsAllDigits(""));
  EXPECT_FALSE(IpsQr::IsAllDigits("12 3"));
  // Only the ASCII digits 0 to 9 count; other scripts' digits are refused.
  EXPECT_FALSE(IpsQr::IsAllDigits("١٢"));
}

// Reads the bitmap back with zbar: raw bytes of the one QR symbol found.
std::optional<std::string> Decode(const IpsQr::TMonoBitmap& bmp) {
  // Black pixels become 0 and white 255 in one byte per pixel, the Y800 grey layout zbar reads;
  // the vector outlives the image, which is destroyed first.
  std::vector<unsigned char> gray(bmp.pixels.size());
  for (size_t i = 0; i < gray.size(); ++i) gray[i] = bmp.pixels[i] ? 0 : 255;
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  // All symbologies off, then QR alone on, in binary mode so the bytes come back unconverted and a
  // NUL byte survives.
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, bmp.width, bmp.height);
  zbar_image_set_data(image, gray.data(), gray.size(), nullptr);
  std::optional<std::string> result;
  // Only exactly one symbol found gives a result; none or several give nullopt.
  if (zbar_scan_image(scanner, image) == 1) {
    const zbar_symbol_t* sym = zbar_image_first_symbol(image);
    result = std::string(zbar_symbol_get_data(sym), zbar_symbol_get_data_length(sym));
  }
  zbar_image_destroy(image);
  zbar_image_scanner_destroy(scanner);
  return result;
}

// Six pixels per module and a four-module white border on each side: version 9's 53 modules give
// (53 + 8) * 6 = 366.
TEST(IpsQrSymbol, VersionSizeBorderAndDecodedBack) {
  OrderDb longest;
  SetLongest(longest, 46);
  const std::string text331 = IpsQr::BuildIpsQrPayloadPrenos(longest.Row());
  struct Case {
    std::string text;
    int side;  // (modules + 8) * 6
  };
  const Case cases[] = {
      {kExample, (53 + 8) * 6},   // version 9
      {text331, (69 + 8) * 6},    // version 13
      {"K:PR", (21 + 8) * 6},     // version 1
  };
  for (const auto& c : cases) {
    IpsQr::TMonoBitmap bmp;
    IpsQr::RenderQrBitmap(c.text, bmp);
    ASSERT_EQ(bmp.width, c.side);
    ASSERT_EQ(bmp.height, c.side);
    // Module (0, 0) is the black square (24, 24)-(30, 30); the border is white.
    for (int y = 24; y < 30; ++y)
      for (int x = 24; x < 30; ++x) ASSERT_TRUE(bmp.Black(x, y));
    // The 24-pixel border is checked on all four sides at once.
    for (int i = 0; i < c.side; ++i)
      for (int b = 0; b < 24; ++b) {
        ASSERT_FALSE(bmp.Black(i, b));
        ASSERT_FALSE(bmp.Black(b, i));
        ASSERT_FALSE(bmp.Black(i, c.side - 1 - b));
        ASSERT_FALSE(bmp.Black(c.side - 1 - b, i));
      }
    // Every module is one colour over its 6 x 6 pixels.
    for (int y = 24; y < c.side - 24; ++y)
      for (int x = 24; x < c.side - 24; ++x)
        ASSERT_EQ(bmp.Black(x, y), bmp.Black(x - (x - 24) % 6, y - (y - 24) % 6));
    EXPECT_EQ(Decode(bmp), c.text);
  }
}

TEST(IpsQrSymbol, SmallestVersionAtLevelMWithoutBoost) {
  // Version 8 at level M holds 152 bytes, version 9 from 153 on; the code is
  // never moved up to a higher level, which would show as the same size.
  const auto side = [](const std::string& text) {
    // Turns the width back into modules: 49 modules is version 8, 53 version 9.
    IpsQr::TMonoBitmap bmp;
    IpsQr::RenderQrBitmap(text, bmp);
    return bmp.width / 6 - 8;
  };
  EXPECT_EQ(side(Repeat("a", 152)), 49);
  EXPECT_EQ(side(Repeat("a", 153)), 53);
  EXPECT_EQ(side(Repeat("a", 331)), 69);
  IpsQr::TMonoBitmap bmp;
  // RenderQrBitmap itself refuses more than 331 bytes, the same limit the payload builder
  // enforces.
  EXPECT_THROW(IpsQr::RenderQrBitmap(Repeat("a", 332), bmp), std::length_error);
  // A text with a NUL byte is encoded as it is.
  const std::string withNul("a\0b", 3);
  // Built with an explicit length of 3 so the NUL is part of the text and not its end.
  IpsQr::RenderQrBitmap(withNul, bmp);
  EXPECT_EQ(Decode(bmp), withNul);
}

}  // namespace
