// The database file check, the online backup and backup names, on real files.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

#include "KilledChild.h"
#include "SqliteFileHook.h"
#include "datastore_support.h"

namespace {

using datastore_test::DataStoreTest;
using testing_support::OpenDb;

constexpr char kNotNew[] = "Rezervna kopija mora biti nova datoteka, različita od izvorne baze.";
constexpr char kMissing[] = "Datoteka baze ne postoji.";
constexpr char kNotSqlite[] = "Datoteka nije ispravna SQLite baza.";
constexpr char kCheckFailed[] = "Provera ispravnosti baze nije prošla.";
constexpr char kStructure[] = "Baza nema očekivanu strukturu DUVADIZ UDU.";
constexpr char kBusy[] = "Baza je zauzeta ili kopija nije uspela. Pokušajte ponovo.";
constexpr char kTooLong[] = "Naziv rezervne kopije je predugačak za sistem datoteka. Izaberite kraći naziv.";

struct DataStoreBackup : DataStoreTest {
  std::string source = dir.file("data/baza.db");
  void SetUp() override {
    DataStoreTest::SetUp();
    os::ForceDirectories(dir.file("data"));
    MakeDatabase(source);
  }
  // A database made by SQL of its own.
  std::string Foreign(const std::string& name, const std::string& sql) {
    const std::string path = dir.file(name);
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
    return path;
  }
  static std::string Orders(const std::string& path) {
    OpenDb db(path);
    db::Query q(db.tr);
    q.SQL.Add("SELECT group_concat(platilac || ':' || iznos, ',') FROM nalozi");
    q.Open();
    return q.Fields(0).AsString();
  }
};

// Another connection holding the database's exclusive lock after a write,
// as another program in the middle of a change does.
struct Locker {
  sqlite3* h = nullptr;
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &h);
    EXPECT_EQ(sqlite3_exec(h, "BEGIN EXCLUSIVE; UPDATE nalozi SET iznos = iznos + 1", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  void Release() {
    if (h) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    h = nullptr;
  }
  ~Locker() { Release(); }
};

TEST_F(DataStoreBackup, ValidateTellsWhatIsWrongWithAFile) {
  const std::string text = dir.file("tekst.db");
  os::WriteFile(text, "Ovo nije baza, samo tekst koji se zove .db\n");
  const std::string empty = dir.file("prazna.db");
  os::WriteFile(empty, "");
  os::ForceDirectories(dir.file("folder.db"));
  const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
  const std::string noMesta = Foreign(
      "bez_mesta.db", std::regex_replace(schema, std::regex("CREATE TABLE mesta"), "CREATE TABLE mesta_x"));
  const std::string noLista = Foreign(
      "bez_liste.db", std::regex_replace(schema, std::regex("lista_rn TEXT,"), "lista TEXT,"));
  const std::string extra = Foreign(
      "vise.db", std::regex_replace(schema, std::regex("naziv TEXT\n\\);"), "naziv TEXT, dodatak TEXT\n);"));
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {source, ""},
      {extra, ""},  // further columns do no harm
      {dir.file("nema.db"), kMissing},
      {dir.file("folder.db"), kMissing},
      {text, kNotSqlite},
      {empty, kStructure},
      {noMesta, kStructure},
      {noLista, kStructure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MessageOf([&] { DataStore::ValidateDatabaseFile(c.path); }), c.message);
  }
}

TEST_F(DataStoreBackup, ValidateFindsDamagedPagesAndWritesNothing) {
  {
    OpenDb db(source);
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO nalozi (platilac, opis) SELECT 'Platilac ' || i, printf('%.200c', 'x') FROM n");
    db.tr.Commit();
  }
  std::string bytes = os::ReadFile(source);
  ASSERT_GT(bytes.size(), 40u * 4096);
  // Scribble over the middle of a page deep in the table.
  for (size_t i = 30 * 4096 + 100; i < 30 * 4096 + 600; ++i) bytes[i] = static_cast<char>(i * 7);
  os::WriteFile(source, bytes);
  const auto before = os::FileAge(source);
  EXPECT_EQ(MessageOf([&] { DataStore::ValidateDatabaseFile(source); }), kCheckFailed);
  EXPECT_EQ(os::ReadFile(source), bytes);
  EXPECT_EQ(os::FileAge(source), before);
  EXPECT_FALSE(os::FileExists(source + "-journal"));
  // A damaged source gives no copy.
  EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(source, dir.file("k/kopija.db")); }),
            kCheckFailed);
  EXPECT_FALSE(os::DirectoryExists(dir.file("k")));
}

// A program that died inside a change leaves a hot journal: the check and the
// backup open the file read-only and must not roll it back (that would write).
TEST_F(DataStoreBackup, HotJournalIsLeftForTheOwnerToRollBack) {
  {
    OpenDb db(source);
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO nalozi (platilac) SELECT printf('%.100c', 'a') FROM n");
    db.tr.Commit();
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sqlite3* h = nullptr;
    sqlite3_open(source.c_str(), &h);
    // A tiny cache spills the change into the file before any commit.
    sqlite3_exec(h, "PRAGMA cache_size=5; BEGIN; UPDATE nalozi SET platilac = 'x'", nullptr, nullptr,
                 nullptr);
    _exit(0);  // dies without commit or rollback
  }
  ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
  ASSERT_TRUE(os::FileExists(source + "-journal"));
  const std::string db = os::ReadFile(source), journal = os::ReadFile(source + "-journal");
  EXPECT_NE(MessageOf([&] { DataStore::ValidateDatabaseFile(source); }), "");
  EXPECT_NE(MessageOf([&] { DataStore::BackupDatabase(source, dir.file("k/kopija.db")); }), "");
  EXPECT_FALSE(os::FileExists(dir.file("k/kopija.db")));
  EXPECT_EQ(os::ReadFile(source), db);
  EXPECT_EQ(os::ReadFile(source + "-journal"), journal);
}

