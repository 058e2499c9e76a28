// The manual backup and the restore of a 200 MB database of orders, against
// the sqlite3 command-line tool doing the backup's work (quick_check of the
// source, .backup, quick_check of the copy, sync of the copy) and a plain cp.
// The database is built once in the temporary folder and reused.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackupRestore.h"
#include "DataStore.h"
#include "os/Files.h"

// The process's environment, handed to every program that Run spawns so that it inherits this
// process's variables.
extern char** environ;

namespace {

// This is the stop size for BuildDatabase: 200 MiB normally and 1 MiB in the small run. Source
// reuses any baza.db that already exists in BenchDir, so changing this value has no effect until
// that file is deleted.
const int64_t kTargetBytes = BenchSize64(200LL * 1024 * 1024, 1024 * 1024);

// This is one fixed folder under the temporary directory, shared by every run and process, so the
// built source survives from one run to the next. It carries a trailing slash so that file names
// can be appended with plain string concatenation.
std::string BenchDir() {
  return (std::filesystem::temp_directory_path() / "duvadiz-bench-backup").string() + "/";
}

// Runs one or more statements. On failure it frees SQLite's message and rethrows its text as an
// exception, using "?" when SQLite gave no message.
void Exec(sqlite3* h, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error(msg);
  }
}

// Orders as the program stores them: three-line texts, accounts, references,
// Julian dates, amounts in whole cents.
void BuildDatabase(const std::string& path) {
  // The database is built under a .new name and renamed only when complete, so an interrupted
  // build cannot leave a partial baza.db that Source would later reuse. A leftover .new file is
  // removed first.
  const std::string tmp = path + ".new";
  std::filesystem::remove(tmp);
  sqlite3* h = nullptr;
  if (sqlite3_open(tmp.c_str(), &h) != SQLITE_OK) throw std::runtime_error("open " + tmp);
  Exec(h, os::ReadFile(DUVADIZ_SCHEMA_FILE).c_str());
  // The journal is off, syncing is off, and the whole fill runs in one transaction, which keeps
  // the build of throwaway data fast.
  Exec(h, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO nalozi (id_vrste, platilac, primalac, sif_pl, opis, valuta, iznos,"
                     " mod_1, poz_1, rn_pl, mod_2, poz_2, rn_pr, mesto, datum, d_valute, hitno,"
                     " id_statusa, obrisan, id_sablona)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, 'RSD', ?6, 97, ?7, ?8, 97, ?9, ?10, 'Beograd',"
                     " ?11, ?11, 0, ?12, 0, NULL)",
                     -1, &st, nullptr);
  char buf[512];
  // There is no row limit. The loop ends only on the size check below, which runs every 10,000
  // rows, so the file can overshoot the target by up to one batch.
  for (int64_t i = 0;; ++i) {
    if (i % 10000 == 0) {
      sqlite3_int64 pages = 0;
      sqlite3_stmt* pc = nullptr;
      sqlite3_prepare_v2(h, "PRAGMA page_count", -1, &pc, nullptr);
      if (sqlite3_step(pc) == SQLITE_ROW) pages = sqlite3_column_int64(pc, 0);
      sqlite3_finalize(pc);
      // The page count times 4096 bytes is the size estimate. For example, 51,200 pages give
      // exactly 200 MiB and stop the fill.
      if (pages * 4096 >= kTargetBytes) break;
    }
    // Formats into the shared buf and binds with SQLITE_TRANSIENT, which makes SQLite copy the
    // text. That copy is what lets the same buffer serve the next parameter.
    auto text = [&](int n, const char* fmt, auto... args) {
      std::snprintf(buf, sizeof buf, fmt, args...);
      sqlite3_bind_text(st, n, buf, -1, SQLITE_TRANSIENT);
    };
    // Values cycle with i. For i = 5 this gives type 1 + 5 % 3 = 3, sif_pl 221 + 5 = 226, amount 5
    // / 100.0 = 0.05 and reference "5-5".
    sqlite3_bind_int(st, 1, 1 + static_cast<int>(i % 3));
    text(2, "Preduzeće Platilac %lld d.o.o.\r\nBulevar kralja Aleksandra %lld\r\n11000 Beograd\r\n",
         static_cast<long long>(i), static_cast<long long>(i % 400));
    text(3, "Primalac broj %lld\r\nNemanjina %lld\r\n21000 Novi Sad\r\n", static_cast<long long>(i * 7),
         static_cast<long long>(i % 90));
    sqlite3_bind_int(st, 4, 221 + static_cast<int>(i % 70));
    text(5, "Plaćanje po računu %lld\r\nza mesec %lld\r\n\r\n", static_cast<long long>(i),
         static_cast<long long>(1 + i % 12));
    sqlite3_bind_double(st, 6, static_cast<double>(i % 10000000) / 100.0);
    text(7, "%lld-%lld", static_cast<long long>(i), static_cast<long long>(i % 97));
    text(8, "160-%013lld-%02lld", static_cast<long long>(i), static_cast<long long>(i % 97));
    text(9, "%lld/2026", static_cast<long long>(i));
    text(10, "205-%013lld-%02lld", static_cast<long long>(i * 3), static_cast<long long>(i % 89));
    // ?11 is bound once but appears twice in the statement, so datum and d_valute always match.
    // The days stay within 700 of 2460000.5.
    sqlite3_bind_double(st, 11, 2460000.5 + static_cast<double>(i % 700));
    sqlite3_bind_int(st, 12, 1 + static_cast<int>(i % 3));
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h));
    // The reset makes the prepared statement runnable again. Every parameter is rebound on the
    // next row.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Exec(h, "COMMIT");
  sqlite3_close(h);
  // The rename is the step that publishes the finished database for Source to find.
  std::filesystem::rename(tmp, path);
}

