/*
 * Tests turning amounts and dates into display text. FormatAmount rounds to cents and groups
 * thousands with the current separators or with an explicitly passed pair. FormatDate prints
 * day.month.year with a final point and drops the time of day. StoredAmount and FormatStoredDate
 * read the same kinds of values from database columns stored in several forms.
 */
#include <gtest/gtest.h>

#include "Display.h"
#include "TestSupport.h"

namespace {

TEST(DisplayAmount, GroupedWithTheSystemSeparators) {
  // The pair lists the thousands separator first, so "." groups and "," marks decimals, as in
  // 1.234,50; it is reset before the explicit-pair check below.
  SetNumberSeparators({".", ","});
  struct Case {
    double amount;
    const char* text;
  } cases[] = {
      {1234.5, "1.234,50"}, {10000, "10.000,00"}, {0, "0,00"}, {0.005, "0,01"}, {-0.005, "-0,01"},
      {0.0049, "0,00"}, {999.995, "1.000,00"}, {1234567.891, "1.234.567,89"}, {-150, "-150,00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAmount(Money::FromDouble(c.amount)), c.text) << c.amount;
  ResetNumberSeparators();
  EXPECT_EQ(FormatAmount(Money::FromDouble(1234.5), {",", "."}), "1,234.50");
}

TEST(DisplayDate, DaysWithTheFinalPoint) {
  EXPECT_EQ(FormatDate(dt::EncodeDate(2025, 3, 5)), "05.03.2025.");
  EXPECT_EQ(FormatDate(dt::EncodeDate(2025, 3, 5) + 0.999), "05.03.2025.");
  EXPECT_EQ(FormatDate(dt::EncodeDate(1999, 12, 31)), "31.12.1999.");
}

TEST(DisplayStored, ColumnsOfARealDatabase) {
  testing_support::TempDir dir;
  testing_support::CreateDatabase(dir.file("baza.db"));
  testing_support::OpenDb db(dir.file("baza.db"));
  // Each row stores its date in a different form: a Julian day, NULL, a day count with a time, and
  // text. The last amount lies far outside the money range.
  db.exec("INSERT INTO nalozi (id, iznos, datum) VALUES (1, 1234.505, 2460739.5), "
          "(2, NULL, NULL), (3, 0.004999, 45721.75), (4, 10, '2025-03-05 10:00:00'), (5, 1e300, NULL)");
  db::Query q(db.tr);
  q.SQL.Add("SELECT iznos, datum FROM nalozi ORDER BY id");
  q.Open();
  EXPECT_EQ(StoredAmount(q.FieldByName("iznos")).units, 12345100);
  EXPECT_EQ(FormatStoredDate(q.FieldByName("datum")), "05.03.2025.");
  q.Next();
  EXPECT_EQ(StoredAmount(q.FieldByName("iznos")).units, 0);
  EXPECT_EQ(FormatStoredDate(q.FieldByName("datum")), "");
  q.Next();
  // Through the four-decimal amount: 0.004999 is 0.0050 first, then a cent.
  EXPECT_EQ(StoredAmount(q.FieldByName("iznos")).units, 100);
  EXPECT_EQ(FormatStoredDate(q.FieldByName("datum")), "05.03.2025.");
  q.Next();
  EXPECT_EQ(StoredAmount(q.FieldByName("iznos")).units, 100000);
  EXPECT_EQ(FormatStoredDate(q.FieldByName("datum")), "05.03.2025.");
  q.Next();
  EXPECT_THROW(StoredAmount(q.FieldByName("iznos")), EMoneyRange);
}

}  // namespace