TEST_F(DataStoreBackup, CopyIsVerifiedAndFoldersAreMade) {
  const std::string dest = dir.file("a/b/c/rucna.db");
  const std::string original = os::ReadFile(source);
  OpenDb open(source);  // the program's own connection stays usable meanwhile
  open.exec("INSERT INTO nalozi (platilac, iznos) VALUES ('Ceca', 1)");
  open.tr.CommitRetaining();
  open.exec("INSERT INTO nalozi (platilac, iznos) VALUES ('nije potvrđeno', 2)");
  DataStore::BackupDatabase(source, dest);
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(dest));
  EXPECT_EQ(Orders(dest), "Ana:10.5,Bojan:3.0,Ceca:1.0");
  EXPECT_FALSE(os::FileExists(dest + "-journal"));
  open.exec("INSERT INTO nalozi (platilac, iznos) VALUES ('posle', 3)");
  open.tr.CommitRetaining();
}

TEST_F(DataStoreBackup, RefusesADestinationThatIsNotNew) {
  const std::string existing = dir.file("data/postoji.db");
  os::WriteFile(existing, "stari sadržaj");
  std::optional<datastore_test::CwdGuard> cwd(std::in_place, dir.file("data"));
  const std::string sourceBytes = os::ReadFile(source);
  const std::string bad[] = {
      source,
      dir.file("data/BAZA.DB"),
      dir.file("data/Baza.db"),
      "baza.db",
      "./../data/./baza.db",
      existing,
      dir.file("data"),  // a folder
  };
  for (const std::string& dest : bad) {
    SCOPED_TRACE(dest);
    EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(source, dest); }), kNotNew);
  }
  cwd.reset();
  EXPECT_EQ(os::ReadFile(source), sourceBytes);
  EXPECT_EQ(os::ReadFile(existing), "stari sadržaj");
  EXPECT_FALSE(os::FileExists(dir.file("data/BAZA.DB")));
  EXPECT_FALSE(os::FileExists(dir.file("data/Baza.db")));
}

TEST_F(DataStoreBackup, BadSourceMakesNoFolderAndNoFile) {
  const std::string text = dir.file("tekst.db");
  os::WriteFile(text, "nije baza");
  const struct {
    std::string source;
    const char* message;
  } cases[] = {{dir.file("nema/baza.db"), kMissing}, {text, kNotSqlite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(c.source, dir.file("novo/kopija.db")); }),
              c.message);
    EXPECT_FALSE(os::DirectoryExists(dir.file("novo")));
  }
  EXPECT_EQ(os::ReadFile(text), "nije baza");
}

TEST_F(DataStoreBackup, UncreatableDestinationIsReported) {
  os::WriteFile(dir.file("datoteka"), "x");  // a file where a folder should be
  const std::string dest = dir.file("datoteka/kopija.db");
  EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(source, dest); }),
            "Rezervnu kopiju nije moguće kreirati.");
  EXPECT_EQ(os::ReadFile(dir.file("datoteka")), "x");
  EXPECT_FALSE(os::FileExists(dest));
}

// Writes to one chosen file failing, as a full disk or a pulled stick does
// in the middle of a copy.
class FailingWrites {
 public:
  explicit FailingWrites(std::string nameContains)
      : hook_(std::move(nameContains), nullptr,
              [](const std::string&, sqlite3_int64, int) { return SQLITE_IOERR_WRITE; }) {}

 private:
  testing_support::SqliteFileHook hook_;
};

TEST_F(DataStoreBackup, CopyThatFailsMidwayLeavesNothingBehind) {
  const std::string dest = dir.file("k/kopija.db");
  {
    FailingWrites broken("kopija.db");
    EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(source, dest); }), kBusy);
  }
  EXPECT_FALSE(os::FileExists(dest));
  EXPECT_FALSE(os::FileExists(dest + "-journal"));
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(source));
}

// Another program holding a lock on the database until it is told to end.
class OtherProgram {
 public:
  enum class Lock { Exclusive, Pending };
  OtherProgram(const std::string& path, Lock kind) {
    int ready[2], done[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(done), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(done[1]);
      sqlite3 *writer = nullptr, *reader = nullptr;
      sqlite3_open(path.c_str(), &writer);
      bool ok;
      if (kind == Lock::Exclusive) {
        ok = sqlite3_exec(writer, "BEGIN EXCLUSIVE; UPDATE nalozi SET iznos = iznos + 1", nullptr,
                          nullptr, nullptr) == SQLITE_OK;
      } else {
        // A commit waiting for a reader to finish holds the pending lock,
        // which keeps every new reader out.
        sqlite3_open(path.c_str(), &reader);
        ok = sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM nalozi", nullptr, nullptr, nullptr) ==
                 SQLITE_OK &&
             sqlite3_exec(writer, "BEGIN; UPDATE nalozi SET iznos = iznos + 1", nullptr, nullptr,
                          nullptr) == SQLITE_OK &&
             sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_BUSY;
      }
      const char c = ok ? '1' : '0';
      if (write(ready[1], &c, 1) != 1) _exit(2);
      char x;
      while (read(done[0], &x, 1) > 0) {
      }
      _exit(0);  // ends without committing
    }
    close(ready[1]);
    close(done[0]);
    done_ = done[1];
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1') << "the other program did not get its lock";
    close(ready[0]);
  }
  ~OtherProgram() {
    close(done_);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int done_ = -1;
};

TEST_F(DataStoreBackup, SourceLockedForMoreThanASecondIsBusy) {
  for (auto kind : {OtherProgram::Lock::Exclusive, OtherProgram::Lock::Pending}) {
    SCOPED_TRACE(kind == OtherProgram::Lock::Exclusive ? "exclusive" : "pending");
    {
      OtherProgram other(source, kind);
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(source, dir.file("k/kopija.db")); }),
                kBusy);
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_GT(waited, 0.9);  // about one second of retries
      EXPECT_LT(waited, 3.0);
      EXPECT_FALSE(os::FileExists(dir.file("k/kopija.db")));
      EXPECT_FALSE(os::FileExists(dir.file("k/kopija.db-journal")));
      // A healthy file that is only locked is reported busy, not damaged.
      if (kind == OtherProgram::Lock::Exclusive) {
        EXPECT_EQ(MessageOf([&] { DataStore::ValidateDatabaseFile(source); }), kBusy);
      }
    }
    EXPECT_EQ(Orders(source), "Ana:10.5,Bojan:3.0");  // the other program's change never landed
  }
}

