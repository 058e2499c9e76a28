// Register commands over many orders: duplicate removal over 100,000 listed
// orders, a copy of 10,000 selected orders into preparation, and clients from
// 10,000 selected orders. The clients command is also run the plain way (a
// lookup, an insert and a commit per party) on fewer orders, for comparison.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Clients.h"
#include "ListQueries.h"
#include "OrderCopies.h"
#include "SelectedIds.h"
#include "db/Sql.h"
#include "os/Files.h"

namespace {

std::string Folder() {
  static const std::string folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    return tmpl + "/";
  }();
  return folder;
}

// A database with n orders; with `repeat` every order has nine equal others.
std::string Prepared(int n, bool repeat) {
  const std::string path = Folder() + "orders" + std::to_string(n) + (repeat ? "r" : "") + ".db";
  if (std::filesystem::exists(path)) return path;
  sqlite3* h = nullptr;
  sqlite3_open(path.c_str(), &h);
  const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
  sqlite3_exec(h, schema.c_str(), nullptr, nullptr, nullptr);
  const std::string group = repeat ? "(i % " + std::to_string(n / 10) + ")" : "i";
  const std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
      ") INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,"
      "mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan,id_sablona) SELECT 1, "
      "'Platilac ' || " + group + " || char(13,10) || 'Ulica ' || " + group + " || char(13,10) || "
      "'Beograd' || char(13,10), 'Primalac ' || " + group + " || char(13,10) || 'Trg 1' || "
      "char(13,10) || 'Niš' || char(13,10), 221, 'Uplata po računu ' || " + group + ", 'RSD', " +
      group + " * 1.25, 97, '11-' || " + group + ", '160-0000000000001-23', 0, '', "
      "'205-0000000000002-34', 'Beograd', 2461000.5, 2461001.5, 0, 3, 0, NULL FROM n";
  sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(h);
  return path;
}

// A fresh copy of the prepared file, opened as the program opens its own.
struct Copy {
  explicit Copy(const std::string& source) {
    path = Folder() + "work.db";
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    conn.DatabaseName = path;
    conn.Open();
  }
  std::string path;
  db::Connection conn;
  db::Transaction tr{conn};
};

// Runs f on a fresh copy in every iteration; only f is timed.
template <class F>
void OnCopies(benchmark::State& state, const std::string& source, F f) {
  for (auto _ : state) {
    state.PauseTiming();
    Copy c(source);
    state.ResumeTiming();
    f(c);
  }
}

std::vector<int64_t> Ids(int n) {
  std::vector<int64_t> ids;
  for (int i = 1; i <= n; ++i) ids.push_back(i);
  return ids;
}

void BM_RemoveDuplicates100k(benchmark::State& state) {
  const std::string source = Prepared(BenchSize(100000, 200), true);
  const auto ids = Ids(BenchSize(100000, 200));
  OnCopies(state, source, [&](Copy& c) { registers::RemoveDuplicateOrders(c.tr, ids); });
}

void BM_CopyToPreparation10k(benchmark::State& state) {
  const std::string source = Prepared(BenchSize(10000, 100), false);
  const auto ids = Ids(BenchSize(10000, 100));
  OnCopies(state, source, [&](Copy& c) { registers::CopyOrdersToPreparation(c.tr, ids); });
}

void BM_ClientsFromOrders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string source = Prepared(n, false);
  const auto ids = Ids(n);
  OnCopies(state, source, [&](Copy& c) { registers::CopyClientsFromOrders(c.tr, ids, 0); });
}

// The same clients the plain way: per party a lookup by name, and an insert
// committed at once.
void BM_ClientsFromOrdersPerPartyCommit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string source = Prepared(n, false);
  const auto ids = Ids(n);
  OnCopies(state, source, [&](Copy& c) {
    db::Query orders(c.tr), upit(c.tr);
    orders.SQL.Add("select * from nalozi where id in (" + registers::SelectedIdsText(ids) + ")");
    orders.Open();
    std::vector<std::string> lines;
    for (; !orders.Eof(); orders.Next()) {
      for (const char* party : {"platilac", "primalac"}) {
        SetThreeLineText(lines, orders.FieldByName(party).AsString());
        upit.SQL.Clear();
        upit.SQL.Add("select naziv from komitenti where naziv=:naziv1");
        upit.ParamByName("naziv1").SetText(lines[0]);
        upit.Open();
        if (!upit.IsEmpty()) continue;
        upit.SQL.Clear();
        upit.SQL.Add("INSERT INTO komitenti (naziv,adresa,mesto) VALUES (:naziv,:adresa,:mesto)");
        upit.ParamByName("naziv").SetText(lines[0]);
        upit.ParamByName("adresa").SetText(lines[1]);
        upit.ParamByName("mesto").SetText(lines[2]);
        upit.ExecSQL();
        c.tr.CommitRetaining();
      }
    }
  });
}

}  // namespace

BENCHMARK(BM_RemoveDuplicates100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyToPreparation10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientsFromOrders)->Arg(BenchSize(10000, 100))->Arg(BenchSize(500, 20))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientsFromOrdersPerPartyCommit)->Arg(BenchSize(500, 20))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