// The static initializer runs on the first call only, building or reusing baza.db once per
// process. main calls this before any benchmark, so a build never falls inside a timed loop.
const std::string& Source() {
  static const std::string path = [] {
    const std::string dir = BenchDir();
    std::filesystem::create_directories(dir);
    const std::string p = dir + "baza.db";
    if (!std::filesystem::exists(p)) BuildDatabase(p);
    return p;
  }();
  return path;
}

// Names a copy unique to this process and call; for example, the third call in process 4242 gives
// kopije/kopija-4242-3.db. Any stale file of that name is removed. The kopije folder is not
// created here.
std::string FreshDestination() {
  static int n = 0;
  const std::string dest = BenchDir() + "kopije/kopija-" + std::to_string(getpid()) + "-" +
                           std::to_string(++n) + ".db";
  std::filesystem::remove(dest);
  return dest;
}

// Also removes a -journal file beside the copy, if one was left.
void RemoveCopy(const std::string& dest) {
  std::filesystem::remove(dest);
  std::filesystem::remove(dest + "-journal");
}

// Only BackupDatabase is timed; naming and removing the copy are paused out. Unlike BM_CopyWithCp
// and BM_Sqlite3Tool, this benchmark creates no kopije folder and uses the one those benchmarks
// create. Bytes processed count the source size per iteration, so the rates compare directly.
void BM_BackupDatabase(benchmark::State& state) {
  const std::string& src = Source();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dest = FreshDestination();
    state.ResumeTiming();
    DataStore::BackupDatabase(src, dest);
    state.PauseTiming();
    RemoveCopy(dest);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(src)));
}

// Runs a program and waits for it; its output goes nowhere.
void Run(std::vector<std::string> args) {
  // The argv entries point into args' own strings, which live until Run returns. Taking args by
  // value gives non-const data() pointers.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  // Only stdout goes to /dev/null; stderr still reaches the console.
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0], so sqlite3 and sync are found by name, while cp is
  // given by full path.
  const int rc = posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (rc != 0) throw std::runtime_error("posix_spawn " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // An abnormal end or a nonzero exit throws. With -bail, sqlite3 stops at the first failing
  // command and exits nonzero.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
}

void BM_CopyWithCp(benchmark::State& state) {
  const std::string& src = Source();
  std::filesystem::create_directories(BenchDir() + "kopije");
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dest = FreshDestination();
    state.ResumeTiming();
    // cp runs as a child process, so spawn and wait costs are timed here just as they are for the
    // sqlite3 tool.
    Run({"/bin/cp", src, dest});
    state.PauseTiming();
    RemoveCopy(dest);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(src)));
}

// The backup's work done by the sqlite3 tool: check the source, copy it with
// the online backup, check the copy, and sync the copy to the disk.
void BM_Sqlite3Tool(benchmark::State& state) {
  const std::string& src = Source();
  std::filesystem::create_directories(BenchDir() + "kopije");
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dest = FreshDestination();
    state.ResumeTiming();
    // Each string after the database path is one command, run in order: check the source, make the
    // online backup to dest, reopen on dest, and check again. The dot-commands take the path in
    // single quotes.
    Run({"sqlite3", "-bail", src, "PRAGMA quick_check;", ".backup '" + dest + "'", ".open '" + dest + "'",
         "PRAGMA quick_check;"});
    // The sync runs as a second child process inside the timing.
    Run({"sync", dest});
    state.PauseTiming();
    RemoveCopy(dest);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(src)));
}