TEST_F(DataStoreBackup, LockReleasedWithinTheRetriesStillCopies) {
  Locker lock(source);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.Release();
  });
  const std::string dest = dir.file("kopija.db");
  EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(source, dest); }), "");
  release.join();
  EXPECT_EQ(Orders(dest), "Ana:10.5,Bojan:3.0");
}

TEST_F(DataStoreBackup, BackupNamesCarryTheTimeAndDistinctDigits) {
  SetNow(dt::EncodeDateTime({2026, 2, 3, 23, 4, 5, 678}));
  const std::string a = DataStore::MakeBackupFileName(dir.file("k"), "rucna");
  const std::string b = DataStore::MakeBackupFileName(dir.file("k/"), "pre-uvoza");
  const std::regex form(std::regex_replace(dir.path(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                        "k/(rucna|pre-uvoza)-20260203-230405-[0-9A-F]{8}\\.db");
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_TRUE(std::regex_match(b, form)) << b;
  EXPECT_FALSE(os::DirectoryExists(dir.file("k")));
  // Two backups in the same second get different names and both exist.
  const std::string x = DataStore::MakeBackupFileName(dir.file("k"), "auto");
  const std::string y = DataStore::MakeBackupFileName(dir.file("k"), "auto");
  EXPECT_NE(x, y);
  EXPECT_TRUE(DataStore::IsAutoBackupFileName(x));
  DataStore::BackupDatabase(source, x);
  DataStore::BackupDatabase(source, y);
  EXPECT_TRUE(os::FileExists(x));
  EXPECT_TRUE(os::FileExists(y));
}

}  // namespace

namespace {

using datastore_test::DataStoreTest;
using testing_support::SqliteFileHook;

// The names in a folder that a mask lists ("*" what a user and the backup
// masks see, ".*" the hidden ones), sorted.
std::vector<std::string> Names(const std::string& folder, const std::string& mask) {
  std::vector<std::string> out;
  for (const auto& e : os::ListDirectory(folder, mask)) out.push_back(e.name);
  std::sort(out.begin(), out.end());
  return out;
}

const std::regex kUnfinished("\\..+\\.[0-9A-F]{8}\\.part(-journal)?");

struct DataStoreCopyName : DataStoreTest {
  std::string source = dir.file("data/baza.db");
  std::string backups = dir.file("backups/");
  void SetUp() override {
    DataStoreTest::SetUp();
    os::ForceDirectories(dir.file("data"));
    MakeDatabase(source);
    OpenDb db(source);  // some hundred pages, so that a copy takes many writes
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
            "INSERT INTO nalozi (platilac, opis) SELECT 'Platilac ' || i, printf('%.300c', 'x') FROM n");
    db.tr.Commit();
  }
  static std::string Count(const std::string& path) {
    OpenDb db(path);
    db::Query q(db.tr);
    q.SQL.Add("SELECT count(*) FROM nalozi");
    q.Open();
    return q.Fields(0).AsString();
  }
  // The backup folder as an office shares it among its users (mode 0777).
  void ShareTheBackupFolder() {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    os::ForceDirectories(backups);
    ASSERT_EQ(chmod(backups.c_str(), 0777), 0);
  }
};

TEST_F(DataStoreCopyName, ACopyGetsItsNameOnlyWhenWholeAndChecked) {
  const std::string dest = backups + "rucna.db";
  bool opened = false;
  std::vector<std::string> shown, hidden;
  {
    // What the folder holds when the copy opens its file.
    SqliteFileHook hook(backups, [&](const std::string&) {
      if (opened) return;
      opened = true;
      shown = Names(backups, "*");
      hidden = Names(backups, ".*");
    });
    DataStore::BackupDatabase(source, dest);
  }
  ASSERT_TRUE(opened);
  EXPECT_EQ(shown, std::vector<std::string>{});
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_TRUE(std::regex_match(hidden[0], std::regex("\\.rucna\\.db\\.[0-9A-F]{8}\\.part"))) << hidden[0];
  EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{"rucna.db"});
  EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
  EXPECT_EQ(Count(dest), "4002");
}

// Killed at the first, a middle and a late write of the daily copy: no file
// that looks like a backup, only the hidden unfinished one; the next start's
// daily step removes it and makes a whole copy.
TEST_F(DataStoreCopyName, AKilledDailyCopyLeavesNoBackupAndTheNextStartClearsIt) {
  for (long killAt : {1L, 40L, 250L}) {
    SCOPED_TRACE(killAt);
    for (const auto& e : os::ListDirectory(backups, "*")) os::DeleteFile(backups + e.name);
    const int ended = testing_support::RunInChild([&] {
      long left = killAt;
      SqliteFileHook hook(backups, nullptr, [&left](const std::string&, sqlite3_int64, int) {
        if (--left == 0) raise(SIGKILL);
        return SQLITE_OK;
      });
      DataStore::EnsureDailyAutoBackup(source, backups);
    });
    ASSERT_EQ(ended, SIGKILL);
    EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{});
    const auto left = Names(backups, ".*");
    ASSERT_FALSE(left.empty());
    for (const auto& n : left) EXPECT_TRUE(std::regex_match(n, kUnfinished)) << n;

    const std::string made = DataStore::EnsureDailyAutoBackup(source, backups);
    EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
    EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{os::ExtractFileName(made)});
    EXPECT_EQ(Count(made), "4002");
  }
}

