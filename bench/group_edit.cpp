// Group edit of one column over 10,000 selected orders, through the main
// window with its row refresh and totals line, beside the same prepared
// UPDATE run 10,000 times in one transaction without a list.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QTableView>
#include <filesystem>
#include <string>

#include "GroupEdit.h"
#include "OrdersTab.h"
#include "RunApplication.h"
#include "SilentDialogs.h"
#include "gui/Dialogs.h"
#include "ini/IniFile.h"
#include "os/Files.h"

namespace {

namespace fs = std::filesystem;
// Orders filled into the table; the window's selection must match this count. It is 50 in the
// small run.
const int kOrders = BenchSize(10000, 50);

const fs::path kRoot = fs::temp_directory_path() / "duvadiz-bench-group-edit";

void Exec(sqlite3* h, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    fprintf(stderr, "%s: %s\n", sql, err);
    sqlite3_free(err);
    abort();
  }
}

// Fills an order table that BM_PreparedUpdateInOneTransaction expects to hold ids 1 to kOrders,
// each updated exactly once. Every third order is in EUR, and for example i = 1000 gets amount
// 1000 + 1000 % 997 = 1003.
void FillOrders(const std::string& db) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  Exec(h,
       ("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(kOrders) + ") "
       "insert into nalozi (id_vrste, platilac, primalac, sif_pl, opis, valuta, iznos, datum, "
       "id_statusa, obrisan) select 1, 'Firma ' || i || char(13,10) || 'Ulica 1' || char(13,10) || "
       "'11000 Beograd' || char(13,10), 'Primalac' || char(13,10,13,10,13,10), 221, "
       "'Uplata' || char(13,10,13,10,13,10), case when i % 3 = 0 then 'EUR' else 'RSD' end, "
       "1000 + i % 997, NULL, 1, 0 from n").c_str());
  sqlite3_close(h);
}

std::string DataDir() { return (kRoot / "home/Bravon/DUVADIZ UDU/data/").string(); }

// The static flag makes the setup run once per process, so the second benchmark reuses the files
// instead of rebuilding them.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  fs::remove_all(kRoot);
  fs::create_directories(kRoot / "prog");
  fs::create_directories(DataDir());
  fs::copy_file(DUVADIZ_TEMPLATE_DB, kRoot / "prog/baza-template.db");
  fs::copy_file(DUVADIZ_TEMPLATE_DB, DataDir() + "baza.db");
  FillOrders(DataDir() + "baza.db");
  // plain.db is copied after the fill, so the plain UPDATE runs on the same orders without
  // touching the window's database.
  fs::copy_file(DataDir() + "baza.db", (kRoot / "plain.db").string());
  ini::IniFile ini(DataDir() + "Opcije.ini");
  ini.WriteString("Program", "ActivePage", "2");
  ini.WriteString("Program", "BezDatuma", "1");
  // The program folder and environment are set here, before StartProgram runs in the first
  // benchmark.
  os::SetProgramDir((kRoot / "prog").string());
  setenv("LOCALAPPDATA", (kRoot / "home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", kRoot.c_str(), 1);
}

// Ours: the main window with 10,000 listed orders, all selected; each
// iteration sets a new amount on every one of them.
void BM_ApplyGroupEditWithList(benchmark::State& state) {
  Prepare();
  SilentDialogs dialogs;
  // The silent dialogs are installed before the program starts and unset after it ends, while the
  // local provider is still alive.
  ui::SetDialogs(&dialogs);
  auto program = StartProgram({});
  TPocetna& w = *program->pocetna;
  w.LoadOrdersList();
  w.Orders()->SelectAll(false);
  w.UpdateSelectionSummary();
  if (w.Orders()->SelectedCount() != kOrders) state.SkipWithError("orders not listed");
  int64_t cents = 100;
  for (auto _ : state) {
    // The amount passed changes on every iteration, so no edit repeats the previous value.
    ++cents;
    if (!w.ApplyGroupEdit({"iznos"}, {registers::GroupValue::Amount(Money::FromUnits(cents * 100))}))
      state.SkipWithError("group edit failed");
  }
  state.counters["orders"] = w.Orders()->SelectedCount();
  EndProgram(*program);
  program.reset();
  ui::SetDialogs(nullptr);
}

// The comparison: the same prepared UPDATE, 10,000 executions in one
// transaction, no list.
void BM_PreparedUpdateInOneTransaction(benchmark::State& state) {
  Prepare();
  sqlite3* h = nullptr;
  sqlite3_open((kRoot / "plain.db").c_str(), &h);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "UPDATE nalozi SET iznos=:nova_vrednost WHERE id=:nalog_id AND obrisan=0", -1, &st,
                     nullptr);
  int64_t cents = 100;
  for (auto _ : state) {
    ++cents;
    Exec(h, "BEGIN");
    // One amount is bound for all rows; cents 101 binds 1.01.
    sqlite3_bind_double(st, 1, static_cast<double>(cents) / 100.0);
    for (int id = 1; id <= kOrders; ++id) {
      sqlite3_bind_int64(st, 2, id);
      // Each id must change exactly one row; otherwise the run is marked as errored.
      if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(h) != 1) state.SkipWithError("update failed");
      sqlite3_reset(st);
    }
    Exec(h, "COMMIT");
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
}

BENCHMARK(BM_ApplyGroupEditWithList)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_PreparedUpdateInOneTransaction)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is selected before the application is created, so the window needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
