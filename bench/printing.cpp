// Dot-matrix jobs and NBS IPS QR codes: time per job and per code.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "IpsQr.h"
#include "Money.h"
#include "os/Files.h"
#include "printSiv.h"

namespace {

// One order in a fresh database; the query stays on its row.
struct OrderRow {
  // The unique temporary folder that holds this object's database; the destructor removes it.
  std::string dir;
  db::Connection conn;
  std::unique_ptr<db::Transaction> tr;
  std::unique_ptr<db::Query> q;

  // values must list the 17 columns after id in the INSERT's order, because the order always gets
  // id 1.
  explicit OrderRow(const std::string& values) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the writable buffer of tmpl is
    // passed.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    dir = tmpl;
    sqlite3* h = nullptr;
    sqlite3_open((dir + "/baza.db").c_str(), &h);
    // The schema script and the insert run as one batch in a single sqlite3_exec, joined by ";".
    const std::string sql = os::ReadFile(DUVADIZ_SCHEMA_FILE) +
                            ";INSERT INTO nalozi (id, id_vrste, platilac, primalac, sif_pl, opis, valuta, "
                            "iznos, mod_1, poz_1, rn_pl, mod_2, poz_2, rn_pr, mesto, datum, d_valute, hitno) "
                            "VALUES (1, " + values + ");";
    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    conn.DatabaseName = dir + "/baza.db";
    conn.Open();
    // The transaction needs the open connection and the query needs the transaction, so this order
    // is fixed.
    tr = std::make_unique<db::Transaction>(conn);
    q = std::make_unique<db::Query>(*tr);
    q->SQL.Add("select * from nalozi S where id in (1)");
    q->Open();
  }
  ~OrderRow() {
    // The query is released before the connection closes, and the folder is removed last, once its
    // database is closed.
    q.reset();
    conn.Close();
    std::filesystem::remove_all(dir);
  }
};

// Concatenates n copies; n of zero or less gives an empty string. "Š" is two bytes in UTF-8, so
// Repeat("Š", 46) has 92 bytes.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void BM_MatrixJob(benchmark::State& state) {
  // The separators are set for the whole run and restored after the loop.
  SetNumberSeparators({".", ","});
  // The char(13,10) joins give each party and the purpose separate lines.
  OrderRow row(
      "1, 'Žarko Ćosić'||char(13,10)||'Šabačka 5'||char(13,10)||'11000 Beograd', "
      "'Ђорђе Ђукић'||char(13,10)||'Цара Душана 5'||char(13,10)||'Нови Сад', 221, "
      "'Uplata po računu'||char(13,10)||'br. 15/2026', 'RSD', 1234.5, 0, '', "
      "'160-0000000123456-12', 97, '51-1234567', '123-0000000001234-76', 'Beograd', "
      "2461389.5, 2461390.5, 1");
  printSiv::TNalogSivlek job;
  size_t bytes = 0;
  for (auto _ : state) {
    // The same job object is refilled from the same row each time, so every iteration does
    // identical work.
    printSiv::FillNalogSivlek(job, *row.q);
    const std::string out = printSiv::BuildMatrixLayoutA(job, {});
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Average output size: total bytes divided by the run's iteration count, e.g. over 10000
  // iterations.
  state.counters["bytes/job"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  ResetNumberSeparators();
}
BENCHMARK(BM_MatrixJob)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The QR text of the order is built and drawn every time.
void BM_IpsQr(benchmark::State& state, const std::string& values, size_t expectBytes) {
  // The database is built before the loop, so its setup is not timed.
  OrderRow row(values);
  IpsQr::TMonoBitmap bmp;
  for (auto _ : state) {
    const std::string text = IpsQr::BuildIpsQrPayloadPrenos(*row.q);
    IpsQr::RenderQrBitmap(text, bmp);
    benchmark::DoNotOptimize(bmp.pixels.data());
  }
  // The text is built once more outside the timed loop; a length other than expectBytes marks the
  // run as an error.
  const std::string text = IpsQr::BuildIpsQrPayloadPrenos(*row.q);
  if (text.size() != expectBytes) state.SkipWithError("unexpected text length");
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["pixels/side"] = bmp.width;
}

// Payer account, model and reference 1 are NULL; the expected text is 161 bytes.
const std::string k161 =
    "1, 'Firma d.o.o.'||char(13,10)||'Ulica 2'||char(13,10)||'21000 Novi Sad', "
    "'JP Vodovod'||char(13,10)||'Bulevar 1'||char(13,10)||'11000 Beograd', 289, 'Račun za vodu', "
    "'RSD', 1234.5, NULL, NULL, NULL, 97, '51-1234567', '123-1234-76', NULL, NULL, NULL, 0";
// Long party, purpose and reference texts with a twelve-digit amount; the payee mixes 46 two-byte
// letters with 24 ASCII ones. The expected text is 331 bytes.
const std::string k331 =
    "1, '" + Repeat("p", 70) + "', '" + Repeat("Š", 46) + Repeat("a", 24) + "', 289, '" +
    Repeat("s", 35) + "', 'RSD', 999999999999.99, NULL, NULL, NULL, 0, '" + Repeat("7", 33) +
    "', '123-1234-76', NULL, NULL, NULL, 0";

BENCHMARK_CAPTURE(BM_IpsQr, text161, k161, 161)->Iterations(BenchSize(1000, 10))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IpsQr, text331, k331, 331)->Iterations(BenchSize(1000, 10))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