TEST_F(DataStoreCopyName, OnlyOurOwnLeftoversAreRemoved) {
  os::ForceDirectories(backups);
  const struct {
    const char* name;
    bool removed;
  } files[] = {
      {".auto-20261215-080907-0A1B2C3D.db.0A1B2C3D.part", true},
      {".auto-20261215-080907-0A1B2C3D.db.0A1B2C3D.part-journal", true},
      {".moja kopija.5E6F7A8B.part", true},  // a manual copy named without an extension
      {".rucna.db.12345678.part-wal", true},
      {".rucna.db.12345678.part-shm", true},
      {".bez-kopije.db.ABCDEF01.part-journal", true},  // its copy is gone already
      {"moja.db.0A1B2C3D.part", false},                // not hidden
      {".moja.part", false},
      {"..0A1B2C3D.part", false},
      {".x.db.0a1b2c3d.part", false},  // lower-case digits: never ours
      {".x.db.0A1B2C3G.part", false},
      {".x.db.0A1B2C3.part", false},
      {".x.db.0A1B2C3D.partx", false},
      {".x.db.0A1B2C3D.part-journalx", false},
      {".x.db.0A1B2C3D.tmp", false},
      {"auto-20261215-080907-0A1B2C3D.db", false},
      {".skriveno", false},
  };
  for (const auto& f : files) os::WriteFile(backups + f.name, "sadržaj");
  os::ForceDirectories(backups + ".folder.db.0A1B2C3D.part");
  ASSERT_EQ(symlink((backups + "moja.db.0A1B2C3D.part").c_str(), (backups + ".veza.db.0A1B2C3D.part").c_str()), 0);

  DataStore::RemoveUnfinishedCopies(backups);
  for (const auto& f : files) EXPECT_EQ(os::FileExists(backups + f.name), !f.removed) << f.name;
  EXPECT_TRUE(os::DirectoryExists(backups + ".folder.db.0A1B2C3D.part"));
  EXPECT_EQ(os::ReadFile(backups + ".veza.db.0A1B2C3D.part"), "sadržaj");
  DataStore::RemoveUnfinishedCopies(dir.file("nema-foldera"));  // nothing to do, no error
}

// Another process's copy into `dest`, stopped at its first write until
// Finish lets it go on (also on every way out of a test).
class CopyHeldAtItsFirstWrite {
 public:
  CopyHeldAtItsFirstWrite(const std::string& source, const std::string& dest) {
    int atWrite[2], goOn[2];
    if (pipe(atWrite) != 0 || pipe(goOn) != 0) return;
    const std::string folder = os::ExtractFileDir(dest);
    pid_ = fork();
    if (pid_ == 0) {
      close(atWrite[0]);
      close(goOn[1]);
      bool first = true;
      SqliteFileHook hook(folder, nullptr, [&](const std::string&, sqlite3_int64, int) {
        if (first) {
          first = false;
          char c = 'w';
          // Goes on when the test closes its end of the pipe.
          if (write(atWrite[1], &c, 1) != 1 || read(goOn[0], &c, 1) < 0) _exit(3);
        }
        return SQLITE_OK;
      });
      try {
        DataStore::BackupDatabase(source, dest);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    close(atWrite[1]);
    close(goOn[0]);
    go_ = goOn[1];
    char c = 0;
    held_ = pid_ > 0 && read(atWrite[0], &c, 1) == 1;
    close(atWrite[0]);
  }
  ~CopyHeldAtItsFirstWrite() { Finish(); }
  CopyHeldAtItsFirstWrite(const CopyHeldAtItsFirstWrite&) = delete;
  CopyHeldAtItsFirstWrite& operator=(const CopyHeldAtItsFirstWrite&) = delete;

  bool Held() const { return held_; }
  // True when the copy then ended well.
  bool Finish() {
    if (go_ >= 0) close(go_);
    go_ = -1;
    if (status_ == -1 && pid_ > 0) waitpid(pid_, &status_, 0);
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  int status_ = -1;
  bool held_ = false;
};

// Runs the cleaning of a folder as the user "nobody" in a child process, as
// another user's start does; false when it could not switch.
bool CleanAsAnotherUser(const std::string& folder) {
  const passwd* pw = getpwnam("nobody");
  if (!pw) return false;
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  return testing_support::RunInChild([&] {
           if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
             _exit(2);
           DataStore::RemoveUnfinishedCopies(folder);
         }) == 0;
}

// Another process in the middle of a copy into the same folder (a second
// user's start, a shared folder): its unfinished file is not a leftover.
TEST_F(DataStoreCopyName, ACopyStillBeingWrittenIsNotTakenForALeftover) {
  const std::string dest = backups + "rucna.db";
  CopyHeldAtItsFirstWrite copy(source, dest);
  ASSERT_TRUE(copy.Held());
  const auto during = Names(backups, ".*");
  ASSERT_FALSE(during.empty());
  DataStore::RemoveUnfinishedCopies(backups);
  EXPECT_EQ(Names(backups, ".*"), during);
  EXPECT_TRUE(copy.Finish());
  EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{"rucna.db"});
  EXPECT_EQ(Count(dest), "4002");
}

// A folder shared by the office's users: another user's cleaning leaves a
// copy in progress alone whatever its mode, also one it cannot open for
// writing or cannot open at all. Run as root, the cleaning is done as
// "nobody"; otherwise by this user, on a file whose mode shuts it out.
TEST_F(DataStoreCopyName, ACopyInProgressStaysWhoeverCleansAndWhateverItsMode) {
  const bool root = geteuid() == 0;
  ShareTheBackupFolder();
  // A mode that shuts out the owner too only where the owner is root.
  std::vector<mode_t> modes = {0644, 0444, 0600};
  if (root) modes.push_back(0000);
  for (const mode_t mode : modes) {
    SCOPED_TRACE(mode);
    const std::string dest = backups + "rucna-" + std::to_string(mode) + ".db";
    CopyHeldAtItsFirstWrite copy(source, dest);
    ASSERT_TRUE(copy.Held());
    const auto during = Names(backups, ".*");
    ASSERT_FALSE(during.empty());
    for (const auto& n : during) {
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".part") == 0) {
        ASSERT_EQ(chmod((backups + n).c_str(), mode), 0);
      }
    }
    if (root) {
      ASSERT_TRUE(CleanAsAnotherUser(backups));
    } else {
      DataStore::RemoveUnfinishedCopies(backups);
    }
    EXPECT_EQ(Names(backups, ".*"), during);
    EXPECT_TRUE(copy.Finish());
    EXPECT_TRUE(os::FileExists(dest));
    EXPECT_EQ(Count(dest), "4002");
    EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
  }
}

