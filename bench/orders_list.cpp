// The orders list with 100,000 orders: the load beside plain stepping of the
// same statement, select all with the totals line, the sort by PLATILAC, the
// totals of a selection of every second row, the removal of every second row
// beside a reload of the same list, and the fitting of the IZNOS column.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <malloc.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "OrdersTab.h"
#include "RegisterListView.h"
#include "RunApplication.h"
#include "SilentDialogs.h"
#include "ListQueries.h"
#include "gui/Dialogs.h"
#include "os/Files.h"

namespace {

namespace fs = std::filesystem;
const int kOrders = BenchSize(100000, 500);

const fs::path kRoot = fs::temp_directory_path() / "duvadiz-bench-orders-list";

void FillOrders(const std::string& db) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,"
                     "poz_1,rn_pl,mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan) "
                     "VALUES (1,?1,?2,221,?3,?6,?4,97,'12-345','160-0000000012345-67',0,'',"
                     "'205-0000000054321-12','Beograd',2461041.5+?5 % 150,NULL,0,1,0)",
                     -1, &st, nullptr);
  const char* names[] = {"Petrović Marko", "Јовановић Ана", "Nikolić Dragan", "Ђорђевић Милица", "Ilić Stefan"};
  for (int i = 0; i < kOrders; ++i) {
    const std::string payer = std::string(names[i % 5]) + " " + std::to_string(i) + "\r\nUlica " +
                              std::to_string(i % 300) + "\r\n11000 Beograd\r\n";
    sqlite3_bind_text(st, 1, payer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, "Primalac a.d.\r\nBulevar 1\r\n21000 Novi Sad\r\n", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "Uplata po računu\r\n\r\n\r\n", -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 4, 1000.0 + i % 997 + 0.25);
    sqlite3_bind_int(st, 5, i);
    sqlite3_bind_text(st, 6, i % 10 ? "RSD" : "EUR", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

// Bytes in use on the heap (RSS keeps what earlier runs gave back to malloc).
double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

const fs::path kData = kRoot / "home/Bravon/DUVADIZ UDU/data";

void Prepare(const char* options) {
  static bool done = false;
  if (!done) {
    done = true;
    fs::remove_all(kRoot);
    fs::create_directories(kRoot / "prog");
    fs::create_directories(kData);
    fs::copy_file(DUVADIZ_TEMPLATE_DB, kData / "baza.db");
    FillOrders((kData / "baza.db").string());
    os::SetProgramDir((kRoot / "prog").string());
    setenv("LOCALAPPDATA", (kRoot / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", kRoot.c_str(), 1);
  }
  std::ofstream(kData / "Opcije.ini") << options;
}

// Runs first: to the first show, on the orders tab with automatic filtering,
// every order of this year listed (the day's backup made before the first run).
void BM_StartUpWithTheOrdersListed(benchmark::State& state) {
  const char* options = "[Program]\r\nActivePage=2\r\nAutoFil=1\r\nBezDatuma=0\r\n";
  Prepare(options);
  EndProgram(*StartProgram({}));
  int rows = 0;
  for (auto _ : state) {
    Prepare(options);
    const auto t0 = std::chrono::steady_clock::now();
    auto p = StartProgram({});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    rows = p->pocetna->Orders()->Model()->Count();
    EndProgram(*p);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_StartUpWithTheOrdersListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The program the list benchmarks share; ended in main, while the
// application object still lives.
std::unique_ptr<Program> program;

// One started program over the database, on the orders tab, its list empty.
Program& TheProgram() {
  if (program) return *program;
  Prepare("[Program]\r\nActivePage=4\r\nAutoFil=0\r\nBezDatuma=0\r\n");
  program = StartProgram({});
  if (program->result != StartResult::Running) fprintf(stderr, "start failed\n");
  TPocetna& w = *program->pocetna;
  // Shown empty at first, so that the memory figure starts from a list never filled.
  w.findChild<QLineEdit*>("FindNalog")->setText("no such payer");
  w.Stranice->setCurrentIndex(2);
  QApplication::processEvents();
  return *program;
}

OrdersTab& Orders() { return *TheProgram().pocetna->Orders(); }

void Load(const char* search = "") {
  TheProgram().pocetna->findChild<QLineEdit*>("FindNalog")->setText(search);
  TheProgram().pocetna->LoadOrdersList();
  Orders().List()->doItemsLayout();
  Orders().List()->viewport()->repaint();
}

// The list's heap against the same program with an empty list.
void BM_MemoryOfTheFilledList(benchmark::State& state) {
  double mb = 0;
  for (auto _ : state) {
    Load("no such payer");
    const double empty = HeapMb();
    Load();
    mb = HeapMb() - empty;
  }
  state.counters["MB"] = mb;
  state.counters["rows"] = Orders().Model()->Count();
}
BENCHMARK(BM_MemoryOfTheFilledList)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainSteppingAllColumnsAsText(benchmark::State& state) {
  TPocetna& w = *TheProgram().pocetna;
  size_t bytes = 0, rows = 0;
  for (auto _ : state) {
    PrepareOrdersQuery(w.Upit, 1, 1, false, w.DatumOdValue(), w.DatumDoValue(), "", -1);
    rows = 0;
    w.Upit.ForEachRow([&](const db::RowView& r) {
      for (int c = 0; c < r.ColumnCount(); ++c) bytes += r.Text(c).size();
      ++rows;
    });
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainSteppingAllColumnsAsText)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadOrdersList(benchmark::State& state) {
  for (auto _ : state) Load();
  state.counters["rows"] = Orders().Model()->Count();
}
BENCHMARK(BM_LoadOrdersList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SelectAllAndSummary(benchmark::State& state) {
  Load();
  for (auto _ : state) {
    Orders().SelectAll(true);
    Orders().UpdateSelectionSummary();
    state.PauseTiming();
    Orders().List()->clearSelection();
    state.ResumeTiming();
  }
  state.counters["rows"] = Orders().Model()->Count();
}
BENCHMARK(BM_SelectAllAndSummary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByPlatilac(benchmark::State& state) {
  Load();
  for (auto _ : state) TheProgram().pocetna->ListaNalogPrenosColumnClick(kColPlatilac);
  state.counters["rows"] = Orders().Model()->Count();
}
BENCHMARK(BM_SortByPlatilac)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TotalsOfEverySecondRow(benchmark::State& state) {
  Load();
  QTableView* v = Orders().List();
  QItemSelection every;
  const int n = Orders().Model()->Count();
  const int last = Orders().Model()->columnCount() - 1;
  for (int r = 0; r < n; r += 2) every.select(v->model()->index(r, 0), v->model()->index(r, last));
  v->selectionModel()->select(every, QItemSelectionModel::ClearAndSelect);
  for (auto _ : state) Orders().UpdateSelectionSummary();
  state.counters["ranges"] = static_cast<double>(every.size());
}
BENCHMARK(BM_TotalsOfEverySecondRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every second row selected and taken out as the soft delete, the status
// changes and the print take them (with the totals line and a repaint),
// beside one reload of the same list. The argument caps the list (Limit).
void BM_RemoveEveryOtherRow(benchmark::State& state) {
  TPocetna& w = *TheProgram().pocetna;
  w.Limit->setValue(static_cast<int>(state.range(0)));
  double reloadMs = 0;
  int listed = 0, left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Load();
    reloadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    QTableView* v = Orders().List();
    listed = Orders().Model()->Count();
    QItemSelection every;
    const int last = Orders().Model()->columnCount() - 1;
    for (int r = 0; r < listed; r += 2) every.select(v->model()->index(r, 0), v->model()->index(r, last));
    v->selectionModel()->select(every, QItemSelectionModel::ClearAndSelect);
    v->selectionModel()->setCurrentIndex(v->model()->index(listed / 2, 0), QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    state.ResumeTiming();
    Orders().Model()->RemoveRows(Orders().SelectedRows());
    QApplication::processEvents();
    v->viewport()->repaint();
    left = Orders().Model()->Count();
  }
  w.Limit->setValue(-1);
  state.counters["rows"] = listed;
  state.counters["left"] = left;
  state.counters["reload_ms"] = reloadMs;
}
BENCHMARK(BM_RemoveEveryOtherRow)->Arg(BenchSize(16000, 100))->Arg(kOrders)->Unit(benchmark::kMillisecond)->Iterations(3);

// IZNOS widened to the widest listed amount, as after every load and change.
void BM_FitAmountColumn(benchmark::State& state) {
  Load();
  auto* v = static_cast<TRegisterListView*>(Orders().List());
  for (auto _ : state) {
    v->setColumnWidth(kColIznos, 80);
    v->FitColumnsToRows();
  }
  state.counters["rows"] = Orders().Model()->Count();
  state.counters["width"] = v->columnWidth(kColIznos);
}
BENCHMARK(BM_FitAmountColumn)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TApplication app(argc, argv);
  SilentDialogs dialogs;
  ui::SetDialogs(&dialogs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (program) {
    EndProgram(*program);
    program.reset();
  }
  fs::remove_all(kRoot);
  return 0;
}
