#include "Money.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include "os/AsciiText.h"

Money Money::FromDouble(double value) {
  // The product is rounded once; fma gives exactly what that rounding dropped,
  // so the result is the ten-thousandth nearest to the double's exact value.
  const double scaled = value * 10000.0;
  if (!(std::fabs(scaled) <= 0x1p63)) throw EMoneyRange();  // also NaN and infinities
  const double dropped = std::fma(value, 10000.0, -scaled);
  if (std::fabs(scaled) >= 0x1p52) {
    // A whole number already; the dropped part may still move it, halves away from zero.
    const double step = scaled > 0 ? std::floor(dropped + 0.5) : std::ceil(dropped - 0.5);
    const __int128 r = static_cast<__int128>(scaled) + static_cast<__int128>(step);
    if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min())
      throw EMoneyRange();
    return Money{static_cast<int64_t>(r)};
  }
  const double whole = std::trunc(scaled);
  if (std::fabs(scaled - whole) == 0.5) {
    // On a half of the rounded product: the dropped part says on which side
    // the exact value lies; a true tie goes away from zero.
    const int64_t w = static_cast<int64_t>(whole);
    const int64_t away = scaled > 0 ? w + 1 : w - 1;
    if (dropped == 0) return Money{away};
    return Money{(scaled > 0) == (dropped > 0) ? away : w};
  }
  return Money{std::llround(scaled)};
}

int64_t CurrencyToCents(Money amount) {
  const int64_t n = amount.units;
  const int64_t q = n / 100;
  const int64_t r = n % 100;  // sign of n
  if (r >= 50) return q + 1;
  if (r <= -50) return q - 1;
  return q;
}

Money CentsToCurrency(int64_t cents) {
  if (cents > kMaxCents || cents < -kMaxCents) throw EMoneyRange();
  return Money{cents * 100};
}

Money RoundMoney(Money amount) { return CentsToCurrency(CurrencyToCents(amount)); }

std::string FormatMoneyDot(Money amount) {
  const int64_t cents = CurrencyToCents(amount);
  const uint64_t mag = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", cents < 0 ? "-" : "",
                static_cast<unsigned long long>(mag / 100), static_cast<unsigned long long>(mag % 100));
  return buf;
}

void AddCentsChecked(int64_t& sum, int64_t cents) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  if ((cents > 0 && sum > kMax - cents) || (cents < 0 && sum < kMin - cents)) throw EMoneyRange();
  sum += cents;
}

namespace {
std::optional<NumberSeparators>& OverrideSeps() {
  static std::optional<NumberSeparators> s;
  return s;
}

NumberSeparators SystemSeparators() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return SeparatorsFromLocale(".", "");
  const NumberSeparators out =
      SeparatorsFromLocale(nl_langinfo_l(RADIXCHAR, loc), nl_langinfo_l(THOUSEP, loc));
  freelocale(loc);
  return out;
}
}  // namespace

NumberSeparators SeparatorsFromLocale(const char* decimal, const char* thousands) {
  NumberSeparators out;
  out.decimal = decimal && *decimal ? decimal : ".";
  if (thousands && *thousands) {
    out.thousands = thousands;
  } else {
    // Several locales (C, sr_RS among them) name no grouping character; the
    // pattern still groups, so take the one that cannot be read as the decimal.
    out.thousands = out.decimal == "," ? "." : ",";
  }
  return out;
}

NumberSeparators CurrentNumberSeparators() {
  if (OverrideSeps()) return *OverrideSeps();
  static const NumberSeparators system = SystemSeparators();
  return system;
}

void SetNumberSeparators(const NumberSeparators& seps) { OverrideSeps() = seps; }
void ResetNumberSeparators() { OverrideSeps().reset(); }

std::string FormatCentsGrouped(int64_t cents, const NumberSeparators& seps) {
  const uint64_t mag = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  const std::string whole = std::to_string(mag / 100);
  std::string out = cents < 0 ? "-" : "";
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += seps.thousands;
    out += whole[i];
  }
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02u", static_cast<unsigned>(mag % 100));
  return out + seps.decimal + frac;
}

void TMoneyTotals::Add(std::string_view currency, Money amount, bool selected) {
  std::string code = ascii::ToUpper(std::string(ascii::Trim(currency)));
  if (code.empty()) code = "(bez valute)";

  TCurrencyTotal* entry = nullptr;
  for (auto& t : Totals)
    if (t.Code == code) {
      entry = &t;
      break;
    }
  if (!entry) {
    Totals.push_back(TCurrencyTotal{code, 0, 0});
    entry = &Totals.back();
  }
  const int64_t cents = CurrencyToCents(amount);
  AddCentsChecked(entry->TotalCents, cents);
  if (selected) AddCentsChecked(entry->SelectedCents, cents);
}

std::string TMoneyTotals::Summary(const NumberSeparators& seps) const {
  if (Totals.empty()) return "0,00";
  std::string out;
  for (size_t i = 0; i < Totals.size(); ++i) {
    const auto& t = Totals[i];
    if (i) out += "; ";
    // Converting back checks the bound of the amount type.
    CentsToCurrency(t.SelectedCents);
    CentsToCurrency(t.TotalCents);
    out += t.Code + ": " + FormatCentsGrouped(t.SelectedCents, seps) + " / " +
           FormatCentsGrouped(t.TotalCents, seps);
  }
  return out;
}