// Copies that no process writes any more, left by the first user in a
// shared folder: another user's start removes what it can open and lock;
// a private one it cannot open may be in progress for all it knows, and stays.
TEST_F(DataStoreCopyName, AnotherUsersLeftoversGoOnlyWhenTheCleaningCanLockThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to clean as another user";
  ShareTheBackupFolder();
  const struct {
    const char* name;
    mode_t mode;
    bool removed;
  } files[] = {
      {".auto-20261215-080907-0A1B2C3D.db.0A1B2C3D.part", 0644, true},
      {".auto-20261215-080907-0A1B2C3D.db.0A1B2C3D.part-journal", 0644, true},
      {".rucna.db.11111111.part", 0444, true},
      {".privatna.db.22222222.part", 0600, false},
      {".privatna.db.22222222.part-journal", 0600, false},  // its copy cannot be opened
      {".bez-kopije.db.33333333.part-journal", 0600, true},  // its copy is gone
      {"moja.db", 0666, false},
  };
  for (const auto& f : files) {
    os::WriteFile(backups + f.name, "sadržaj");
    ASSERT_EQ(chmod((backups + f.name).c_str(), f.mode), 0);
  }
  ASSERT_TRUE(CleanAsAnotherUser(backups));
  for (const auto& f : files) EXPECT_EQ(os::FileExists(backups + f.name), !f.removed) << f.name;
  // The owner's own next start takes the rest.
  DataStore::RemoveUnfinishedCopies(backups);
  EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
  EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{"moja.db"});
}

// A database file reached through a symbolic link: the start's cleaning takes
// the leftovers of a restore beside the link's target too, by the same rule.
TEST_F(DataStoreCopyName, TheCleaningBesideALinkedDatabaseTakesItsTargetsFolderToo) {
  const std::string data = dir.file("podaci/"), target = dir.file("sinhronizovano/");
  os::ForceDirectories(data);
  os::ForceDirectories(target);
  MakeDatabase(target + "baza.db");
  ASSERT_EQ(symlink((target + "baza.db").c_str(), (data + "baza.db").c_str()), 0);
  const char* ours[] = {".restore-priprema-20261215-080907-0A1B2C3D.db.0A1B2C3D.part",
                        ".restore-priprema-20261215-080907-0A1B2C3D.db.0A1B2C3D.part-journal"};
  for (const std::string& folder : {data, target})
    for (const char* n : ours) os::WriteFile(folder + n, "sadržaj");
  for (const char* n : {".skriveno", "beleske.txt", ".x.db.0a1b2c3d.part"}) os::WriteFile(target + n, "ostaje");
  CopyHeldAtItsFirstWrite copy(source, target + "rucna.db");
  ASSERT_TRUE(copy.Held());
  std::vector<std::string> left;  // all but ours: the copy being written among them
  for (const auto& n : Names(target, ".*"))
    if (std::find(std::begin(ours), std::end(ours), n) == std::end(ours)) left.push_back(n);
  ASSERT_GE(left.size(), 3u);

  DataStore::RemoveUnfinishedCopiesBesideDatabase(data + "baza.db");
  EXPECT_EQ(Names(data, ".*"), std::vector<std::string>{});
  EXPECT_EQ(Names(target, ".*"), left);
  EXPECT_EQ(Names(target, "*"), (std::vector<std::string>{"baza.db", "beleske.txt"}));
  EXPECT_TRUE(copy.Finish());
  DataStore::ValidateDatabaseFile(data + "baza.db");
  EXPECT_EQ(DataStore::DatabaseFileFolder(data + "baza.db"), os::ExtractFileDir(target));
}

// True when the bytes are whole UTF-8 characters (no sequence cut short).
bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

using testing_support::FolderOfLength;
using testing_support::NameOfLength;
using testing_support::SqlitePathLimit;

const char* const kCharacters[] = {"a", "š", "€", "😀"};  // one to four bytes

