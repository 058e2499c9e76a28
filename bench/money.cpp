// Totals of the orders list: one TMoneyTotals.Add per listed order.
#include <benchmark/benchmark.h>

#include "BenchSize.h"

#include <random>
#include <string>
#include <vector>

#include "Money.h"

namespace {

// One listed order: its currency text, its amount and whether it is selected.
struct Order {
  std::string currency;
  Money amount;
  bool selected;
};

const std::vector<Order>& Orders() {
  // Built once by an immediately invoked lambda with a fixed seed. Currencies are picked uniformly
  // from five codes, including lower-case, padded and empty ones. Amounts are FromUnits of
  // multiples of 100, and about one order in three is selected.
  static const std::vector<Order> orders = [] {
    const char* const currencies[] = {"RSD", "eur", " USD ", "CHF", ""};
    std::mt19937_64 rng(42);
    std::vector<Order> v;
    const int n = BenchSize(1000000, 1000);
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      v.push_back({currencies[rng() % 5], Money::FromUnits(static_cast<int64_t>(rng() % 100000000) * 100),
                   rng() % 3 == 0});
    return v;
  }();
  return orders;
}

void BM_TotalsAdd1M(benchmark::State& state) {
  const auto& orders = Orders();
  for (auto _ : state) {
    // A fresh TMoneyTotals in each iteration, so sums never carry over between runs.
    TMoneyTotals totals;
    for (const auto& o : orders) totals.Add(o.currency, o.amount, o.selected);
    benchmark::DoNotOptimize(totals.Totals.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(orders.size()));
}
BENCHMARK(BM_TotalsAdd1M)->Unit(benchmark::kMillisecond);

void BM_TotalsAddAndSummary1M(benchmark::State& state) {
  const auto& orders = Orders();
  SetNumberSeparators({".", ","});
  for (auto _ : state) {
    TMoneyTotals totals;
    for (const auto& o : orders) totals.Add(o.currency, o.amount, o.selected);
    benchmark::DoNotOptimize(totals.Summary());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(orders.size()));
}
BENCHMARK(BM_TotalsAddAndSummary1M)->Unit(benchmark::kMillisecond);

void BM_FromDoubleAndRound(benchmark::State& state) {
  std::vector<double> values(1000);
  std::mt19937_64 rng(7);
  // Values 0 to 9999.999 with three decimals (for example 1234.567), so the rounding always has a
  // digit to drop.
  for (auto& v : values) v = static_cast<double>(rng() % 10000000) / 1000.0;
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(RoundMoney(Money::FromDouble(v)));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FromDoubleAndRound);

}  // namespace

BENCHMARK_MAIN();
