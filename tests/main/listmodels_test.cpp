// The plain rules of the register lists and the orders model, without a window.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <filesystem>
#include <optional>

#include <QLineEdit>

#include "DatePicker.h"
#include "Display.h"
#include "ListModels.h"
#include "ListQueries.h"
#include "OrderControls.h"
#include "RemovalSignals.h"
#include "TestSupport.h"
#include "os/AsciiText.h"

namespace {

TEST(OrderControlsTest, ButtonsPopupAndEntriesByKindStatusAndSelection) {
  struct Case {
    int kind, status, selected;
    std::optional<bool> neu, edit, del, bank;
    int popup;
    bool print, debit;
  };
  // An empty optional marks a control the states leave unset. In these cases that happens for the
  // kinds and statuses -1 and 3.
  const std::optional<bool> keep;
  // In this table, printSelected is true exactly when the selection count is nonzero. debitModel
  // is true only for kind 0, status 0.
  const Case cases[] = {
      {0, 0, 0, true, true, true, true, 0, false, true},
      {0, 0, 3, true, true, true, true, 0, true, true},
      {1, 1, 1, false, false, false, false, 1, true, false},
      {2, 2, 0, false, false, true, false, 2, false, false},
      {-1, -1, 0, keep, keep, keep, keep, -1, false, false},
      {3, 3, 1, keep, keep, keep, keep, -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.status << "/" << c.selected);
    const OrderControlStates s = OrderControls(c.kind, c.status, c.selected);
    EXPECT_EQ(s.newOrder, c.neu);
    EXPECT_EQ(s.editOrder, c.edit);
    EXPECT_EQ(s.deleteOrder, c.del);
    EXPECT_EQ(s.eBanking, c.bank);
    EXPECT_EQ(s.popup, c.popup);
    EXPECT_EQ(s.printSelected, c.print);
    EXPECT_EQ(s.debitModel, c.debit);
  }
}

TEST(ListTextTest, AsciiComparisonOfTheSort) {
  // The comparison goes byte by byte, not by number, so "10." sorts before "9.".
  EXPECT_LT(ascii::CompareIgnoringCase("10.", "9."), 0);
  EXPECT_LT(ascii::CompareIgnoringCase("1.", "10."), 0);
  EXPECT_EQ(ascii::CompareIgnoringCase("petar", "PETAR"), 0);
  // '_' is 0x5F. It sorts after 'Z' (0x5A) because letters compare as capitals; as lowercase, 'z'
  // (0x7A) would come after it.
  EXPECT_LT(ascii::CompareIgnoringCase("Z", "_"), 0);  // letters compare as capitals
  EXPECT_LT(ascii::CompareIgnoringCase("Zoran", "Čedomir"), 0);  // bytes above 127 after ASCII
  EXPECT_GT(ascii::CompareIgnoringCase("ab", "a"), 0);
}

TNalozi Amount(Money m, const char* currency) {
  TNalozi r;
  r.iznos = m;
  r.valuta = currency;
  return r;
}

TEST(ListTextTest, TotalsLine) {
  // The thousands separator is "." and the decimal one is ",". ResetNumberSeparators at the end
  // keeps them from leaking into other tests.
  SetNumberSeparators({".", ","});
  EXPECT_EQ(SelectionSummaryText({}, {}), "Izabrano naloga: 0/0    Iznos (izabrano / ukupno): 0,00");
  std::vector<TNalozi> rows(10);
  for (auto& r : rows) r = Amount(Money::FromDouble(1000), "RSD");
  rows[3].iznos = rows[7].iznos = Money::FromDouble(750);
  rows[0].iznos = Money::FromDouble(3500);
  std::vector<char> sel(10, 0);
  sel[3] = sel[7] = 1;
  // The total is 3500 + 7 × 1000 + 2 × 750 = 12.000,00. Rows 3 and 7 selected give 750 + 750 =
  // 1.500,00.
  EXPECT_EQ(SelectionSummaryText(rows, sel),
            "Izabrano naloga: 2/10    Iznos (izabrano / ukupno): RSD: 1.500,00 / 12.000,00");
  const std::vector<TNalozi> mixed = {Amount(Money::FromDouble(1), "rsd"), Amount(Money::FromDouble(2), "RSD "),
                                      Amount(Money::FromDouble(4), "RSD"), Amount(Money::FromDouble(8), "")};
  // "rsd", "RSD " and "RSD" add into one RSD total (selected 1 + 4 = 5, all 1 + 2 + 4 = 7). The
  // empty currency gets its own "(bez valute)" group.
  EXPECT_EQ(SelectionSummaryText(mixed, std::vector<char>{1, 0, 1, 0}),
            "Izabrano naloga: 2/4    Iznos (izabrano / ukupno): RSD: 5,00 / 7,00; (bez valute): 0,00 / 8,00");
  const std::vector<TNalozi> huge = {Amount(Money::FromUnits(INT64_MAX), "RSD"),
                                     Amount(Money::FromUnits(INT64_MAX), "RSD")};
  // The sum of two INT64_MAX amounts overflows, and the text is not built; EMoneyRange is thrown
  // instead.
  EXPECT_THROW(SelectionSummaryText(huge, {}), EMoneyRange);
  ResetNumberSeparators();
}

TEST(DatePickerTest, TwoDigitYearsAndRange) {
  EXPECT_EQ(PickerDateFormat(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)), "dd.MM.yyyy.");

