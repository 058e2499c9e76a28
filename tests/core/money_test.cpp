/*
 * Tests the money type, which keeps amounts as integer units of one ten-thousandth. Conversion
 * from doubles and to cents rounds half away from zero, and the kMaxCents bound raises range
 * errors. Also covered are dot formatting, checked cent addition, and TMoneyTotals, which sums
 * selected and total cents per currency code and formats them with the current separators. Range
 * failures must be EMoneyRange with one fixed message. MoneyTotalsTest sets thousands "." and
 * decimal "," before each test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Money.h"

namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
const char* const kRangeMessage = "Ukupan iznos prelazi dozvoljeni opseg.";

// The check passes only if f throws a std::range_error whose dynamic type is EMoneyRange and whose
// message is kRangeMessage. Any other exception escapes to the test framework.
template <typename F>
void ExpectRangeError(F&& f) {
  try {
    f();
    ADD_FAILURE() << "no range error";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), kRangeMessage);
    EXPECT_NE(dynamic_cast<const EMoneyRange*>(&e), nullptr);
  }
}

// A cent is 100 units, so the last two digits decide: 12350 has remainder 50 and becomes 124
// cents, while 12349 has 49 and stays at 123. Negative values mirror the positive ones.
TEST(MoneyCents, HalfAwayFromZeroOnTenThousandths) {
  struct Case {
    int64_t units, cents;
  } cases[] = {
      {12350, 124},  {-12350, -124}, {12349, 123}, {-12349, -123},
      {50, 1},       {-50, -1},      {49, 0},      {-49, 0},
      {0, 0},        {99, 1},        {-99, -1},    {150, 2},
      {kMax64, 92233720368547758LL},  // ...5807: remainder 7
      {kMin64, -92233720368547758LL},
      {9223372036854775750LL, 92233720368547758LL},  // remainder 50 rounds up to the bound
      {-9223372036854775750LL, -92233720368547758LL},
      {9223372036854775749LL, 92233720368547757LL},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CurrencyToCents(Money::FromUnits(c.units)), c.cents) << c.units;
}

// kMaxCents, 92233720368547758, is the cents of the largest 64-bit unit count, so converting back
// up to it fits and one cent more raises.
TEST(MoneyCents, BackToAmountWithinTheBound) {
  EXPECT_EQ(CentsToCurrency(kMaxCents).units, kMaxCents * 100);
  EXPECT_EQ(CentsToCurrency(-kMaxCents).units, -kMaxCents * 100);
  EXPECT_EQ(CentsToCurrency(-5).units, -500);
  for (int64_t bad : {kMaxCents + 1, -kMaxCents - 1, kMax64, kMin64})
    ExpectRangeError([&] { CentsToCurrency(bad); });
}

TEST(MoneyRound, FromDoublesAndAtTheLimits) {
  struct Case {
    double in;
    int64_t units;
  } cases[] = {
      {0.005, 100},  {-0.005, -100}, {0.0049, 0},     {-0.0049, 0},  {1.2350, 12400},
      {-1.2350, -12400}, {1.2349, 12300}, {1.005, 10100}, {1234.5, 12345000}, {0, 0},
  };
  // RoundMoney keeps units but snaps them to whole cents, half away from zero: 1.005 is 10050
  // units and becomes 10100.
  for (const auto& c : cases) EXPECT_EQ(RoundMoney(Money::FromDouble(c.in)).units, c.units) << c.in;
  // Never raises, not even at the ends of the type.
  EXPECT_EQ(RoundMoney(Money::FromUnits(kMax64)).units, 9223372036854775800LL);
  EXPECT_EQ(RoundMoney(Money::FromUnits(kMin64)).units, -9223372036854775800LL);
}

TEST(MoneyFromDouble, NearestTenThousandthOfTheExactValue) {
  struct Case {
    double in;
    int64_t units;
  } cases[] = {
      {1.2350, 12350},
      {-1.2349, -12349},
      {0.00005, 1},  // the double lies just above half a ten-thousandth
      {-0.00005, -1},
      // The products of these round to exactly x.5 although the doubles lie
      // below it: the nearest ten-thousandth is the lower one.
      {0.00035, 3},
      {-0.00035, -3},
      {0.00065, 6},
      // ...and these lie above it.
      {0.00025, 3},
      {-0.00075, -8},
      {0.5 / 10000, 1},  // exactly representable half: away from zero
      {922337203685477.0, 9223372036854770000LL},
      {-922337203685477.0, -9223372036854770000LL},
      {-0.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Money::FromDouble(c.in).units, c.units) << c.in;
  EXPECT_DOUBLE_EQ(Money::FromUnits(12345000).ToDouble(), 1234.5);
}

// The type spans -922337203685477.5808 to 922337203685477.5807. Values beyond it, infinities and
// NaN raise instead of wrapping.
TEST(MoneyFromDouble, OutsideTheTypeRaisesTheRangeError) {
  // -922337203685477.5808 as a double is ...477.625, below the smallest amount.
  for (double bad : {922337203685477.6, -922337203685477.5808, 1e19, -1e300,
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    ExpectRangeError([&] { Money::FromDouble(bad); });
  // 922337203685477.5 is exactly representable and lies inside the range, so it converts without
  // rounding.
  EXPECT_EQ(Money::FromDouble(922337203685477.5).units, 9223372036854775000LL);
}

// Amounts are printed with a point and no grouping after rounding to cents, so -49 units rounds to
// zero cents and prints without a minus sign.
TEST(MoneyFormatDot, PointNoGroupingRoundedToCents) {
  struct Case {
    int64_t units;
    const char* text;
  } cases[] = {
      {12345000, "1234.50"}, {0, "0.00"}, {-5000, "-0.50"},  {-49, "0.00"},
      {12350, "1.24"},       {-12350, "-1.24"}, {kMax64, "922337203685477.58"},
      {kMin64, "-922337203685477.58"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMoneyDot(Money::FromUnits(c.units)), c.text) << c.units;
}

// On overflow the sum is left as it was, in both directions, including -1 plus the smallest 64-bit
// value.
TEST(MoneyAddChecked, OverflowRaisesAndKeepsTheSum) {
  int64_t sum = kMax64;
  ExpectRangeError([&] { AddCentsChecked(sum, 1); });
  EXPECT_EQ(sum, kMax64);
  sum = kMin64;
  ExpectRangeError([&] { AddCentsChecked(sum, -1); });
  EXPECT_EQ(sum, kMin64);
  sum = -1;
  ExpectRangeError([&] { AddCentsChecked(sum, kMin64); });
  EXPECT_EQ(sum, -1);
  // Right up to the limits is fine.
  sum = kMax64 - 5;
  AddCentsChecked(sum, 5);
  EXPECT_EQ(sum, kMax64);
  // kMax64 plus kMin64 is exactly -1, reached without overflow.
  AddCentsChecked(sum, kMin64);
  EXPECT_EQ(sum, -1);
  AddCentsChecked(sum, 0);
  EXPECT_EQ(sum, -1);
}

class MoneyTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetNumberSeparators({".", ","}); }
  void TearDown() override { ResetNumberSeparators(); }
};

// Codes are matched case-insensitively and listed in order of first appearance, each as code:
// selected / total. The true flag marks an amount as selected.
TEST_F(MoneyTotalsTest, SerbianExampleAndFirstAppearanceOrder) {
  TMoneyTotals t;
  t.Add("RSD", Money::FromDouble(1234.5), true);
  t.Add("eur", Money::FromDouble(150), false);
  t.Add("rsd", Money::FromDouble(8765.5), false);
  EXPECT_EQ(t.Summary(), "RSD: 1.234,50 / 10.000,00; EUR: 0,00 / 150,00");
}

// Whitespace is trimmed and ASCII letters upper-cased, so rsd, " RSD " and tab-wrapped RSD share
// one entry. Empty and blank codes share the (bez valute) entry, and 0.005 rounds to one cent.
TEST_F(MoneyTotalsTest, CodesTrimmedUpperCasedAndEmptyNamed) {
  TMoneyTotals t;
  t.Add("rsd", Money::FromDouble(1), true);
  t.Add(" RSD ", Money::FromDouble(2), false);
  t.Add("\tRSD\r\n", Money::FromDouble(3), true);
  t.Add("", Money::FromDouble(4), false);
  t.Add("  ", Money::FromDouble(5), true);
  t.Add("usd", Money::FromDouble(0.005), true);
  t.Add("čšž", Money::FromDouble(1), false);  // only ASCII letters change case
  ASSERT_EQ(t.Totals.size(), 4u);
  EXPECT_EQ(t.Totals[0].Code, "RSD");
  EXPECT_EQ(t.Totals[0].SelectedCents, 400);
  EXPECT_EQ(t.Totals[0].TotalCents, 600);
  EXPECT_EQ(t.Totals[1].Code, "(bez valute)");
  EXPECT_EQ(t.Totals[1].SelectedCents, 500);
  EXPECT_EQ(t.Totals[1].TotalCents, 900);
  EXPECT_EQ(t.Totals[2].Code, "USD");
  EXPECT_EQ(t.Totals[2].TotalCents, 1);
  EXPECT_EQ(t.Totals[3].Code, "čšž");
  EXPECT_EQ(t.Summary(), "RSD: 4,00 / 6,00; (bez valute): 5,00 / 9,00; USD: 0,01 / 0,01; čšž: 0,00 / 1,00");
}

TEST_F(MoneyTotalsTest, EmptyListIsFixedTextWhateverTheLocale) {
  SetNumberSeparators({",", "."});
  EXPECT_EQ(TMoneyTotals().Summary(), "0,00");
}

TEST_F(MoneyTotalsTest, SeparatorsAndNegativeAmountsInTheSummary) {
  TMoneyTotals t;
  t.Add("RSD", Money::FromDouble(-1234567.891), true);
  EXPECT_EQ(t.Summary(), "RSD: -1.234.567,89 / -1.234.567,89");
  // Multi-byte separators, such as the narrow no-break space of some locales.
  EXPECT_EQ(t.Summary({"\u202f", ","}), "RSD: -1\u202f234\u202f567,89 / -1\u202f234\u202f567,89");
  // FormatCentsGrouped takes cents and an explicit separator pair, and groups only from 1,000 up.
  EXPECT_EQ(FormatCentsGrouped(100000, {",", "."}), "1,000.00");
  EXPECT_EQ(FormatCentsGrouped(99999, {",", "."}), "999.99");
  EXPECT_EQ(FormatCentsGrouped(-1, {",", "."}), "-0.01");
}

TEST_F(MoneyTotalsTest, OverflowOfASum) {
  TMoneyTotals t;
  const Money big = Money::FromUnits(kMax64);  // 92233720368547758 cents
  t.Add("RSD", big, true);
  // Past the amount bound but inside 64-bit cents: adding works, showing raises.
  t.Add("RSD", Money::FromUnits(100), false);
  // The sum is kept in 64-bit cents, so one cent past kMaxCents is stored; only Summary, which
  // converts back to an amount, raises.
  EXPECT_EQ(t.Totals[0].TotalCents, kMaxCents + 1);
  ExpectRangeError([&] { t.Summary(); });
  // Overflow of the 64-bit sum itself: a hundred of the largest amounts fit, one more does not.
  TMoneyTotals u;
  for (int i = 0; i < 100; ++i) u.Add("EUR", big, false);
  const int64_t before = u.Totals[0].TotalCents;
  ExpectRangeError([&] { u.Add("EUR", big, false); });
  EXPECT_EQ(u.Totals[0].TotalCents, before);
  // Setting the fields directly shows the order inside Add: the total is raised first, then the
  // selected sum overflows, and the total is not rolled back.
  u.Totals[0].TotalCents = 0;
  u.Totals[0].SelectedCents = kMax64;
  ExpectRangeError([&] { u.Add("EUR", Money::FromUnits(100), true); });
  EXPECT_EQ(u.Totals[0].TotalCents, 1);  // the total was already raised
  EXPECT_EQ(u.Totals[0].SelectedCents, kMax64);
}

// An empty thousands separator is replaced by the one the decimal mark leaves free: "," gives "."
// and "." gives ",". An empty pair falls back to "." and ",".
TEST(MoneySeparators, LocaleWithoutGroupingCharacter) {
  struct Case {
    const char *dec, *thou, *wantDec, *wantThou;
  } cases[] = {
      {",", "", ",", "."},  // glibc's sr_RS
      {".", "", ".", ","},  // C
      {",", ".", ",", "."},
      {".", ",", ".", ","},
      {",", "\u202f", ",", "\u202f"},
      {"", "", ".", ","},
  };
  for (const auto& c : cases) {
    const NumberSeparators s = SeparatorsFromLocale(c.dec, c.thou);
    EXPECT_EQ(s.decimal, c.wantDec);
    EXPECT_EQ(s.thousands, c.wantThou);
  }
  // The braced pair names the thousands separator first, and ResetNumberSeparators drops the
  // override.
  SetNumberSeparators({"'", "."});
  EXPECT_EQ(CurrentNumberSeparators().thousands, "'");
  ResetNumberSeparators();
  EXPECT_NE(CurrentNumberSeparators().thousands, "'");
}

}  // namespace
