// The restore of a backup and the manual backup, on real database files, with
// other processes that hold the database or die in the middle of a restore.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BackupRestore.h"
#include "DataStore.h"
#include "TestSupport.h"
#include "os/Files.h"

namespace {

using testing_support::OpenDb;
using testing_support::TempDir;

constexpr char kInUse[] =
    "Bazu koristi drugi proces ili je ostao aktivan dnevnik. Zatvorite druge programe i pokušajte "
    "ponovo.";

// A database whose first order's payer tells which data it holds.
void MakeDatabase(const std::string& path, const std::string& marker, int extraRows = 0) {
  testing_support::CreateDatabase(path);
  OpenDb db(path);
  db.exec("INSERT INTO nalozi (id_vrste, platilac, iznos) VALUES (1, '" + marker + "', 12.5)");
  db.exec("INSERT INTO komitenti (naziv) VALUES ('" + marker + " komitent')");
  if (extraRows > 0)
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(extraRows) +
            ") INSERT INTO nalozi (id_vrste, platilac, opis) SELECT 2, printf('%.200c', 'p'), "
            "printf('%.200c', 'o') FROM n");
  db.tr.Commit();
}

// The marker of a database file read with a connection of its own; "" when unreadable.
std::string Marker(const std::string& path) {
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT platilac FROM nalozi WHERE id = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* h = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    out = "no result";
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

size_t CountFiles(const std::string& folder, const std::string& mask) {
  return os::ListDirectory(folder, mask).size();
}

struct RestoreTest : ::testing::Test {
  TempDir dir;
  std::string data = dir.file("data/"), backups = dir.file("backups/");
  std::string active = data + "baza.db", chosen = backups + "rucna-kopija.db";

  void SetUp() override {
    os::ForceDirectories(data);
    os::ForceDirectories(backups);
    MakeDatabase(active, "STARA");
    MakeDatabase(chosen, "VRACENA");
  }
};

// The program's connection with its shared query open on the orders.
struct Program {
  db::Connection conn;
  db::Transaction tr{conn};
  db::Query upit{tr}, upit1{tr};
  explicit Program(const std::string& path) {
    conn.DatabaseName = path;
    conn.Open();
    upit.SQL.Add("SELECT platilac FROM nalozi WHERE id = :id");
    upit.ParamByName("id").SetInteger(1);
    upit.Open();
    upit1.SQL.Add("UPDATE komitenti SET mesto = :m WHERE id = 1");
  }
  std::string Payer() {
    upit.Open();
    return upit.Fields(0).AsString();
  }
  // Sets the first client's place through the shared query and commits.
  void SetPlace(const std::string& place) {
    upit1.ParamByName("m").SetText(place);
    upit1.ExecSQL();
    EXPECT_EQ(upit1.RowsAffected(), 1);
    tr.CommitRetaining();
  }
};

// The first client as another connection reads the file: name/place.
std::string FirstClient(const std::string& path) {
  OpenDb check(path);
  db::Query q(check.tr);
  q.SQL.Add("SELECT naziv || '/' || mesto FROM komitenti WHERE id = 1");
  q.Open();
  return q.Fields(0).AsString();
}

TEST_F(RestoreTest, RestoresTheChosenBackupKeepingASafetyCopyAndTheQueriesWorkAfterwards) {
  Program p(active);
  const std::string chosenBytes = os::ReadFile(chosen);
  std::string safety;
  {
    registers::DatabaseRestore r(p.tr, {&p.upit, &p.upit1});
    EXPECT_EQ(r.ActiveDatabase(), active);
    r.Check(chosen, backups);
    r.Prepare(chosen);
    EXPECT_EQ(os::ExtractFileDir(r.PreparedCopy()) + "/", data);
    EXPECT_EQ(os::ExtractFileName(r.PreparedCopy()).rfind("restore-priprema-", 0), 0u);
    safety = r.MakeSafetyCopy(backups);
    r.Replace();
    EXPECT_EQ(r.PreparedCopy(), "");
    EXPECT_FALSE(p.upit.Active());
  }
  EXPECT_TRUE(p.conn.Connected());
  EXPECT_EQ(CountFiles(data, "restore-priprema*"), 0u);
  EXPECT_EQ(CountFiles(data, "*"), 1u);  // only baza.db, no journal
  ASSERT_EQ(CountFiles(backups, "pre-vracanja-*.db"), 1u);
  EXPECT_EQ(os::ExtractFileName(safety), os::ListDirectory(backups, "pre-vracanja-*.db")[0].name);
  EXPECT_EQ(Marker(safety), "STARA");
  EXPECT_EQ(Marker(active), "VRACENA");
  EXPECT_EQ(os::ReadFile(chosen), chosenBytes);  // the chosen backup stays as it was

  // The statements prepared on the old connection run on the new one.
  EXPECT_EQ(p.Payer(), "VRACENA");
  p.SetPlace("Niš");
  EXPECT_EQ(FirstClient(active), "VRACENA komitent/Niš");
}

TEST_F(RestoreTest, ChecksRefuseBeforeAnyCopyIsMade) {
  os::WriteFile(backups + "ostecena.db", std::string(8192, 'x'));
  const std::string half = backups + "pola.db";
  const std::string bytes = os::ReadFile(chosen);
  os::WriteFile(half, bytes.substr(0, bytes.size() / 2));
  struct Case {
    std::string file, message;
  } cases[] = {
      {active, "Izaberite rezervnu kopiju, a ne aktivnu bazu."},
      {data + "../data/baza.db", "Izaberite rezervnu kopiju, a ne aktivnu bazu."},
      {backups + "nema.db", "Datoteka baze ne postoji."},
      {backups + "ostecena.db", "Datoteka nije ispravna SQLite baza."},
  };
  Program p(active);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    registers::DatabaseRestore r(p.tr, {&p.upit});
    try {
      r.Check(c.file, backups);
      ADD_FAILURE() << "accepted";
    } catch (const DataStore::EDataStore& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  {
    registers::DatabaseRestore r(p.tr, {&p.upit});
    EXPECT_THROW(r.Check(half, backups), DataStore::EDataStore);
  }
  EXPECT_EQ(CountFiles(data, "*"), 1u);
  EXPECT_EQ(CountFiles(backups, "pre-vracanja*"), 0u);
  EXPECT_EQ(p.Payer(), "STARA");
}

// The safety copy cannot be made: the prepared copy goes, the database and
// the connection stay.
TEST_F(RestoreTest, AFailedSafetyCopyDeletesThePreparedCopy) {
  Program p(active);
  os::WriteFile(dir.file("zid"), "not a folder");
  {
    registers::DatabaseRestore r(p.tr, {&p.upit});
    r.Check(chosen, backups);
    r.Prepare(chosen);
    EXPECT_TRUE(os::FileExists(r.PreparedCopy()));
    EXPECT_THROW(r.MakeSafetyCopy(dir.file("zid/kopije")), DataStore::EDataStore);
  }
  EXPECT_EQ(CountFiles(data, "*"), 1u);
  EXPECT_EQ(p.Payer(), "STARA");
}

// Another program inside a transaction on the database: the swap is refused,
// the connection comes back on the unchanged file, the prepared copy is gone.
TEST_F(RestoreTest, AnotherProcessHoldingTheDatabaseStopsTheSwap) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    close(done[1]);
    sqlite3* h = nullptr;
    sqlite3_open(active.c_str(), &h);
    // A reader in a transaction: a shared lock, and no journal beside the file.
    const bool ok = sqlite3_exec(h, "BEGIN; SELECT count(*) FROM nalozi", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char c = ok ? '1' : '0';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    char x;
    while (read(done[0], &x, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, '1');
  ASSERT_FALSE(os::FileExists(active + "-journal"));

  Program p(active);
  const std::string before = os::ReadFile(active);
  std::string message;
  {
    registers::DatabaseRestore r(p.tr, {&p.upit, &p.upit1});
    r.Check(chosen, backups);
    r.Prepare(chosen);
    r.MakeSafetyCopy(backups);
    try {
      r.Replace();
    } catch (const DataStore::EDataStore& e) {
      message = e.what();
    }
    EXPECT_EQ(r.PreparedCopy(), "");
  }
  close(done[1]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(message, kInUse);
  EXPECT_EQ(os::ReadFile(active), before);
  EXPECT_EQ(CountFiles(data, "restore-priprema*"), 0u);
  EXPECT_TRUE(p.conn.Connected());
  EXPECT_EQ(p.Payer(), "STARA");
  EXPECT_EQ(CountFiles(backups, "pre-vracanja-*.db"), 1u);  // the safety copy stays
}

TEST_F(RestoreTest, AnUncommittedChangeIsNeverThrownAway) {
  Program p(active);
  p.upit1.ParamByName("m").SetText("Kraljevo");
  p.upit1.ExecSQL();
  {
    registers::DatabaseRestore r(p.tr, {&p.upit, &p.upit1});
    r.Check(chosen, backups);
    r.Prepare(chosen);
    EXPECT_THROW(r.Replace(), DataStore::EDataStore);
  }
  EXPECT_TRUE(p.conn.Connected());
  EXPECT_TRUE(p.tr.Active());
  p.tr.CommitRetaining();
  EXPECT_EQ(p.Payer(), "STARA");
  EXPECT_EQ(CountFiles(data, "restore-priprema*"), 0u);
}

// "baza.db" as a symbolic link into a synced folder: the restore replaces
// the file there, the link stays, and the work saved afterwards reaches it.
TEST_F(RestoreTest, ADatabaseThatIsALinkStaysALinkAndItsFileGetsTheRestoredData) {
  const std::string synced = dir.file("sinhronizovano/baza.db");
  os::ForceDirectories(dir.file("sinhronizovano"));
  ASSERT_EQ(rename(active.c_str(), synced.c_str()), 0);
  ASSERT_EQ(symlink(synced.c_str(), active.c_str()), 0);
  Program p(active);
  {
    registers::DatabaseRestore r(p.tr, {&p.upit, &p.upit1});
    // The file itself is the active database too.
    EXPECT_THROW(r.Check(synced, backups), DataStore::EDataStore);
    r.Check(chosen, backups);
    r.Prepare(chosen);
    EXPECT_EQ(os::ExtractFileDir(r.PreparedCopy()), dir.file("sinhronizovano"));
    r.MakeSafetyCopy(backups);
    r.Replace();
  }
  struct stat st {};
  ASSERT_EQ(lstat(active.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Marker(synced), "VRACENA");
  EXPECT_EQ(CountFiles(dir.file("sinhronizovano/"), "*"), 1u);
  p.SetPlace("Subotica");
  EXPECT_EQ(FirstClient(synced), "VRACENA komitent/Subotica");
}

// The three paths a restore hands SQLite, each around its limit (504 bytes
// here): the chosen file, the prepared copy beside the database
// ("restore-priprema-…", 44 bytes) and the safety copy in the backup folder
// ("pre-vracanja-…", 40 bytes). A restore that ends has a database that
// opens; one that cannot asks nothing, makes nothing and replaces nothing.
TEST_F(RestoreTest, EveryPathOfARestoreIsOneSqliteCanOpenOrItIsRefusedBeforeTheQuestion) {
  ASSERT_EQ(testing_support::SqlitePathLimit(), 504u) << "the table is made for SQLite's limit of 512 bytes";
  const std::string limit = ", a baza podataka može da se otvori samo s putanjom do 504 bajta. ";
  struct Case {
    size_t chosen, dataFolder, backupFolder;
    std::string message;
  } cases[] = {
      {504, 459, 463, ""},
      {505, 100, 100,
       "Putanja datoteke baze je predugačka: ima 505 bajtova" + limit +
           "Premestite datoteku u folder bliži korenu diska."},
      {400, 460, 100,
       "Folder baze ima predugačku putanju: kopija za vraćanje u njemu imala bi putanju od 505 bajtova" +
           limit + "Premestite bazu u folder bliži korenu diska."},
      {400, 100, 464,
       "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi putanju od 505 "
       "bajtova" + limit + "Izaberite folder bliži korenu diska."},
      {400, 100, 486,
       "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi putanju od 527 "
       "bajtova" + limit + "Izaberite folder bliži korenu diska."},
  };
  const std::string chosenBytes = os::ReadFile(chosen), activeBytes = os::ReadFile(active);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chosen) + " " + std::to_string(c.dataFolder) + " " +
                 std::to_string(c.backupFolder));
    const std::string root = dir.file("p/");
    const std::string data = testing_support::FolderOfLength(root + "d/", c.dataFolder, "š");
    const std::string backupFolder = testing_support::FolderOfLength(root + "b/", c.backupFolder, "š");
    const std::string chosenFolder = testing_support::FolderOfLength(root + "c/", 300, "š");
    for (const auto& f : {data, backupFolder, chosenFolder}) ASSERT_TRUE(os::ForceDirectories(f));
    const std::string db = data + "baza.db";
    const std::string file =
        chosenFolder + testing_support::NameOfLength(c.chosen - chosenFolder.size(), "š");
    os::WriteFile(db, activeBytes);
    os::WriteFile(file, chosenBytes);
    Program p(db);
    registers::DatabaseRestore r(p.tr, {&p.upit, &p.upit1});
    std::string message;
    try {
      r.Check(file, backupFolder);
      r.Prepare(file);
      r.MakeSafetyCopy(backupFolder);
      r.Replace();
    } catch (const DataStore::EDataStore& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(CountFiles(data, "*"), 1u);
    if (c.message.empty()) {
      EXPECT_EQ(p.Payer(), "VRACENA");
      ASSERT_EQ(CountFiles(backupFolder, "pre-vracanja-*.db"), 1u);
      DataStore::ValidateDatabaseFile(backupFolder +
                                      os::ListDirectory(backupFolder, "pre-vracanja-*.db")[0].name);
    } else {
      EXPECT_EQ(os::ReadFile(db), activeBytes);
      EXPECT_EQ(CountFiles(backupFolder, "*"), 0u);
      EXPECT_EQ(p.Payer(), "STARA");
    }
    p.conn.Close();
    std::filesystem::remove_all(root);
  }
}

TEST_F(RestoreTest, ManualBackupCopiesTheConnectionsDatabaseAndNeverOverwrites) {
  Program p(active);
  const std::string dest = dir.file("moje/rucna.db");
  registers::BackupNow(p.conn, dest);
  EXPECT_EQ(Marker(dest), "STARA");
  EXPECT_EQ(p.Payer(), "STARA");  // the connection stays usable
  const std::string bytes = os::ReadFile(chosen);
  EXPECT_THROW(registers::BackupNow(p.conn, chosen), DataStore::EDataStore);
  EXPECT_EQ(os::ReadFile(chosen), bytes);
}

// A process killed at any moment of a restore leaves "baza.db" whole: the old
// data or the restored data, never a missing or half-written file; the next
// start checks and opens it.
class RestoreKillTest : public RestoreTest {
 protected:
  std::string pristine = dir.file("pristine.db");

  void SetUp() override {
    os::ForceDirectories(data);
    os::ForceDirectories(backups);
    // Big enough that the kills land inside the copies as well.
    MakeDatabase(pristine, "STARA", 6000);
    MakeDatabase(chosen, "VRACENA", 6000);
  }

  struct Child {
    pid_t pid = -1;
    int steps = -1, go = -1;
  };
  // Starts a restore in a child process, on a fresh copy of the old database.
  // With `pause` the child waits for a byte on `go` after reporting each step,
  // so it can be killed between steps; without, it runs straight through.
  Child Start(bool pause) {
    for (const auto& e : os::ListDirectory(data, "*")) os::DeleteFile(data + e.name);
    for (const char* mask : {"pre-vracanja-*", "auto-*"})
      for (const auto& e : os::ListDirectory(backups, mask)) os::DeleteFile(backups + e.name);
    os::WriteFile(active, os::ReadFile(pristine));
    int s[2], g[2];
    EXPECT_EQ(pipe(s), 0);
    EXPECT_EQ(pipe(g), 0);
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
      close(s[0]);
      close(g[1]);
      auto step = [&](char n) {
        if (write(s[1], &n, 1) != 1) _exit(3);
        char x;
        if (pause && read(g[0], &x, 1) != 1) _exit(4);
      };
      try {
        Program p(active);
        registers::DatabaseRestore r(p.tr, {&p.upit, &p.upit1});
        step('0');
        r.Check(chosen, backups);
        step('1');
        r.Prepare(chosen);
        step('2');
        r.MakeSafetyCopy(backups);
        step('3');
        r.Replace();
        step('4');
        if (p.Payer() != "VRACENA") _exit(5);
      } catch (...) {
        _exit(6);
      }
      step('5');
      _exit(0);
    }
    close(s[1]);
    close(g[0]);
    c.steps = s[0];
    c.go = g[1];
    return c;
  }
  static char NextStep(const Child& c) {
    char n = 0;
    EXPECT_EQ(read(c.steps, &n, 1), 1);
    return n;
  }
  static void Finish(Child& c, bool killIt) {
    if (killIt) kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (!killIt) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    close(c.steps);
    close(c.go);
  }

  // Returns the marker found.
  std::string ExpectWholeDatabase(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(os::FileExists(active));
    EXPECT_FALSE(os::FileExists(active + "-journal"));
    EXPECT_EQ(IntegrityCheck(active), "ok");
    const std::string m = Marker(active);
    EXPECT_TRUE(m == "STARA" || m == "VRACENA") << m;
    // What the next start does with it: the daily copy checks it, then it opens.
    EXPECT_NO_THROW(DataStore::EnsureDailyAutoBackup(active, backups));
    Program next(active);
    EXPECT_EQ(next.Payer(), m);
    return m;
  }
};

TEST_F(RestoreKillTest, KilledBetweenStepsLeavesTheOldOrTheRestoredDatabase) {
  // Killed after step k has been reported and before the next one runs.
  const char* expected[] = {"STARA", "STARA", "STARA", "STARA", "VRACENA", "VRACENA"};
  for (char k = '0'; k <= '5'; ++k) {
    Child c = Start(true);
    for (char n = '0'; n < k; ++n) {
      ASSERT_EQ(NextStep(c), n);
      ASSERT_EQ(write(c.go, "g", 1), 1);
    }
    ASSERT_EQ(NextStep(c), k);
    Finish(c, true);
    EXPECT_EQ(ExpectWholeDatabase(std::string("after step ") + k), expected[k - '0']);
  }
}

TEST_F(RestoreKillTest, KilledAtAnyMomentLeavesAWholeDatabase) {
  // One run to the end, timed, then kills spread over that time; the last
  // ones aim at the swap itself.
  Child full = Start(false);
  ASSERT_EQ(NextStep(full), '0');
  const auto t0 = std::chrono::steady_clock::now();
  for (char n = '1'; n <= '4'; ++n) ASSERT_EQ(NextStep(full), n);
  const auto total = std::chrono::steady_clock::now() - t0;
  ASSERT_EQ(NextStep(full), '5');
  Finish(full, false);
  EXPECT_EQ(ExpectWholeDatabase("full run"), "VRACENA");

  int old = 0, restored = 0;
  for (int i = 1; i <= 8; ++i) {
    Child c = Start(false);
    ASSERT_EQ(NextStep(c), '0');
    std::this_thread::sleep_for(total * i / 9);
    Finish(c, true);
    (ExpectWholeDatabase("kill at " + std::to_string(i) + "/9") == "STARA" ? old : restored)++;
  }
  for (int us : {0, 50, 200, 800, 3200}) {
    Child c = Start(false);
    while (NextStep(c) != '3') {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    Finish(c, true);
    (ExpectWholeDatabase("kill " + std::to_string(us) + " us into the swap") == "STARA" ? old : restored)++;
  }
  // Which side each kill fell on depends on the machine's speed; the steps
  // test above makes both sides for certain.
  RecordProperty("old", old);
  RecordProperty("restored", restored);
}

}  // namespace