  TDatePicker picker;
  picker.setDisplayFormat("dd.MM.yyyy.");
  picker.setDate(QDate(2026, 6, 15));
  // A two-digit year "24" is read as 2024 while the picker holds a date in 2026.
  picker.setText("15.03.24.");
  EXPECT_TRUE(picker.Validate());
  EXPECT_EQ(picker.date(), QDate(2024, 3, 15));
  picker.setDate(QDate(1700, 1, 1));
  // A date before the picker's minimum is clamped to 1752-10-01.
  EXPECT_EQ(picker.date(), QDate(1752, 10, 1));
  EXPECT_EQ(picker.maximumDate(), QDate(9999, 12, 31));
}

// The orders model over a real database file, checked by Qt's model tester
// through load, sort, append, change and removal.
// An orders model loaded from a real database file with one order of 10,00
// per payer, checked by Qt's model tester, with a selection over it.
struct LoadedOrders {
  // Members are destroyed in reverse order. The database connection closes before the temporary
  // directory goes, and the tester and the selection go before the model they watch.
  testing_support::TempDir dir;
  std::optional<testing_support::OpenDb> db;
  OrdersModel model;
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  QItemSelectionModel selection{&model};

  explicit LoadedOrders(const std::vector<std::string>& payers) {
    std::filesystem::copy_file(testing_support::TemplateDatabasePath(), dir.file("baza.db"));
    db.emplace(dir.file("baza.db"));
    // Each payer gets one order of 10 RSD with kind 1 and status 1. Their ids follow the insertion
    // order, as RowOfId(3) == 2 below shows.
    for (const std::string& n : payers)
      db->exec("insert into nalozi (id_vrste, platilac, primalac, iznos, valuta, id_statusa, obrisan) "
               "values (1, '" + n + "', 'x', 10, 'RSD', 1, 0)");
    db::Query q(db->tr);
    PrepareOrdersQuery(q, 1, 1, true, 0, 0, "", -1);
    model.Load(q);
  }
};

TEST(OrdersModelTest, KeepsItsContractAndTheSelectionThroughSorting) {
  LoadedOrders loaded({"Marko", "ana", "Zorica", "Branko", "ćira", "Dejan"});
  OrdersModel& model = loaded.model;
  QItemSelectionModel& selection = loaded.selection;
  ASSERT_EQ(model.Count(), 6);
  EXPECT_EQ(model.RowOfId(3), 2);

  selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // Marko
  selection.select(model.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // ćira
  selection.setCurrentIndex(model.index(2, 1), QItemSelectionModel::NoUpdate);                   // Zorica
  // The platilac text reads "name - , " because the address and place are empty. The ASCII
  // comparison puts lowercase "ana" among the capitals and "ćira", whose first byte is above 127,
  // last.
  model.SortByColumn(kColPlatilac, false);
  std::vector<std::string> order;
  for (const TNalozi& r : model.Rows()) order.push_back(r.platilac);
  EXPECT_EQ(order, (std::vector<std::string>{"ana - , ", "Branko - , ", "Dejan - , ", "Marko - , ", "Zorica - , ",
                                             "ćira - , "}));
  std::vector<std::string> selected;
  const std::vector<char> mask = model.SelectedMask(&selection);
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) selected.push_back(model.Row(static_cast<int>(i)).platilac);
  // The selection follows its rows rather than their positions: Marko moves from row 0 to row 3
  // and ćira from row 4 to row 5.
  EXPECT_EQ(selected, (std::vector<std::string>{"Marko - , ", "ćira - , "}));
  // The current index moves with Zorica from row 2 to row 4 and keeps its column.
  EXPECT_EQ(selection.currentIndex().row(), 4);
  EXPECT_EQ(selection.currentIndex().column(), 1);

  model.AppendRow(MakeOrderRow(99, Money::FromDouble(1.005), "EUR", 0, "Novi", "", 0, std::nullopt));
  // The appended row gets the next number after the six loaded, 7.
  EXPECT_EQ(model.Row(6).broj, 7);
  EXPECT_EQ(model.Text(6, kColIznos), FormatAmount(Money::FromDouble(1.01)));
  model.MutableRow(6).valuta = "RSD";
  model.RowChanged(6);
  // Duplicates are allowed in the list: 0 appears twice. After the sort, rows 6, 0, 2 and 3 are
  // Novi, ana, Dejan and Marko.
  model.RemoveRows({6, 0, 2, 3, 0});
  order.clear();
  for (const TNalozi& r : model.Rows()) order.push_back(r.platilac);
  EXPECT_EQ(order, (std::vector<std::string>{"Branko - , ", "Zorica - , ", "ćira - , "}));
  EXPECT_EQ(model.RowOfId(99), -1);
}

