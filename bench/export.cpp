// ExportOrders of 10,000 orders in each of the ten formats (validation and
// atomic write included), against writing the same lines with plain buffered
// I/O. Run by hand: bench_export.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Export.Nalozi.h"
#include "db/Sql.h"
#include "os/Clock.h"
#include "os/Files.h"

namespace {

// The order count is 50 in the small run.
const int kOrders = BenchSize(10000, 50);
// The FX header counts the orders in four places: 9,999 is its largest file.
const int kFxOrders = BenchSize(9999, 49);

// A database of kOrders orders that every format accepts, in a fresh folder.
struct Fixture {
  // Members initialize in declaration order, so tr is made from conn before the constructor body
  // sets DatabaseName and opens it.
  std::string dir;
  db::Connection conn;
  db::Transaction tr{conn};
  // The queries are held by pointer so that the destructor can reset them before closing conn.
  std::unique_ptr<db::Query> query;
  std::unique_ptr<db::Query> fxQuery;

  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    dir = tmpl + "/";
    const std::string path = dir + "baza.db";
    sqlite3* h = nullptr;
    // The schema goes in through a raw SQLite handle, which is closed before conn opens the same
    // file.
    sqlite3_open(path.c_str(), &h);
    const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
    sqlite3_exec(h, schema.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    conn.DatabaseName = path;
    conn.Open();

    db::Query ins(tr);
    ins.SQL.Add(
        "insert into nalozi (id_vrste, platilac, primalac, sif_pl, opis, valuta, iznos, mod_1, "
        "poz_1, rn_pl, mod_2, poz_2, rn_pr, mesto, datum, d_valute, hitno)");
    ins.SQL.Add(
        "values (1, :platilac, :primalac, 221, :opis, 'RSD', :iznos, 0, '', '160-123456-54', 97, "
        "'38 2026-000123', '205-9876543-79', 'Beograd', :datum, NULL, 0)");
    // Each order gets its own primalac and opis texts. The amount cycles: i = 9000 gives 1 + 0 +
    // 0.25 = 1.25.
    for (int i = 0; i < kOrders; ++i) {
      ins.ParamByName("platilac").SetText("Žuta kuća d.o.o.\r\nBulevar oslobođenja 1\r\n18000 Niš\r\n");
      ins.ParamByName("primalac")
          .SetText("Đorđe Šuć " + std::to_string(i) + "\r\nNjegoševa 5\r\nNovi Sad\r\n");
      ins.ParamByName("opis").SetText("Račun br. " + std::to_string(i) + "\r\nza usluge\r\n");
      ins.ParamByName("iznos").SetCurrency(1 + (i % 9000) + 0.25);
      ins.ParamByName("datum").SetDate(dt::EncodeDate(2026, 3, 5));
      ins.ExecSQL();
    }
    tr.CommitRetaining();
    query = std::make_unique<db::Query>(tr);
    query->SQL.Add("select * from nalozi where obrisan = false order by id");
    query->Open();
    fxQuery = std::make_unique<db::Query>(tr);
    // The limit keeps the FX export at kFxOrders orders.
    fxQuery->SQL.Add("select * from nalozi where obrisan = false order by id limit " +
                     std::to_string(kFxOrders));
    fxQuery->Open();
  }
  // Only the kFx format reads the shorter query. Every other format number gets all kOrders
  // orders.
  db::Query& For(int format) { return format == ExportNalozi::kFx ? *fxQuery : *query; }
  ~Fixture() {
    query.reset();
    fxQuery.reset();
    conn.Close();
    std::error_code ec;
    // Errors while removing the folder are collected in ec, so the destructor does not throw.
    std::filesystem::remove_all(dir, ec);
  }
};

// One fixture per process, built on first use, shared by both benchmarks and destroyed at exit.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_ExportOrders(benchmark::State& state) {
  Fixture& f = Shared();
  // The format number, 0 to 9, comes from DenseRange below.
  const int format = static_cast<int>(state.range(0));
  const std::string out = f.dir + "izvoz.txt";
  db::Query& q = f.For(format);
  // Every iteration overwrites izvoz.txt, and bytes is the size of the last write.
  for (auto _ : state) ExportNalozi::ExportOrders(q, out, format, "");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.RecordCount()));
  state.counters["bytes"] = static_cast<double>(os::ReadFile(out).size());
}

// The same lines (taken from the file the export wrote) through stdio.
void BM_PlainBufferedWrite(benchmark::State& state) {
  Fixture& f = Shared();
  const int format = static_cast<int>(state.range(0));
  const std::string exported = f.dir + "uzor.txt";
  // Runs the export once, outside the timing, to get its exact output lines.
  ExportNalozi::ExportOrders(f.For(format), exported, format, "");
  const std::string content = os::ReadFile(exported);
  std::vector<std::string> lines;
  // Splits on CRLF, so any text after the last CRLF is not rewritten.
  for (size_t pos = 0, end; (end = content.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    lines.push_back(content.substr(pos, end - pos));
  const std::string out = f.dir + "obican.txt";
  for (auto _ : state) {
    // Opening with "wb" recreates the file each iteration and writes the CRLF pairs unchanged.
    FILE* fp = std::fopen(out.c_str(), "wb");
    for (const std::string& l : lines) {
      std::fwrite(l.data(), 1, l.size(), fp);
      std::fwrite("\r\n", 1, 2, fp);
    }
    std::fclose(fp);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.For(format).RecordCount()));
}

BENCHMARK(BM_ExportOrders)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBufferedWrite)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
