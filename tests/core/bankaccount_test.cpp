/*
 * Checks BankAccount's account parsing. TryNormalizeAccount turns a typed account into 18 digits
 * (3 bank, 13 party zero-padded, 2 control), TryFormatAccount into the same digits with dashes,
 * and both must agree on acceptance and message. A fixed table pins exact messages; a seeded
 * random run compares acceptance with plain arithmetic on all 18 digits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "BankAccount.h"

namespace {

const std::string kForm =
    "Račun mora imati oblik 3 cifre banke, 1 do 13 cifara partije i 2 kontrolne cifre.";
const std::string kControl =
    "Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa.";

struct Case {
  const char* text;
  const char* digits;   // empty: rejected
  const char* message;  // for rejected texts
};

// Example: "123-4-80" pads party 4 to 0000000000004, giving 123000000000000480; without dashes a
// text splits into 3 bank digits, the last 2 as control and the rest as party.
const Case kCases[] = {
    {"123-123456-70", "123000000012345670", ""},
    {"12312345670", "123000000012345670", ""},
    {"123000000012345670", "123000000012345670", ""},
    {"  123-123456-70\t\r\n", "123000000012345670", ""},
    {"123 - 123456 - 70", "123000000012345670", ""},
    {"123-4-80", "123000000000000480", ""},
    {"123-123456-71", "", kControl.c_str()},
    {"123456", "", kControl.c_str()},  // bank 123, party 4, control 56; 80 expected
    // 00, 01 and 99 leave the remainder 1 here, yet only 02 to 98 are control values.
    {"160-90-00", "", kControl.c_str()},
    {"160-90-97", "160000000000009097", ""},
    {"160-25-01", "", kControl.c_str()},
    {"160-25-98", "160000000000002598", ""},
    {"160-57-99", "", kControl.c_str()},
    {"160-57-02", "160000000000005702", ""},
    {"123 - 123 456 - 70", "", kForm.c_str()},
    {"123 12345670", "", kForm.c_str()},
    {"12345", "", kForm.c_str()},
    {"1234567890123456789", "", kForm.c_str()},
    {"123-12345678901234-70", "", kForm.c_str()},
    {"123-1234567890123-70", "", kControl.c_str()},  // 13 party digits is the most
    {"123-123456", "", kForm.c_str()},
    {"123-1-2-3", "", kForm.c_str()},
    {"123-123456-70-", "", kForm.c_str()},
    {"-123-123456-70", "", kForm.c_str()},
    {"123--70", "", kForm.c_str()},
    {"12-123456-70", "", kForm.c_str()},
    {"1234-123456-70", "", kForm.c_str()},
    {"123-123456-7", "", kForm.c_str()},
    {"123-12A456-70", "", kForm.c_str()},
    {"12A123456-70", "", kForm.c_str()},
    {"1231234567O", "", kForm.c_str()},
    {"", "", kForm.c_str()},
    {"   ", "", kForm.c_str()},
    {"\xc2\xa0" "123-123456-70", "", kForm.c_str()},  // a no-break space is no blank here
    {"123-\xef\xbc\x91" "23456-70", "", kForm.c_str()},  // full-width digit
    {"123-+123456-70", "", kForm.c_str()},
    {"'; DROP TABLE nalozi; --", "", kForm.c_str()},
};

TEST(BankAccountNormalize, EveryCase) {
  for (const auto& c : kCases) {
    // Outputs start as "stale" so each call is seen to overwrite both: digits emptied on
    // rejection, message emptied on success.
    std::string digits = "stale", message = "stale";
    const bool ok = BankAccount::TryNormalizeAccount(c.text, digits, message);
    EXPECT_EQ(ok, *c.digits != '\0') << c.text;
    EXPECT_EQ(digits, c.digits) << c.text;
    EXPECT_EQ(message, c.message) << c.text;

    std::string formatted = "stale", fmessage = "stale";
    EXPECT_EQ(BankAccount::TryFormatAccount(c.text, formatted, fmessage), ok) << c.text;
    EXPECT_EQ(fmessage, c.message) << c.text;
    if (ok) {
      const std::string d = c.digits;
      // Formatted form: 3 + "-" + 13 + "-" + 2 is 20 characters.
      EXPECT_EQ(formatted, d.substr(0, 3) + "-" + d.substr(3, 13) + "-" + d.substr(16)) << c.text;
      EXPECT_EQ(formatted.size(), 20u);
    } else {
      EXPECT_EQ(formatted, "") << c.text;
    }
  }
  std::string f, m;
  ASSERT_TRUE(BankAccount::TryFormatAccount("123-123456-70", f, m));
  EXPECT_EQ(f, "123-0000000123456-70");
  ASSERT_TRUE(BankAccount::TryFormatAccount("123-4-80", f, m));
  EXPECT_EQ(f, "123-0000000000004-80");
  // The formatted form reads back as itself.
  ASSERT_TRUE(BankAccount::TryFormatAccount(f, f, m));
  EXPECT_EQ(f, "123-0000000000004-80");
}

TEST(BankAccountIsAllDigits, Cases) {
  EXPECT_TRUE(BankAccount::IsAllDigits("0"));
  EXPECT_TRUE(BankAccount::IsAllDigits("0123456789"));
  EXPECT_FALSE(BankAccount::IsAllDigits(""));
  EXPECT_FALSE(BankAccount::IsAllDigits(" 1"));
  EXPECT_FALSE(BankAccount::IsAllDigits("12a"));
  EXPECT_FALSE(BankAccount::IsAllDigits("-1"));
  EXPECT_FALSE(BankAccount::IsAllDigits("\xd9\xa3"));  // Arabic-Indic three
  // Three bytes with a NUL in the middle: the check must go by length, not stop at the NUL.
  EXPECT_FALSE(BankAccount::IsAllDigits(std::string("1\0" "2", 3)));
}

// Against a plain remainder of the whole 18-digit number: valid exactly when
// it is 1 and the control value lies between 2 and 98.
TEST(BankAccountNormalize, RandomAgainstRemainderOf18Digits) {
  // A fixed seed keeps the 5000 cases the same on every run.
  std::mt19937_64 rng(20261215);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(0, 9));
    return s;
  };
  int valid = 0, control = 0, form = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::string bank = digits(3);
    const std::string party = digits(pick(1, 13));
    const std::string padded = std::string(13 - party.size(), '0') + party;
    std::string ctl = digits(2);
    if (pick(0, 1)) {  // half of them with the right control digits
      // body has at most 16 digits, so body * 100 + c stays below 10^18 and fits in uint64_t.
      const uint64_t body = std::stoull(bank + padded);
      // The 97 values 2..98 cover every remainder mod 97 once, so exactly one of them gives
      // remainder 1 and the loop always finds it. The other half keep random control digits, right
      // only by chance.
      for (int c = 2; c <= 98; ++c)
        if ((body * 100 + static_cast<uint64_t>(c)) % 97 == 1) {
          ctl = std::string(1, static_cast<char>('0' + c / 10)) + static_cast<char>('0' + c % 10);
          break;
        }
    }
    std::string text;
    bool wellFormed = true;
    switch (pick(0, 3)) {
      case 0: text = bank + party + ctl; break;
      case 1: text = bank + "-" + party + "-" + ctl; break;
      // Case 2 uses the padded party with blanks and a tab around the dashes and blanks at both
      // ends.
      case 2: text = " " + bank + " -\t" + padded + "- " + ctl + " "; break;
      case 3: {  // one character spoiled
        text = bank + "-" + party + "-" + ctl;
        const size_t at = static_cast<size_t>(pick(0, static_cast<int>(text.size()) - 1));
        // (Blanks and control characters would only be trimmed away next to a dash.)
        const char bad[] = {'x', '-', '.', '/', 'A'};
        // A dash is doubled rather than replaced, which leaves "--"; any other character is
        // replaced by one of bad.
        if (text[at] == '-') text.insert(at, "-");
        else text[at] = bad[pick(0, 4)];
        wellFormed = false;
        break;
      }
    }
    std::string got, message;
    const bool ok = BankAccount::TryNormalizeAccount(text, got, message);
    const std::string all18 = bank + padded + ctl;
    const int c = std::stoi(ctl);
    // The expected answer comes only from the digits, not from the code under test.
    const bool expectOk = wellFormed && std::stoull(all18) % 97 == 1 && c >= 2 && c <= 98;
    ASSERT_EQ(ok, expectOk) << text;
    if (ok) {
      ASSERT_EQ(got, all18) << text;
      ASSERT_EQ(message, "");
      ++valid;
    } else {
      ASSERT_EQ(got, "");
      // Well-formed texts that fail get kControl; spoiled ones get kForm.
      ASSERT_EQ(message, wellFormed ? kControl : kForm) << text;
      wellFormed ? ++control : ++form;
    }
  }
  // Expected shares: about a quarter spoiled (~1250), and of the rest half built valid (~1875) and
  // half with mostly wrong control digits (~1875), so each count passes 1000.
  EXPECT_GT(valid, 1000);
  EXPECT_GT(control, 1000);
  EXPECT_GT(form, 1000);
}

}  // namespace