// Scattered rows leave in one pass: one layout change, whatever the number of
// ranges; the rows left close up in their order and keep their selection.
TEST(OrdersModelTest, RemovesScatteredRowsInOnePass) {
  std::vector<std::string> payers;
  for (int i = 1; i <= 10; ++i) payers.push_back("P" + std::to_string(i));
  LoadedOrders loaded(payers);
  OrdersModel& model = loaded.model;
  QItemSelectionModel& selection = loaded.selection;
  ASSERT_EQ(model.Count(), 10);
  const auto ids = [&] {
    std::vector<int64_t> out;
    for (const TNalozi& r : model.Rows()) out.push_back(r.id);
    return out;
  };
  const auto selectedIds = [&] {
    std::vector<int64_t> out;
    const std::vector<char> mask = model.SelectedMask(&selection);
    for (size_t i = 0; i < mask.size(); ++i)
      if (mask[i]) out.push_back(model.Row(static_cast<int>(i)).id);
    return out;
  };
  for (const int r : {1, 2, 5, 8})
    selection.select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Row 6 holds id 7 and stays; row 7 holds id 8, which is removed.
  const QPersistentModelIndex staying = model.index(6, 3), leaving = model.index(7, 2);

  {
    RemovalSignals signals_(&model);
    // Every other row, in any order, with a duplicate and rows not listed.
    model.RemoveRows({9, 1, 3, 7, 5, 3, 42, -1});
    EXPECT_TRUE(signals_.OnePass()) << signals_.rowsRemoved << " removals, " << signals_.layoutChanged
                                    << " layout changes, " << signals_.resets << " resets";
  }
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3, 5, 7, 9}));
  EXPECT_EQ(model.Text(2, kColBr), "5.");  // rows keep their numbers
  // Of the selected ids 2, 3, 6 and 9, only 3 and 9 remain.
  EXPECT_EQ(selectedIds(), (std::vector<int64_t>{3, 9}));
  EXPECT_EQ(staying.row(), 3);
  EXPECT_EQ(staying.column(), 3);
  EXPECT_FALSE(leaving.isValid());

  {
    // Nothing listed to remove: no signal at all.
    RemovalSignals signals_(&model);
    model.RemoveRows({});
    // With five rows left, 5 is past the end and -3 is negative, so nothing is removed.
    model.RemoveRows({5, -3});
    EXPECT_EQ(signals_.layoutChanged + signals_.rowsRemoved + signals_.resets, 0);
  }
  {
    RemovalSignals signals_(&model);
    model.RemoveRows({0, 1, 2, 3, 4});
    EXPECT_TRUE(signals_.OnePass());
  }
  EXPECT_EQ(model.Count(), 0);
  EXPECT_TRUE(selectedIds().empty());
  EXPECT_FALSE(staying.isValid());
}

