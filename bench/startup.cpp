// Start-up to the first show of the main window with 100,000 orders in the
// database: the first start of a day (with its automatic backup) and a later
// start the same day.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <string>

#include "RunApplication.h"
#include "SilentDialogs.h"
#include "gui/Dialogs.h"
#include "os/Files.h"

namespace {

namespace fs = std::filesystem;

// A fixed folder: Prepare empties and rebuilds it, and main removes it at exit.
const fs::path kRoot = fs::temp_directory_path() / "duvadiz-bench-startup";

// All inserts share one transaction and one prepared statement that is reset after each step.
void FillOrders(const std::string& db, int count) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,"
                     "poz_1,rn_pl,mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan) "
                     "VALUES (1,?1,?2,221,?3,'RSD',?4,97,'12-345','160-0000000012345-67',0,'',"
                     "'205-0000000054321-12','Beograd',2461000.5+?5 % 365,NULL,0,1+?5 % 3,0)",
                     -1, &st, nullptr);
  for (int i = 0; i < count; ++i) {
    const std::string payer = "Firma " + std::to_string(i) + " d.o.o.\r\nUlica " + std::to_string(i) +
                              "\r\n11000 Beograd\r\n";
    // TRANSIENT because payer changes every loop; the fixed literals can stay STATIC.
    sqlite3_bind_text(st, 1, payer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, "Primalac a.d.\r\nBulevar 1\r\n21000 Novi Sad\r\n", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "Uplata po računu\r\n\r\n\r\n", -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 4, 1000.0 + i % 997);
    sqlite3_bind_int(st, 5, i);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

// Runs once per process, so both benchmarks share one tree. The prog folder holds only the
// template, not baza.db, so the data folder falls back to the LOCALAPPDATA path set below.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  fs::remove_all(kRoot);
  fs::create_directories(kRoot / "prog");
  fs::create_directories(kRoot / "home/Bravon/DUVADIZ UDU/data");
  fs::copy_file(DUVADIZ_TEMPLATE_DB, kRoot / "prog/baza-template.db");
  const std::string db = (kRoot / "home/Bravon/DUVADIZ UDU/data/baza.db").string();
  fs::copy_file(DUVADIZ_TEMPLATE_DB, db);
  FillOrders(db, BenchSize(100000, 500));
  os::SetProgramDir((kRoot / "prog").string());
  setenv("LOCALAPPDATA", (kRoot / "home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", kRoot.c_str(), 1);
}

// Only StartProgram is timed; EndProgram runs outside the measured span. A failed start is
// reported, but its time is still returned.
double StartOnce() {
  const auto t0 = std::chrono::steady_clock::now();
  auto p = StartProgram({});
  const auto t1 = std::chrono::steady_clock::now();
  if (p->result != StartResult::Running) fprintf(stderr, "start failed\n");
  EndProgram(*p);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_FirstStartOfTheDay(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    // With the backups folder gone, no backup of today exists, so each start makes one again.
    fs::remove_all(kRoot / "home/Bravon/DUVADIZ UDU/data/backups");
    state.SetIterationTime(StartOnce());
  }
}
// UseManualTime reports the times given to SetIterationTime, not the loop's own clock.
BENCHMARK(BM_FirstStartOfTheDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LaterStartSameDay(benchmark::State& state) {
  Prepare();
  StartOnce();  // makes the day's backup
  for (auto _ : state) state.SetIterationTime(StartOnce());
}
BENCHMARK(BM_LaterStartSameDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless QT_QPA_PLATFORM is already set, so no display is needed.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TApplication app(argc, argv);
  // Replaces the program's dialogs so that no start waits on a window.
  SilentDialogs dialogs;
  ui::SetDialogs(&dialogs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(kRoot);
  return 0;
}
