// The orders list query over 100,000 orders, against a plain SELECT of the table.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "ListQueries.h"
#include "db/Sql.h"
#include "os/Files.h"

namespace {

// Number of orders generated for every query benchmark in this binary.
const int kOrders = BenchSize(100000, 500);

// 100,000 orders of kind 1 and status 1: every tenth undated, the others over
// 2025 stored in turn as Julian numbers, day counts and date texts.
class Database {
 public:
  // The schema runs through a raw handle that is then closed. The rows are inserted through a
  // parameterised query in tr, and CommitRetaining keeps tr usable for the benchmark queries.
  Database() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    conn.DatabaseName = dir_ + "/baza.db";
    sqlite3* h = nullptr;
    sqlite3_open(conn.DatabaseName.c_str(), &h);
    const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
    sqlite3_exec(h, schema.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    conn.Open();
    db::Query q(tr);
    q.SQL.Add(
        "INSERT INTO nalozi (id_vrste, id_statusa, obrisan, platilac, primalac, sif_pl, opis, valuta, "
        "iznos, rn_pl, rn_pr, mesto, datum) VALUES (1, 1, 0, :p, :r, 221, :o, 'RSD', :i, "
        "'160-0000000000025-98', '205-0000000000123-45', 'Beograd', :d)");
    // A fixed seed gives the same amounts, recipients and dates on every run.
    std::mt19937 rng(1);
    const TDateTime first = dt::EncodeDate(2025, 1, 1);
    for (int i = 0; i < kOrders; ++i) {
      q.ParamByName("p").SetText("Platilac " + std::to_string(i) + "\r\nUlica 1\r\n11000 Beograd\r\n");
      q.ParamByName("r").SetText("Primalac " + std::to_string(rng() % 500) + "\r\nUlica 2\r\nNiš\r\n");
      q.ParamByName("o").SetText("Promet robe i usluga\r\n\r\n\r\n");
      q.ParamByName("i").SetCurrency(static_cast<double>(rng() % 10000000) / 100.0);
      // Day 0 to 364 of 2025 plus 0.5, so each date falls at midday.
      const TDateTime day = first + static_cast<double>(rng() % 365) + 0.5;
      db::Param& d = q.ParamByName("d");
      // Every tenth row goes to the default case as NULL; the rest rotate by i % 3. For example,
      // i=10 is NULL, i=11 text, i=12 SetDateTime and i=13 SetFloat.
      switch (i % 10 == 0 ? 3 : i % 3) {
        case 0: d.SetDateTime(day); break;
        case 1: d.SetFloat(day); break;
        case 2: {
          const dt::DateParts p = dt::Decode(day);
          char buf[32];
          std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 12:00:00", p.year, p.month, p.day);
          d.SetText(buf);
          break;
        }
        default: d.SetNull();
      }
      q.ExecSQL();
    }
    tr.CommitRetaining();
  }
  ~Database() {
    conn.Close();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }

  db::Connection conn;
  db::Transaction tr{conn};

 private:
  std::string dir_;
};

// Function-local static, so the database is built on first use only, shared by every benchmark and
// destroyed at exit.
Database& Db() {
  static Database db;
  return db;
}

// PrepareOrdersQuery runs inside the loop, so building the statement is timed along with the
// fetch. rows keeps the last iteration's count, and items processed is iterations times rows.
void RunOrders(benchmark::State& state, bool undated, TDateTime from, TDateTime to) {
  db::Query q(Db().tr);
  size_t rows = 0;
  for (auto _ : state) {
    PrepareOrdersQuery(q, 1, 1, undated, from, to, "", -1);
    q.Open();
    rows = q.RecordCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows));
}

void BM_OrdersWholeYear(benchmark::State& state) {
  RunOrders(state, false, dt::EncodeDate(2025, 1, 1), dt::EncodeDate(2025, 12, 31));
}
BENCHMARK(BM_OrdersWholeYear)->Unit(benchmark::kMillisecond);

void BM_OrdersOneMonth(benchmark::State& state) {
  RunOrders(state, false, dt::EncodeDate(2025, 3, 1), dt::EncodeDate(2025, 3, 31));
}
BENCHMARK(BM_OrdersOneMonth)->Unit(benchmark::kMillisecond);

// undated=true with a zero range selects the orders that have no date.
void BM_OrdersUndated(benchmark::State& state) { RunOrders(state, true, 0, 0); }
BENCHMARK(BM_OrdersUndated)->Unit(benchmark::kMillisecond);

void RunPlain(benchmark::State& state, const char* sql) {
  db::Query q(Db().tr);
  q.SQL.Add(sql);
  size_t rows = 0;
  for (auto _ : state) {
    q.Open();
    rows = q.RecordCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows));
}

void BM_PlainSelectAll(benchmark::State& state) { RunPlain(state, "SELECT * FROM nalozi"); }
BENCHMARK(BM_PlainSelectAll)->Unit(benchmark::kMillisecond);

// The same rows as the whole-year range, without the date arithmetic.
void BM_PlainSelectDated(benchmark::State& state) {
  RunPlain(state, "SELECT * FROM nalozi WHERE datum IS NOT NULL");
}
BENCHMARK(BM_PlainSelectDated)->Unit(benchmark::kMillisecond);

// The statements alone, stepped through without copying the rows out, so the
// cost of the date arithmetic shows apart from fetching.
void RunStepOnly(benchmark::State& state, bool filtered) {
  db::Query q(Db().tr);
  PrepareOrdersQuery(q, 1, 1, false, dt::EncodeDate(2025, 1, 1), dt::EncodeDate(2025, 12, 31), "", -1);
  const std::string sql = filtered ? q.SQL.Text() : "SELECT * FROM nalozi WHERE datum IS NOT NULL";
  sqlite3* h = Db().conn.Handle();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
  if (filtered) {
    // Parameters are bound by name. A name that is absent gives index 0, which sqlite rejects, and
    // that parameter then stays NULL.
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":kind"), 1);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":status"), 1);
    sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":date_from"), dt::ToJulian(dt::EncodeDate(2025, 1, 1)));
    // The upper bound is bound as the following January 1, as a Julian number.
    sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":date_to"), dt::ToJulian(dt::EncodeDate(2026, 1, 1)));
    // In a C string "%%" is two percent signs, which as a LIKE pattern matches any text.
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":search"), "%%", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":limit"), -1);
  }
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    // Reset rewinds the statement for the next iteration while keeping the bindings; rows restarts
    // at zero each time.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_StepOrdersWholeYear(benchmark::State& state) { RunStepOnly(state, true); }
BENCHMARK(BM_StepOrdersWholeYear)->Unit(benchmark::kMillisecond);
void BM_StepPlainDated(benchmark::State& state) { RunStepOnly(state, false); }
BENCHMARK(BM_StepPlainDated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