// The widest texts of IZNOS are those of the largest and the smallest amount.
TEST(OrdersModelTest, WidestAmountTexts) {
  SetNumberSeparators({".", ","});
  OrdersModel model;
  EXPECT_TRUE(model.WidestTexts(kColIznos).empty());
  // The cents double as the row ids here. The largest amount and the 5 cents give the two widest
  // texts.
  for (const int64_t cents : std::initializer_list<int64_t>{100000000, 2500000000, 5, kMaxOrderCents, 99999999})
    model.AppendRow(MakeOrderRow(cents, CentsToCurrency(cents), "RSD", 0, "", "", 0, std::nullopt));
  EXPECT_EQ(model.WidestTexts(kColIznos), (std::vector<std::string>{"999.999.999.999,99", "0,05"}));
  model.AppendRow(MakeOrderRow(7, CentsToCurrency(-123456), "RSD", 0, "", "", 0, std::nullopt));
  // A negative amount replaces 0,05 as the smallest, and its minus sign counts in the text.
  EXPECT_EQ(model.WidestTexts(kColIznos), (std::vector<std::string>{"999.999.999.999,99", "-1.234,56"}));
  // Only the amount column reports widest texts here; PLATILAC gives none.
  EXPECT_TRUE(model.WidestTexts(kColPlatilac).empty());
  ResetNumberSeparators();
}

// The orders list's columns when IZNOS is fitted to its amounts: PLATILAC and
// PRIMALAC give up what IZNOS needs beyond its 80 px, and take it back.
TEST(ColumnWidthsTest, WideAmountsTakeTheirWidthFromThePartyColumns) {
  const int kBr = 52;
  // Br., PLATILAC, PRIMALAC, ŠIF.PL., IZNOS, DATUM, VAL as the list holds them.
  struct Now {
    int platilac = 225, primalac = 225, iznos = 80;
    bool platilacByHand = false, primalacByHand = false, iznosByHand = false;
  };
  // Only PLATILAC, PRIMALAC (both with floor 120) and IZNOS can change; the checks below hold the
  // other four at their own widths.
  const auto fit = [&](const Now& n, int needed, int partyOwn = 225) {
    const ColumnFit columns[] = {
        {.own = kBr, .width = kBr},
        {.own = partyOwn, .width = n.platilac, .floor = 120, .byHand = n.platilacByHand},
        {.own = 225, .width = n.primalac, .floor = 120, .byHand = n.primalacByHand},
        {.own = 50, .width = 50},
        {.own = 80, .width = n.iznos, .fitted = true, .needed = needed, .byHand = n.iznosByHand},
        {.own = 80, .width = 80},
        {.own = 35, .width = 35},
    };
    const std::vector<int> w = FitColumnWidths(columns);
    EXPECT_EQ(w[0], kBr);
    EXPECT_EQ(w[3], 50);
    EXPECT_EQ(w[5], 80);
    EXPECT_EQ(w[6], 35);
    return std::vector<int>{w[1], w[2], w[4]};
  };
  const struct {
    const char* what;
    Now now;
    int needed;
    std::vector<int> widths;  // PLATILAC, PRIMALAC, IZNOS
    int partyOwn = 225;
  } cases[] = {
      {"small amounts", {}, 60, {225, 225, 80}},
      {"exactly the own width", {}, 80, {225, 225, 80}},
      {"25.000.000,00", {}, 94, {218, 218, 94}},
      {"an odd pixel", {}, 95, {217, 218, 95}},
      {"the widest amount", {}, 128, {201, 201, 128}},
      {"amounts shrink on a reload", {.platilac = 201, .primalac = 201, .iznos = 128}, 60, {225, 225, 80}},
      {"amounts shrink, still wide", {.platilac = 201, .primalac = 201, .iznos = 128}, 94, {218, 218, 94}},
      {"no rows", {.platilac = 218, .primalac = 218, .iznos = 94}, 0, {225, 225, 80}},
      {"PLATILAC sized by hand", {.platilac = 300, .platilacByHand = true}, 94, {300, 211, 94}},
      {"PRIMALAC sized by hand", {.primalac = 150, .primalacByHand = true}, 94, {211, 150, 94}},
      {"both sized by hand", {.platilac = 300, .primalac = 150, .platilacByHand = true, .primalacByHand = true},
       128, {300, 150, 128}},
      {"the floor of the one left", {.platilac = 300, .platilacByHand = true}, 200, {300, 120, 200}},
      {"a floor shares out the rest", {.platilac = 125}, 100, {120, 210, 100}, 125},
      {"IZNOS widened by hand", {.iznos = 300, .iznosByHand = true}, 94, {218, 218, 300}},
      {"IZNOS narrowed by hand, rows need more", {.iznos = 60, .iznosByHand = true}, 94, {218, 218, 94}},
      {"IZNOS narrowed by hand, rows need less", {.iznos = 60, .iznosByHand = true}, 50, {225, 225, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fit(c.now, c.needed, c.partyOwn), c.widths);
  }
}

}  // namespace