// Every length the file system takes, up to its limit of 255 bytes, in
// letters of one to four bytes: a real backup under that name, read back;
// the copy is written under a hidden name of whole characters that leaves
// room for SQLite's journal.
TEST_F(DataStoreCopyName, EveryNameTheFileSystemTakesCanBeABackup) {
  os::ForceDirectories(backups);
  // A small database: the names are what is tried here, many times.
  const std::string small = dir.file("data/mala.db");
  MakeDatabase(small);
  const std::string orders = Count(small);
  ASSERT_NE(orders, "0");
  const long nameMax = pathconf(backups.c_str(), _PC_NAME_MAX);
  ASSERT_EQ(nameMax, 255) << "the table is made for a limit of 255 bytes";
  for (const size_t length : {5, 100, 200, 232, 233, 234, 240, 247, 248, 250, 254, 255}) {
    for (const char* character : kCharacters) {
      const std::string name = NameOfLength(length, character);
      SCOPED_TRACE(std::to_string(length) + " " + character);
      ASSERT_EQ(name.size(), length);
      std::vector<std::string> hidden;
      {
        SqliteFileHook hook(backups, [&](const std::string&) {
          if (hidden.empty()) hidden = Names(backups, ".*");
        });
        DataStore::BackupDatabase(small, backups + name);
      }
      ASSERT_FALSE(hidden.empty());
      for (const auto& h : hidden) {
        EXPECT_TRUE(WholeUtf8(h)) << h;
        EXPECT_LE(h.size() + std::strlen("-journal"), size_t(nameMax)) << h;
      }
      EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{name});
      EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
      EXPECT_EQ(Count(backups + name), orders);
      os::DeleteFile(backups + name);
    }
  }
}

// A deep folder leaves less of SQLite's path limit for the hidden name; a
// name that fits there as the backup itself still makes the backup.
TEST_F(DataStoreCopyName, ALongNameInADeepFolderCanBeABackup) {
  const std::string deep = backups + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" +
                           std::string(60, 'f') + "/";
  // 495 bytes: with "-journal" within the limit of 512, with a hidden frame
  // of the full name beyond it.
  ASSERT_LT(deep.size(), 300u);
  const std::string dest = deep + NameOfLength(495 - deep.size(), "š");
  ASSERT_EQ(dest.size(), 495u);
  DataStore::BackupDatabase(source, dest);
  EXPECT_EQ(Count(dest), "4002");
  EXPECT_EQ(Names(deep, ".*"), std::vector<std::string>{});
}

// A name the file system refuses is said to be too long, not busy, and the
// folder is left as it was.
TEST_F(DataStoreCopyName, ANameTheFileSystemRefusesIsSaidToBeTooLong) {
  os::ForceDirectories(backups);
  for (const size_t length : {256, 257, 300, 1000}) {
    for (const char* character : kCharacters) {
      SCOPED_TRACE(std::to_string(length) + " " + character);
      const std::string name = NameOfLength(length, character);
      try {
        DataStore::BackupDatabase(source, backups + name);
        ADD_FAILURE() << "made";
      } catch (const DataStore::EDataStore& e) {
        EXPECT_STREQ(e.what(), kTooLong);
      }
      EXPECT_EQ(Names(backups, "*"), std::vector<std::string>{});
      EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
    }
  }
}

constexpr char kAdvice[] = "Izaberite kraći naziv ili folder bliži korenu diska.";
// "…: ima 548 bajtova, a baza … do 504 bajta. "
std::string Beyond(const char* has, const std::string& length) {
  return std::string(has) + length + ", a baza podataka može da se otvori samo s putanjom do 504 bajta. ";
}
std::string BackupTooLong(const std::string& length) {
  return "Putanja rezervne kopije je predugačka:" + Beyond(" ima ", length) + kAdvice;
}
std::string FolderTooLong(const std::string& length) {
  return "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi" +
         Beyond(" putanju od ", length) + "Izaberite folder bliži korenu diska.";
}

// The end of a copy at a path of some length: the copy that opens, with the
// source's rows, and nothing hidden beside it; or the message, and neither
// the copy nor its folder made.
struct PathCase {
  size_t folder;  // the folder's whole path, without its "/"
  size_t whole;   // the copy's whole path
  const char* character;
  std::string message;  // empty: a copy
};

// Whole paths around SQLite's own limit (504 bytes of 512 here, the rest
// kept for "-journal"), with letters of one and two bytes in the folder and
// in the name.
TEST_F(DataStoreCopyName, APathSqliteCannotOpenIsSaidToBeTooLongBeforeAnythingIsMade) {
  ASSERT_EQ(SqlitePathLimit(), 504u) << "the table is made for SQLite's limit of 512 bytes";
  const std::string small = dir.file("data/mala.db");
  MakeDatabase(small);
  const std::string orders = Count(small);
  const std::vector<PathCase> cases = {
      {300, 450, "a", ""},
      {400, 504, "a", ""},
      {400, 505, "a", BackupTooLong("505 bajtova")},
      {400, 548, "a", BackupTooLong("548 bajtova")},
      {400, 548, "š", BackupTooLong("548 bajtova")},
      {300, 504, "š", ""},
      {300, 505, "š", BackupTooLong("505 bajtova")},
      {300, 522, "š", BackupTooLong("522 bajta")},
      {451, 700, "š", BackupTooLong("700 bajtova")},
      // The hidden name's shortest form, ".x." + eight digits + ".part", fits
      // in the first folder and not in the second.
      {487, 504, "a", ""},
      {488, 504, "a", FolderTooLong("505 bajtova")},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.folder) + "/" + std::to_string(c.whole) + " " + c.character);
    const std::string base = dir.file("p/");
    const std::string folder = FolderOfLength(base, c.folder, c.character);
    const std::string dest = folder + NameOfLength(c.whole - folder.size(), c.character);
    ASSERT_EQ(folder.size(), c.folder + 1);
    ASSERT_EQ(dest.size(), c.whole);
    const std::string message = MessageOf([&] { DataStore::BackupDatabase(small, dest); });
    EXPECT_EQ(message, c.message);
    if (c.message.empty()) {
      EXPECT_EQ(Names(folder, "*"), std::vector<std::string>{os::ExtractFileName(dest)});
      EXPECT_EQ(Names(folder, ".*"), std::vector<std::string>{});
      EXPECT_EQ(Count(dest), orders);
    } else {
      EXPECT_FALSE(os::DirectoryExists(folder)) << "made before the refusal";
    }
    std::filesystem::remove_all(base);
  }
}

