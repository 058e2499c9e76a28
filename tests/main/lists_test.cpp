// The register lists of the first three tabs, on real database files.
#include "ListsFixture.h"

#include <QTest>

namespace {

using Lists = ListsFixture;

TEST_F(Lists, OrdersListShowsTheRowTextsOfItsFilter) {
  addOrder({});
  addOrder({.platilac = "Jovan", .sifPl = 0, .valuta = "EUR", .iznos = 1234.5, .datum = dt::EncodeDateTime({2026, 6, 15, 23, 59, 0, 0})});
  addOrder({.primalac = "Ђорђе Јовановић\nЊегошева 5\nНови Сад", .sifPl = std::nullopt, .iznos = 0.005});
  addOrder({.kind = 2});
  addOrder({.status = 2});
  addOrder({.deleted = 1});
  addOrder({.datum = dt::EncodeDate(2025, 12, 31)});
  start();
  QTableView* v = orders();
  ASSERT_EQ(v->model()->rowCount(), 3);
  EXPECT_EQ(column(v, 0), (std::vector<std::string>{"1.", "2.", "3."}));
  EXPECT_EQ(cell(v, 0, 1), "Petar Petrović - Kralja Petra 1, Beograd");
  EXPECT_EQ(cell(v, 0, 2), "Elektrodistribucija - Masarikova 1, Beograd");
  EXPECT_EQ(cell(v, 0, 3), "221");
  EXPECT_EQ(cell(v, 0, 4), "100,00");
  EXPECT_EQ(cell(v, 0, 5), "05.03.2026.");
  EXPECT_EQ(cell(v, 0, 6), "RSD");
  // One line only, code 0, late on the last day of the range.
  EXPECT_EQ(cell(v, 1, 1), "Jovan - , ");
  EXPECT_EQ(cell(v, 1, 3), "");
  EXPECT_EQ(cell(v, 1, 4), "1.234,50");
  EXPECT_EQ(cell(v, 1, 5), "15.06.2026.");
  EXPECT_EQ(cell(v, 2, 2), "Ђорђе Јовановић - Његошева 5, Нови Сад");
  EXPECT_EQ(cell(v, 2, 3), "");  // NULL code
  EXPECT_EQ(cell(v, 2, 4), "0,01");
  EXPECT_EQ(summary(), "Izabrano naloga: 0/3    Iznos (izabrano / ukupno): RSD: 0,00 / 100,01; EUR: 0,00 / 1.234,50");
}

}  // namespace
