// An import whose process is killed midway leaves all of its rows or none.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ExcelImport.h"
#include "KilledChild.h"
#include "TestSupport.h"
#include "XlsxMaker.h"

using testing_support::OpenDb;

namespace {

std::string Scalar(OpenDb& d, const std::string& sql) {
  db::Query q(d.tr);
  q.SQL.SetText(sql);
  q.Open();
  return q.Fields(0).AsString();
}

TEST(KilledImport, LeavesAllOrNoneOfTheRows) {
  using std::chrono::microseconds;
  constexpr int kRows = 5000;
  testing_support::TempDir dir;
  const std::string seed = dir.file("seed.db"), sheet = dir.file("nalozi.xlsx");
  testing_support::CreateDatabase(seed);
  {
    OpenDb d(seed);
    d.exec("insert into nalozi (id_vrste, valuta, iznos) values (1, 'RSD', 1)");
    d.tr.Commit();
  }
  xlsx_maker::Rows rows;
  rows[0] = {{0, "Platilac – naziv"}};
  // Every row is valid (payer, purpose, recipient, code 221, RSD, amount r + 0.5 and two
  // accounts), so only a kill can stop the import.
  for (unsigned r = 1; r <= kRows; ++r)
    rows[r] = {{0, "Platilac " + std::to_string(r)}, {3, "Svrha"}, {6, "Primalac"},
               {9, 221}, {10, "RSD"}, {11, static_cast<double>(r) + 0.5},
               {12, "160-5100000000000-87"}, {15, "160-5100000000000-87"}};
  xlsx_maker::WriteXlsx(sheet, rows);

  // A point with atChange 0 or more must end in SIGKILL. A point with -1 and a delay may finish
  // before the kill lands. The last point is never killed.
  const testing_support::KillPoint points[] = {
      {1, {}}, {kRows / 2, {}}, {kRows, {}}, {0, {}},
      {-1, microseconds(20000)}, {-1, microseconds(80000)}, {-1, microseconds(300000)},
      {-1, {}},  // not killed: the whole import
  };
  int all = 0, none = 0;
  for (const auto& p : points) {
    const std::string file = dir.file("kill.db");
    const int ended = testing_support::WorkKilledAt(seed, file, p, [&](OpenDb& d) {
      // Any result other than all 5000 rows fails the work, so a short import cannot pass as the
      // "all" case.
      if (ExcelImport::ImportOrdersFromExcel(d.conn, d.tr, sheet, 1, false, true) != kRows)
        throw std::runtime_error("short import");
    });
    if (p.atChange >= 0) {
      EXPECT_EQ(ended, SIGKILL) << p.atChange;
    } else {
      EXPECT_TRUE(ended == SIGKILL || ended == 0) << p.after.count() << ": " << ended;
    }
    OpenDb d(file);
    // The file must be sound after any kill, whatever count it then holds.
    EXPECT_EQ(Scalar(d, "pragma integrity_check"), "ok") << p.atChange << " " << p.after.count();
    const std::string count = Scalar(d, "select count(*) from nalozi");
    EXPECT_TRUE(count == "1" || count == std::to_string(kRows + 1))
        << p.atChange << " " << p.after.count() << ": " << count;
    (count == "1" ? none : all)++;
  }
  EXPECT_GE(none, 4);  // every kill before the commit
  EXPECT_GE(all, 1);   // the one not killed
}

}  // namespace