// The daily copy in a folder of its length, three starts on one day: one
// copy that opens, found again by the next starts; or the message at each
// start, and no copy and no folder.
TEST_F(DataStoreCopyName, TheDailyCopyInAFolderTooLongForSqliteIsNeverMade) {
  SetNow(dt::EncodeDateTime({2026, 3, 15, 8, 30, 0, 0}));
  const std::string small = dir.file("data/mala.db");
  MakeDatabase(small);
  const std::vector<PathCase> cases = {
      // "auto-" + date + time + digits + ".db" is 32 bytes.
      {400, 433, "a", ""},
      {471, 504, "a", ""},
      {471, 504, "š", ""},
      {472, 505, "a", FolderTooLong("505 bajtova")},
      {486, 519, "a", FolderTooLong("519 bajtova")},
      {486, 519, "š", FolderTooLong("519 bajtova")},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.folder) + " " + c.character);
    const std::string base = dir.file("p/");
    const std::string folder = FolderOfLength(base, c.folder, c.character);
    std::vector<std::string> made;
    for (int start = 0; start < 3; ++start) {
      std::string name;
      EXPECT_EQ(MessageOf([&] { name = DataStore::EnsureDailyAutoBackup(small, folder); }), c.message);
      if (!name.empty()) made.push_back(name);
    }
    if (c.message.empty()) {
      ASSERT_EQ(made.size(), 3u);
      EXPECT_EQ(made[1], made[0]);
      EXPECT_EQ(made[2], made[0]);
      EXPECT_EQ(made[0].size(), c.whole);
      EXPECT_EQ(Names(folder, "*"), std::vector<std::string>{os::ExtractFileName(made[0])});
      DataStore::ValidateDatabaseFile(made[0]);
    } else {
      EXPECT_EQ(made.size(), 0u);
      EXPECT_FALSE(os::DirectoryExists(folder)) << "made before the refusal";
    }
    std::filesystem::remove_all(base);
  }
}

// SQLite follows a symbolic link to the folder and counts the path it leads
// to: so does the check, and so does the hidden name's cut.
TEST_F(DataStoreCopyName, APathIsCountedAsSqliteCountsItThroughALinkedFolder) {
  const std::string small = dir.file("data/mala.db");
  MakeDatabase(small);
  const std::string target = FolderOfLength(dir.file("t/"), 480, "š");
  ASSERT_TRUE(os::ForceDirectories(target));
  const std::string link = dir.file("l");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // 480 + "/" + 23 is the limit through the link; the name as a hidden one
  // is longer there and must be cut by the target's length, not the link's.
  const std::string fits = link + "/" + NameOfLength(23, "š");
  DataStore::BackupDatabase(small, fits);
  DataStore::ValidateDatabaseFile(fits);
  EXPECT_EQ(Names(target, ".*"), std::vector<std::string>{});
  const std::string beyond = link + "/" + NameOfLength(30, "š");
  ASSERT_LT(beyond.size(), 100u);
  EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(small, beyond); }), BackupTooLong("511 bajtova"));
  EXPECT_EQ(Names(target, "*"), std::vector<std::string>{os::ExtractFileName(fits)});
  EXPECT_EQ(Names(target, ".*"), std::vector<std::string>{});
}

// A database file that lies beyond the limit (a restore's chosen file) is
// said to have too long a path, not to be unopenable.
TEST_F(DataStoreCopyName, AChosenFileBeyondTheLimitIsSaidToHaveTooLongAPath) {
  const std::string bytes = os::ReadFile(source);
  for (const auto& [whole, message] : std::vector<std::pair<size_t, std::string>>{
           {504, ""},
           {505, "Putanja datoteke baze je predugačka: ima 505 bajtova, a baza podataka može da se "
                 "otvori samo s putanjom do 504 bajta. Premestite datoteku u folder bliži korenu diska."},
           {640, "Putanja datoteke baze je predugačka: ima 640 bajtova, a baza podataka može da se "
                 "otvori samo s putanjom do 504 bajta. Premestite datoteku u folder bliži korenu diska."}}) {
    SCOPED_TRACE(whole);
    const std::string folder = FolderOfLength(dir.file("c/"), 400, "š");
    ASSERT_TRUE(os::ForceDirectories(folder));
    const std::string chosen = folder + NameOfLength(whole - folder.size(), "š");
    os::WriteFile(chosen, bytes);
    EXPECT_EQ(MessageOf([&] { DataStore::ValidateDatabaseFile(chosen); }), message);
    std::filesystem::remove_all(dir.file("c/"));
  }
}

