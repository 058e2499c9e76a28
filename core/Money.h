#pragma once
// Amounts and whole-cent arithmetic.
//
// An amount is a signed 64-bit count of ten-thousandths (four decimals); no
// double is kept inside. Doubles enter only through Money::FromDouble (the
// nearest ten-thousandth) and leave through ToDouble, at the edges where a
// stored REAL or a spreadsheet number meets the program.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The range error of amounts and sums in cents.
class EMoneyRange : public std::range_error {
 public:
  EMoneyRange() : std::range_error(kMessage) {}
  static constexpr const char* kMessage = "Ukupan iznos prelazi dozvoljeni opseg.";
};

struct Money {
  int64_t units = 0;  // ten-thousandths

  static constexpr Money FromUnits(int64_t u) { return Money{u}; }
  // Nearest ten-thousandth, half away from zero; EMoneyRange outside the type's
  // range (and for NaN).
  static Money FromDouble(double value);
  double ToDouble() const { return static_cast<double>(units) / 10000.0; }

  friend constexpr bool operator==(Money a, Money b) { return a.units == b.units; }
  friend constexpr auto operator<=>(Money a, Money b) { return a.units <=> b.units; }
};

// Largest absolute number of cents that converts back into an amount.
inline constexpr int64_t kMaxCents = 92233720368547758LL;
// Largest amount of one order (999999999999.99) in cents: what the order
// editor, the import and the QR text accept, and what a stored REAL keeps exactly.
inline constexpr int64_t kMaxOrderCents = 99999999999999LL;

int64_t CurrencyToCents(Money amount);        // half away from zero
Money CentsToCurrency(int64_t cents);          // EMoneyRange beyond ±kMaxCents
Money RoundMoney(Money amount);                // never throws
std::string FormatMoneyDot(Money amount);      // "0.00" with "."
void AddCentsChecked(int64_t& sum, int64_t cents);  // EMoneyRange on overflow, sum kept

// Thousands and decimal separators of the user's number format (UTF-8 texts).
struct NumberSeparators {
  std::string thousands = ",";
  std::string decimal = ".";
};
// The separators of the system locale (LC_ALL, LC_NUMERIC or LANG, read once)
// unless a test or the program set others.
NumberSeparators CurrentNumberSeparators();
// From a locale's decimal point and thousands separator; an empty thousands
// separator becomes "." beside a "," decimal and "," otherwise.
NumberSeparators SeparatorsFromLocale(const char* decimal, const char* thousands);
void SetNumberSeparators(const NumberSeparators& seps);
void ResetNumberSeparators();  // back to the system locale

// "#,##0.00" of whole cents with the given separators.
std::string FormatCentsGrouped(int64_t cents, const NumberSeparators& seps);

struct TCurrencyTotal {
  std::string Code;
  int64_t SelectedCents = 0;
  int64_t TotalCents = 0;
};

class TMoneyTotals {
 public:
  std::vector<TCurrencyTotal> Totals;

  void Add(std::string_view currency, Money amount, bool selected);
  std::string Summary() const { return Summary(CurrentNumberSeparators()); }
  std::string Summary(const NumberSeparators& seps) const;
};