// The restore of the source over an active database of the same size, with
// the program's connection open on it: the check, the prepared copy, the
// safety copy of the active data and the swap.
void BM_Restore(benchmark::State& state) {
  const std::string& src = Source();
  // The data and backups folders are emptied for each run. The active database is a copy of the
  // source, so Replace swaps in a file of the same size.
  const std::string data = BenchDir() + "data/", backups = BenchDir() + "backups/";
  std::filesystem::remove_all(data);
  std::filesystem::remove_all(backups);
  std::filesystem::create_directories(data);
  const std::string active = data + "baza.db";
  std::filesystem::copy_file(src, active);
  // The connection, the transaction and both queries stay open across all iterations, and
  // DatabaseRestore is handed both queries.
  db::Connection conn;
  conn.DatabaseName = active;
  conn.Open();
  db::Transaction tr(conn);
  db::Query upit(tr), upit1(tr);
  upit.SQL.Add("SELECT count(*) FROM nalozi_vrste");
  for (auto _ : state) {
    state.PauseTiming();
    upit.Open();  // the program has read from its connection
    state.ResumeTiming();
    // Inside the timing, the steps run in this order: Check against the backups folder, Prepare
    // from the source, the safety copy into backups, then Replace.
    registers::DatabaseRestore restore(tr, {&upit, &upit1});
    restore.Check(src, backups);
    restore.Prepare(src);
    const std::string safety = restore.MakeSafetyCopy(backups);
    restore.Replace();
    state.PauseTiming();
    // Removing each safety copy outside the timing keeps one file per iteration from piling up in
    // backups.
    std::filesystem::remove(safety);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(src)));
}

// One full check of the source: BackupDatabase runs it on the source and on the copy.
void BM_ValidateDatabaseFile(benchmark::State& state) {
  const std::string& src = Source();
  // Every call is timed. main doubles this time to get the share of the two checks in a backup.
  for (auto _ : state) DataStore::ValidateDatabaseFile(src);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(src)));
}

// Collects the wall time per iteration of each benchmark for the ratios at
// the end: the median over the repetitions when there are several, else the
// one run's mean. (The other aggregates, such as stddev, are not times.)
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> single, median;
  // The library calls this with each batch of runs. It records the times, then leaves the printing
  // to ConsoleReporter.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Skipping runs with no iterations avoids a division by zero.
      if (r.iterations <= 0) continue;
      // real_accumulated_time is the total wall time of the run. For example, 2.4 s over 12
      // iterations gives 0.2 s per iteration.
      const double perIteration = r.real_accumulated_time / static_cast<double>(r.iterations);
      if (r.run_type == Run::RT_Aggregate) {
        // The key is the plain function name, so median and single entries share keys for Seconds.
        if (r.aggregate_name == "median") median[r.run_name.function_name] = perIteration;
      } else {
        // With repetitions, each repetition overwrites the previous one here, but Seconds then
        // prefers the median.
        single[r.run_name.function_name] = perIteration;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Returns 0 for a benchmark that did not run, for example one that was filtered out; main treats
  // 0 as absent.
  double Seconds(const std::string& name) const {
    if (auto m = median.find(name); m != median.end()) return m->second;
    if (auto s = single.find(name); s != single.end()) return s->second;
    return 0;
  }
};

}  // namespace

// Registration order is the run order. MinTime is 0.01 s in the small run. Real time is used
// because the cp, sqlite3 and sync work runs in child processes, whose CPU time this process does
// not count.
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0))->UseRealTime();
BENCHMARK(BM_ValidateDatabaseFile)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0))->UseRealTime();
BENCHMARK(BM_Sqlite3Tool)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0))->UseRealTime();
BENCHMARK(BM_BackupDatabase)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0))->UseRealTime();
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0))->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // This first call of Source builds the database if needed, before any benchmark and outside
  // every timing.
  std::printf("source: %s, %.1f MB\n", Source().c_str(),
              static_cast<double>(std::filesystem::file_size(Source())) / 1048576.0);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each value is seconds per iteration, or 0 when that benchmark did not run.
  const double cp = reporter.Seconds("BM_CopyWithCp"), tool = reporter.Seconds("BM_Sqlite3Tool");
  const double backup = reporter.Seconds("BM_BackupDatabase"), restore = reporter.Seconds("BM_Restore");
  const double check = reporter.Seconds("BM_ValidateDatabaseFile");
  // The label depends only on whether any median was recorded.
  const char* what = reporter.median.empty() ? "means" : "medians";
  if (tool > 0 && backup > 0)
    std::printf("BackupDatabase / sqlite3 tool = %.2f (%.0f ms / %.0f ms, %s)\n", backup / tool,
                backup * 1000, tool * 1000, what);
  if (tool > 0 && restore > 0)
    std::printf("restore / sqlite3 tool = %.2f (%.0f ms / %.0f ms, %s)\n", restore / tool, restore * 1000,
                tool * 1000, what);
  // The check time is doubled; for example, a 150 ms check prints as two checks of 300 ms.
  if (cp > 0 && backup > 0 && check > 0)
    std::printf("BackupDatabase / cp = %.2f (%.0f ms / %.0f ms); of which two checks %.0f ms\n",
                backup / cp, backup * 1000, cp * 1000, 2 * check * 1000);
  benchmark::Shutdown();
  return 0;
}
