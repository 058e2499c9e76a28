// The text rules of the import: amounts, bounded numbers, accounts, lines.
#include <gtest/gtest.h>

#include "ExcelImport.h"
#include "ExchangeTest.h"

using namespace ExcelImport;
using exchange_test::Data;
using exchange_test::ErrorOf;

// Either "." or "," may be the decimal mark, and dot, comma, space or no-break space may group
// thousands by three. A lone mark followed by three digits is read as decimals and refused. At
// most twelve whole digits are allowed, so "1000000000000" is out of range.
TEST(ParseAmountText, TableOfTypedAmounts) {
  const std::string decimals = "Iznos mora imati jednu ili dve cifre iza decimalnog separatora.";
  const std::string groups = "Grupe hiljada u iznosu nisu ispravne.";
  const std::string chars = "Iznos sadrži nedozvoljene znakove.";
  const std::string range = "Iznos mora biti nenegativan broj sa najviše dve decimale.";
  struct Case {
    const char* input;
    int64_t cents;  // when message is empty
    std::string message;
  } cases[] = {
      {"", 0, ""},
      {"   ", 0, ""},
      {"1234", 123400, ""},
      {"1234,5", 123450, ""},
      {"1.234,56", 123456, ""},
      {"1,234.56", 123456, ""},
      {"1 234,56", 123456, ""},
      {"1\xC2\xA0" "234,56", 123456, ""},
      {" \t12.345.678,90\t", 1234567890, ""},
      {"999999999999,99", 99999999999999, ""},
      {"0,01", 1, ""},
      {"1.234", 0, decimals},
      {"1.234.567", 0, decimals},
      {"12,3456", 0, decimals},
      {"5,", 0, decimals},
      {"1.23.456,00", 0, groups},
      {"1234.567,89", 0, groups},
      {"-5", 0, chars},
      {",5", 0, chars},
      {"1.234.56", 0, chars},
      {"12a", 0, chars},
      {"1000000000000", 0, range},
      {"99999999999999999999999", 0, range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    if (c.message.empty()) {
      // Money counts hundredths of a cent, so "1.234,56" becomes 123456 cents, which is 12345600
      // units.
      EXPECT_EQ(ParseAmountText(c.input), Money::FromUnits(c.cents * 100));
    } else {
      EXPECT_EQ(ErrorOf([&] { ParseAmountText(c.input); }), c.message);
    }
  }
}

TEST(ParseBoundedInt, RangeAndWholeNumbersOnly) {
  // An empty text gives 0. Spaces are trimmed, leading zeros are allowed, and the upper bound is
  // inclusive.
  EXPECT_EQ(ParseBoundedInt("", "Šifra plaćanja", 999), 0);
  EXPECT_EQ(ParseBoundedInt(" 221 ", "Šifra plaćanja", 999), 221);
  EXPECT_EQ(ParseBoundedInt("999", "Šifra plaćanja", 999), 999);
  EXPECT_EQ(ParseBoundedInt("007", "Model zaduženja", 99), 7);
  // Fractions, signs, exponents and digits past the integer range all give the same message, which
  // is led by the label.
  for (const char* bad : {"1000", "-1", "2.5", "a", "1e2", "99999999999999999999"})
    EXPECT_EQ(ErrorOf([&] { ParseBoundedInt(bad, "Šifra plaćanja", 999); }),
              "Šifra plaćanja mora biti ceo broj od 0 do 999.")
        << bad;
  EXPECT_EQ(ErrorOf([&] { ParseBoundedInt("x", "Poštanski broj", 999999); }),
            "Poštanski broj mora biti ceo broj od 0 do 999999.");
}

TEST(ImportHelpers, AccountsLinesAndDigits) {
  std::string a = " 160-123456-54 ";
  NormalizeAccountField(a);
  // The middle part is padded with zeros to thirteen digits.
  EXPECT_EQ(a, "160-0000000123456-54");
  std::string bad = "160-123456-55";
  EXPECT_EQ(ErrorOf([&] { NormalizeAccountField(bad); }),
            "Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa.");
  // On a failed check the field is left as it was given.
  EXPECT_EQ(bad, "160-123456-55");

  TImportRow row;
  row.Cells[3] = "Svrha";
  row.Cells[5] = "treći";
  // Cells 3, 4 and 5 each end with CRLF, so the empty cell 4 becomes an empty line.
  EXPECT_EQ(JoinThreeCells(row, 3), "Svrha\r\n\r\ntreći\r\n");
  EXPECT_EQ(JoinThreeCells(row, 0), "\r\n\r\n\r\n");

  EXPECT_TRUE(IsAllDigits("0123456789"));
  // An empty text does not count as all digits.
  EXPECT_FALSE(IsAllDigits(""));
  EXPECT_FALSE(IsAllDigits("12 3"));
  EXPECT_FALSE(IsAllDigits("١٢"));  // Arabic-Indic digits are no ASCII digits
}
