// The order editor and its payer chooser over 10,000 clients: opening the
// editor, opening the chooser (query, items, first show) and narrowing the
// list by one typed letter. Beside ours, the same chooser built the plain way
// (an item widget per client, rows hidden by the filter) for comparison.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <chrono>
#include <filesystem>
#include <string>

#include "AddNalogPrenos1.h"
#include "FindObj1.h"
#include "RunApplication.h"
#include "gui/Dialogs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fixed directory, wiped when the database is built and again at the end of main.
const fs::path kRoot = fs::temp_directory_path() / "duvadiz-bench-order-editor";
const int kClients = BenchSize(10000, 100);
const char* const kTyped = "firma 12";  // narrows letter by letter down to a few clients

// Copies the template database, adds kClients clients through a raw handle in one transaction, and
// only then opens conn. upit is bound to tr, which is bound to conn, in declaration order.
struct Database {
  db::Connection conn;
  db::Transaction tr{conn};
  db::Query upit{tr};
  Database() {
    // Cleared first, because copy_file with default options fails when the target already exists.
    fs::remove_all(kRoot);
    fs::create_directories(kRoot);
    const std::string path = (kRoot / "baza.db").string();
    fs::copy_file(DUVADIZ_TEMPLATE_DB, path);
    sqlite3* h = nullptr;
    sqlite3_open(path.c_str(), &h);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO komitenti (naziv, adresa, mesto, br_rn, ptt) VALUES (?1, ?2, ?3, ?4, 11000)",
                       -1, &st, nullptr);
    for (int i = 0; i < kClients; ++i) {
      const std::string name = "Firma " + std::to_string(i) + " d.o.o.";
      // Address numbers cycle. i=1234 gives "Ulica 234 br. 70", since 1234 % 500 = 234 and 1234 %
      // 97 = 70.
      const std::string address = "Ulica " + std::to_string(i % 500) + " br. " + std::to_string(i % 97);
      // TRANSIENT because name and address are loop locals that die before the step of the next
      // row; the literals can stay STATIC.
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, address.c_str(), -1, SQLITE_TRANSIENT);
      // Odd i gets Beograd and even i gets Novi Sad.
      sqlite3_bind_text(st, 3, i % 2 ? "Beograd" : "Novi Sad", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, "160-0000000012345-67", -1, SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    conn.DatabaseName = path;
    conn.Open();
  }
  static Database& Get() {
    static Database d;
    return d;
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Three passes of event processing, so show, layout and paint events queued by one another can all
// run.
void Paint() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The argument 1 or 2 goes to SetKind. The time stops after the first paint, so the editor's
// destruction at the end of the iteration is not counted.
void BM_EditorOpens(benchmark::State& state) {
  Database& d = Database::Get();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    TAddNalogPrenos e(d.upit, {});
    e.SetKind(int(state.range(0)));
    e.show();
    Paint();
    state.SetIterationTime(Ms(Clock::now() - t0) / 1000.0);
  }
}
BENCHMARK(BM_EditorOpens)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// From the click on the payer button to the shown chooser.
void BM_PayerChooserOpens(benchmark::State& state) {
  Database& d = Database::Get();
  TAddNalogPrenos e(d.upit, {});
  e.SetKind(1);
  Clock::time_point t0;
  double shownMs = 0;
  // The modal runner replaces running the chooser. It shows and paints the chooser, records the
  // time since the t0 set by the loop, and returns Rejected, so the click ends without a payer
  // chosen.
  ui::SetModalRunner([&](QDialog& chooser) {
    chooser.show();
    Paint();
    shownMs = Ms(Clock::now() - t0);
    return int(QDialog::Rejected);
  });
  for (auto _ : state) {
    t0 = Clock::now();
    e.SpeedButton3Click();
    state.SetIterationTime(shownMs / 1000.0);
  }
  // Clears the runner, so later benchmarks do not use this lambda.
  ui::SetModalRunner({});
}
BENCHMARK(BM_PayerChooserOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One typed letter of kTyped, the worst of them counted per iteration.
void BM_PayerChooserNarrowsPerLetter(benchmark::State& state) {
  Database& d = Database::Get();
  TAddNalogPrenos e(d.upit, {});
  double worst = 0;
  ui::SetModalRunner([&](QDialog& dlg) {
    // The chooser is treated as TFindObj to reach its FilterText field.
    auto& chooser = static_cast<TFindObj&>(dlg);
    chooser.show();
    Paint();
    // worst is reset per opening and taken over the eight prefixes "f", "fi", … "firma 12".
    worst = 0;
    QString typed;
    for (const char* c = kTyped; *c; ++c) {
      typed += QChar(*c);
      const auto t0 = Clock::now();
      chooser.FilterText->setText(typed);
      Paint();
      worst = std::max(worst, Ms(Clock::now() - t0));
    }
    return int(QDialog::Rejected);
  });
  for (auto _ : state) {
    e.SpeedButton3Click();
    // worst was filled by the runner during the click just made.
    state.SetIterationTime(worst / 1000.0);
  }
  ui::SetModalRunner({});
}
BENCHMARK(BM_PayerChooserNarrowsPerLetter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The comparison: an item widget per client, filtered by hiding rows.
void BM_ItemWidgetChooser(benchmark::State& state) {
  Database& d = Database::Get();
  double openMs = 0, worst = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    QListWidget list;
    // Reuses the shared upit: closes it, swaps in a select of every client, reads all rows, then
    // closes it again.
    d.upit.Close();
    d.upit.SQL.Clear();
    d.upit.SQL.Add("select * from komitenti P");
    d.upit.Open();
    for (; !d.upit.Eof(); d.upit.Next())
      list.addItem(QString::fromStdString(d.upit.FieldByName("naziv").AsString() + " - " +
                                          d.upit.FieldByName("adresa").AsString() + " (" +
                                          d.upit.FieldByName("mesto").AsString() + ")"));
    d.upit.Close();
    list.show();
    Paint();
    openMs = Ms(Clock::now() - t0);
    worst = 0;
    QString typed;
    for (const char* c = kTyped; *c; ++c) {
      typed += QChar(*c);
      const auto t1 = Clock::now();
      for (int r = 0; r < list.count(); ++r)
        list.item(r)->setHidden(!list.item(r)->text().contains(typed, Qt::CaseInsensitive));
      Paint();
      worst = std::max(worst, Ms(Clock::now() - t1));
    }
    // With narrow=0 the opening time is reported, with narrow=1 the worst letter; both are
    // measured in every iteration.
    state.SetIterationTime((state.range(0) ? worst : openMs) / 1000.0);
  }
}
BENCHMARK(BM_ItemWidgetChooser)
    ->ArgName("narrow")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Keeps a platform that is already set, otherwise uses offscreen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The database directory is removed after all benchmarks have run.
  fs::remove_all(kRoot);
  return 0;
}