// A USB stick's file system, an image mounted through FUSE for the life of
// the object: exFAT through a loop device, FAT without one. `skip` says why
// it could not be mounted here (not root, no /dev/fuse, a tool missing).
class MountedStick {
 public:
  MountedStick(const std::string& folder, bool exfat)
      : image_(folder + "stick.img"), mount_(folder + "stick") {
    if (geteuid() != 0) {
      skip = "mounting an image needs root";
      return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      skip = "no /dev/fuse here";
      return;
    }
    os::ForceDirectories(mount_);
    const char* make = exfat ? "mkfs.exfat" : "mkfs.vfat";
    if (!Run("truncate -s 32M '" + image_ + "' && " + make + " '" + image_ + "'")) {
      skip = std::string(make) + " (" + (exfat ? "exfatprogs" : "dosfstools") + ") cannot make the image";
      return;
    }
    if (exfat) {
      loop_ = testing_support::ShellOutput("losetup -f --show '" + image_ + "' 2>/dev/null");
      while (!loop_.empty() && loop_.back() == '\n') loop_.pop_back();
      if (loop_.empty()) {
        skip = "no loop device for the exFAT image";
        return;
      }
      mounted_ = Run("mount.exfat-fuse '" + loop_ + "' '" + mount_ + "'");
    } else {
      mounted_ = Run("fusefat -o rw+ '" + image_ + "' '" + mount_ + "'");
    }
    if (!mounted_) skip = exfat ? "mount.exfat-fuse (exfat-fuse) cannot mount the image"
                                : "fusefat cannot mount the image";
  }
  ~MountedStick() {
    // A FUSE file system may be busy a moment after its last file closed.
    for (int i = 0; mounted_ && i < 50; ++i) {
      if (Run("fusermount -u '" + mount_ + "'")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!loop_.empty()) Run("losetup -d '" + loop_ + "'");
  }
  MountedStick(const MountedStick&) = delete;
  MountedStick& operator=(const MountedStick&) = delete;

  std::string Folder() const { return mount_ + "/"; }
  std::string skip;

 private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::string image_, mount_, loop_;
  bool mounted_ = false;
};

// Names on a USB stick's file systems, which count a name in UTF-16
// characters and say 255: what they take is a backup, what they refuse gets
// the message an ext4 folder gives, before a copy is made where the check
// can tell, never "busy", never a copy that cannot be opened.
TEST_F(DataStoreCopyName, NamesOnAUsbSticksFileSystemsAreTakenOrRefusedAsTheyCountThem) {
  const std::string small = dir.file("data/mala.db");
  MakeDatabase(small);
  const std::string orders = Count(small);
  constexpr char kRefused[] = "Sistem datoteka ne prihvata ovaj naziv rezervne kopije. Izaberite drugi naziv.";
  struct Case {
    bool exfat;
    std::string name, message;
  };
  const std::vector<Case> cases = {
      // 203 characters in 403 bytes: more bytes than 255, fewer characters.
      {true, NameOfLength(403, "č"), ""},
      {true, NameOfLength(255, "a"), ""},
      {true, NameOfLength(256, "a"), kTooLong},
      {true, NameOfLength(300, "č"), ""},
      {true, std::string(253, 'x') + "č.db", kTooLong},  // 257 characters in 258 bytes
      {false, NameOfLength(255, "a"), ""},
      {false, NameOfLength(256, "a"), kTooLong},
      {false, NameOfLength(300, "a"), kTooLong},
      // This FAT takes no letter beyond ASCII, whatever the length; the
      // second has it beyond the part the hidden name carries.
      {false, "čaj.db", kRefused},
      {false, std::string(250, 'x') + "č.db", kRefused},
  };
  std::string skipped;
  for (const bool exfat : {true, false}) {
    SCOPED_TRACE(exfat ? "exFAT" : "FAT");
    const MountedStick stick(dir.path(), exfat);
    if (!stick.skip.empty()) {
      skipped += std::string(skipped.empty() ? "" : "; ") + (exfat ? "exFAT: " : "FAT: ") + stick.skip;
      continue;
    }
    EXPECT_EQ(pathconf(stick.Folder().c_str(), _PC_NAME_MAX), 255);
    for (const Case& c : cases) {
      if (c.exfat != exfat) continue;
      SCOPED_TRACE(c.name);
      const std::string dest = stick.Folder() + c.name;
      EXPECT_EQ(MessageOf([&] { DataStore::BackupDatabase(small, dest); }), c.message);
      if (c.message.empty()) {
        EXPECT_EQ(Names(stick.Folder(), "*"), std::vector<std::string>{c.name});
        EXPECT_EQ(Count(dest), orders);
        os::DeleteFile(dest);
      }
      EXPECT_EQ(Names(stick.Folder(), "*"), std::vector<std::string>{});
      EXPECT_EQ(Names(stick.Folder(), ".*"), std::vector<std::string>{});
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "not mounted here: " << skipped;
}

// The header's file-format bytes: 1 and 1 for a rollback journal, 2 and 2 for WAL.
std::string JournalBytes(const std::string& path) {
  const std::string bytes = os::ReadFile(path);
  return std::to_string(int(bytes.at(18))) + "," + std::to_string(int(bytes.at(19)));
}

TEST_F(DataStoreCopyName, CopiesOfADatabaseInWalModeKeepNothingBesideThem) {
  // The program's connection open on a database in WAL mode, with a change
  // still only in the -wal file.
  sqlite3* open = nullptr;
  ASSERT_EQ(sqlite3_open(source.c_str(), &open), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(open, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                               "INSERT INTO nalozi (platilac) VALUES ('samo u dnevniku')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(os::FileExists(source + "-wal"));
  ASSERT_EQ(JournalBytes(source), "2,2");
  const std::string manual = backups + "rucna.db";
  DataStore::BackupDatabase(source, manual);
  const std::string daily = DataStore::EnsureDailyAutoBackup(source, backups);
  // The next start checks the day's copy again, a restore checks the chosen one.
  EXPECT_EQ(DataStore::EnsureDailyAutoBackup(source, backups), daily);
  DataStore::ValidateDatabaseFile(manual);
  sqlite3_close(open);

  EXPECT_EQ(Names(backups, "*"), (std::vector<std::string>{os::ExtractFileName(daily), "rucna.db"}));
  EXPECT_EQ(Names(backups, ".*"), std::vector<std::string>{});
  for (const std::string& copy : {manual, daily}) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(JournalBytes(copy), "1,1");
    EXPECT_EQ(Count(copy), "4003");
  }
}

}  // namespace
