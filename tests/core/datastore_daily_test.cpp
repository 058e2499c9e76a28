// The daily automatic backup, retention by file time and the restore swap.
#include <algorithm>
#include <cstdio>

#include "datastore_support.h"
#include "ini/IniFile.h"

namespace {

using datastore_test::DataStoreTest;

// The name must read auto-YYYYMMDD-HHMMSS-XXXXXXXX.db. The date must exist in the calendar, so 29
// February counts only in a leap year. The time must be below 24:00:00 with minutes and seconds
// below 60. There must be exactly eight hex digits of either case, and the extension may be in any
// case. The prefix must stay lower-case, a folder part before the name is accepted, and a trailing
// slash makes it no match.
TEST(DataStoreAutoName, OnlyTheExactAutomaticFormCounts) {
  const struct {
    const char* name;
    bool automatic;
  } cases[] = {
      {"auto-20261215-080907-0A1B2C3D.db", true},
      {"/neki/folder/auto-20240229-235959-FFFFFFFF.db", true},  // leap day
      {"auto-20261215-080907-0a1b2c3d.DB", true},  // lower-case digits, extension in capitals
      {"auto-20261215-080907-0a1b2c3d.Db", true},
      {"auto-20260230-080907-0A1B2C3D.db", false},  // 30 February
      {"auto-20230229-080907-0A1B2C3D.db", false},
      {"auto-20261315-080907-0A1B2C3D.db", false},
      {"auto-20261200-080907-0A1B2C3D.db", false},
      {"auto-20261215-240907-0A1B2C3D.db", false},  // hour 24
      {"auto-20261215-086007-0A1B2C3D.db", false},
      {"auto-20261215-080960-0A1B2C3D.db", false},
      {"auto-20261215-080907-0A1B2C3G.db", false},  // a G among the digits
      {"AUTO-20261215-080907-0A1B2C3D.db", false},  // prefix in capitals
      {"Auto-20261215-080907-0A1B2C3D.db", false},
      {"rucna-20261215-080907-0A1B2C3D.db", false},
      {"auto-20261215-080907-0A1B2C3D.dbx", false},
      {"auto-20261215-080907-0A1B2C3.db", false},
      {"auto-20261215-080907-0A1B2C3DD.db", false},
      {"auto-2026121-5080907-0A1B2C3D.db", false},
      {"auto-20261215_080907-0A1B2C3D.db", false},
      {"auto-2026121x-080907-0A1B2C3D.db", false},
      {"auto-20261215-080907-0A1B2C3D.sq", false},
      {"auto-20261215-080907-0A1B2C3D.db/", false},
      {"", false},
  };
  // The name goes into the failure message so that a failing row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(DataStore::IsAutoBackupFileName(c.name), c.automatic) << c.name;
}

// The database sits in the program folder, so the options file and the backups folder are taken
// from there. The clock is fixed at 15 December 2026 08:09:07, and the base fixture sets UTC.
struct DataStoreDaily : DataStoreTest {
  std::string data = dir.file("program/");
  std::string database = data + "baza.db";
  std::string backups = dir.file("program/backups/");
  // Time values count in days, as the tests below use them: now + 1 is the next day and now + 0.25
  // is six hours later.
  TDateTime now = dt::EncodeDateTime({2026, 12, 15, 8, 9, 7, 0});

  void SetUp() override {
    DataStoreTest::SetUp();
    MakeDatabase(database);
    SetNow(now);
  }
  // Writes RetentionDays into the Opcije.ini beside the database, which the daily step then reads.
  void Retention(const std::string& value) {
    ini::IniFile(data + "Opcije.ini").WriteString("Backup", "RetentionDays", value);
  }
  // A file in the backup folder, last written `daysAgo` days before now.
  std::string Old(const std::string& name, double daysAgo, bool validCopy = false) {
    os::ForceDirectories(backups);
    const std::string path = backups + name;
    // A valid copy is a real database. Otherwise the file is plain text that fails the SQLite
    // check, and it plays a damaged copy.
    if (validCopy) MakeDatabase(path);
    else os::WriteFile(path, "stara kopija");
    // Retention measures the file's last-write time, not the date in its name, so the time is set
    // explicitly here.
    SetFileTime(path, now - daysAgo);
    return path;
  }
  // Sorted so that listings taken at two moments compare equal whatever order the directory
  // returns.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : os::ListDirectory(backups, "*")) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(DataStoreDaily, MakesTodaysVerifiedCopyOnceAndPrunes) {
  // This copy is 44 days old, which is past the 30-day default that applies when no options file
  // exists.
  const std::string stale = Old("auto-20261101-100000-00000000.db", 44);
  const std::string path = DataStore::EnsureDailyAutoBackup(database, backups);
  // The name begins with today's date and time from the fixed clock. The eight hex digits after it
  // are not checked.
  EXPECT_EQ(path.rfind(backups + "auto-20261215-080907-", 0), 0u) << path;
  EXPECT_TRUE(DataStore::IsAutoBackupFileName(path));
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(path));
  EXPECT_FALSE(os::FileExists(stale));  // older than the default 30 days
  // Later the same day: the same copy, no new one, and pruning still runs.
  SetNow(now + 0.25);
  // At 36 days this copy is stale only against the 30-day default, so its deletion proves that
  // pruning ran even though no new copy was made.
  const std::string stale2 = Old("auto-20261110-100000-00000000.db", 36);
  EXPECT_EQ(DataStore::EnsureDailyAutoBackup(database, backups), path);
  // One file is left: today's copy, with the stale one gone and no second copy added.
  EXPECT_EQ(Names().size(), 1u);
  EXPECT_FALSE(os::FileExists(stale2));
  // The next day makes the next one.
  SetNow(now + 1);
  // A day later the existing copy is yesterday's, so a new one is made. Yesterday's copy is within
  // 30 days and stays.
  const std::string next = DataStore::EnsureDailyAutoBackup(database, backups);
  EXPECT_EQ(next.rfind(backups + "auto-20261216-", 0), 0u) << next;
  EXPECT_EQ(Names().size(), 2u);
}

// A file named for today that fails the database check does not count as today's copy. A new copy
// is made beside it, and the damaged file keeps its bytes.
TEST_F(DataStoreDaily, DamagedCopyOfTodayIsReplacedAndStaysUntilPruned) {
  const std::string damaged = Old("auto-20261215-010000-DEADBEEF.db", 0.2);
  const std::string made = DataStore::EnsureDailyAutoBackup(database, backups);
  EXPECT_NE(made, damaged);
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(made));
  EXPECT_EQ(os::ReadFile(damaged), "stara kopija");
  // A valid copy of today under an upper-case extension is found as well.
  os::DeleteFile(made);
  const std::string upper = Old("auto-20261215-020000-abcdef01.DB", 0.1, true);
  EXPECT_EQ(DataStore::EnsureDailyAutoBackup(database, backups), upper);
}

// When the source database fails the check, the step throws before any pruning. A copy 75 days old
// therefore survives.
TEST_F(DataStoreDaily, FailedCopyRaisesAndPrunesNothing) {
  const std::string stale = Old("auto-20261001-100000-00000000.db", 75);
  os::WriteFile(database, "oštećena baza");
  EXPECT_EQ(MessageOf([&] { DataStore::EnsureDailyAutoBackup(database, backups); }),
            "Datoteka nije ispravna SQLite baza.");
  EXPECT_TRUE(os::FileExists(stale));
  // The source is left unchanged and no new copy appears, so the stale file is the only entry.
  EXPECT_EQ(os::ReadFile(database), "oštećena baza");
  EXPECT_EQ(Names().size(), 1u);
}

// Pruning deletes only files whose names pass IsAutoBackupFileName and whose file time is older
// than the given number of days. Zero or negative days prune nothing, and a missing folder raises
// no error.
TEST_F(DataStoreDaily, RetentionByFileTimeOnlyForAutomaticNames) {
  const struct {
    const char* name;
    double daysAgo;
    bool deletedAt7;
  } files[] = {
      {"auto-20261207-100000-0000000A.db", 8, true},
      {"auto-20261209-100000-0000000B.db", 6, false},
      {"auto-20200101-100000-0000000C.db", 0.1, false},  // old name, written today
      {"auto-20261101-100000-abcdef0d.DB", 40, true},    // lower-case hex, capital extension
      {"auto-20260230-100000-0000000E.db", 40, false},   // 30 February
      {"auto-20261101-240000-0000000F.db", 40, false},   // hour 24
      {"auto-20261101-100000-0000000G.db", 40, false},   // a G
      {"AUTO-20261101-100000-00000010.db", 40, false},   // capital prefix
      {"rucna-20261101-100000-00000011.db", 40, false},
      {"pre-uvoza-20261101-100000-00000012.db", 40, false},
      {"auto-20261101-100000-00000013.db.bak", 40, false},
  };
  for (const auto& f : files) Old(f.name, f.daysAgo);
  // A directory with a valid automatic name and a 40-day-old time must survive, because only files
  // are pruned.
  os::ForceDirectories(backups + "auto-20261101-100000-00000014.db");
  SetFileTime(backups + "auto-20261101-100000-00000014.db", now - 40);

  const std::vector<std::string> all = Names();
  // Both 0 and -1 mean that everything is kept.
  for (int days : {0, -1}) {
    DataStore::PruneAutoBackups(backups, days);
    EXPECT_EQ(Names(), all) << days;
  }
  DataStore::PruneAutoBackups(backups, 7);
  for (const auto& f : files) EXPECT_EQ(os::FileExists(backups + f.name), !f.deletedAt7) << f.name;
  EXPECT_TRUE(os::DirectoryExists(backups + "auto-20261101-100000-00000014.db"));
  DataStore::PruneAutoBackups(dir.file("nema-foldera"), 7);  // nothing to do, no error
}

// The daily step reads RetentionDays on each call. With 0 nothing is pruned, and with 7 the 8-day
// copy goes.
TEST_F(DataStoreDaily, DailyStepUsesTheRetentionOption) {
  const std::string eightDays = Old("auto-20261207-100000-0000000A.db", 8);
  const std::string fortyDays = Old("auto-20261105-100000-0000000B.db", 40);
  Retention("0");
  DataStore::EnsureDailyAutoBackup(database, backups);
  EXPECT_TRUE(os::FileExists(eightDays));
  EXPECT_TRUE(os::FileExists(fortyDays));
  Retention("14");  // not offered: 30
  DataStore::EnsureDailyAutoBackup(database, backups);
  EXPECT_TRUE(os::FileExists(eightDays));
  // Forty days is past the fallback 30 days, while eight days is not.
  EXPECT_FALSE(os::FileExists(fortyDays));
  Retention("7");
  DataStore::EnsureDailyAutoBackup(database, backups);
  EXPECT_FALSE(os::FileExists(eightDays));
}

// Two valid databases whose bytes differ, because the prepared one has its orders deleted. A swap
// is therefore seen by comparing contents.
struct DataStoreReplace : DataStoreTest {
  std::string active = dir.file("data/baza.db");
  std::string prepared = dir.file("data/restore-priprema-20261215-080907-0A1B2C3D.db");
  std::string activeBytes, preparedBytes;
  void SetUp() override {
    DataStoreTest::SetUp();
    os::ForceDirectories(dir.file("data"));
    MakeDatabase(active);
    MakeDatabase(prepared);
    testing_support::OpenDb db(prepared);
    db.exec("DELETE FROM nalozi");
    // Committed before the bytes are read, so that the deletion is in the file.
    db.tr.Commit();
    activeBytes = os::ReadFile(active);
    preparedBytes = os::ReadFile(prepared);
  }
  void ExpectBothUntouched() {
    EXPECT_EQ(os::ReadFile(active), activeBytes);
    EXPECT_EQ(os::ReadFile(prepared), preparedBytes);
  }
};

// The prepared file is moved, not copied: its own name is gone and the active path holds its
// bytes.
TEST_F(DataStoreReplace, MovesThePreparedCopyOverTheActiveDatabase) {
  DataStore::ReplaceDatabaseFile(prepared, active);
  EXPECT_FALSE(os::FileExists(prepared));
  EXPECT_EQ(os::ReadFile(active), preparedBytes);
}

// Each refusal throws EDataStore with its message and leaves both files byte for byte as they
// were.
TEST_F(DataStoreReplace, RefusalsLeaveBothFiles) {
  const std::string busy =
      "Bazu koristi drugi proces ili je ostao aktivan dnevnik. Zatvorite druge programe i pokušajte "
      "ponovo.";
  // A -journal or -wal file beside the active database, even an empty one, counts as the database
  // being in use.
  for (const char* suffix : {"-journal", "-wal"}) {
    SCOPED_TRACE(suffix);
    os::WriteFile(active + suffix, "");
    EXPECT_EQ(MessageOf([&] { DataStore::ReplaceDatabaseFile(prepared, active); }), busy);
    os::DeleteFile(active + suffix);
    ExpectBothUntouched();
  }
  // BAZA.db does not exist here, yet it is refused as the active database itself. So a name that
  // differs only in letter case is compared as the same file, and this check comes before the
  // content check.
  EXPECT_EQ(MessageOf([&] { DataStore::ReplaceDatabaseFile(dir.file("data/BAZA.db"), active); }),
            "Pripremljena kopija mora biti različita od aktivne baze.");
  os::WriteFile(dir.file("data/tekst.db"), "tekst");
  // A prepared file that is not a database is refused before anything moves.
  EXPECT_EQ(MessageOf([&] { DataStore::ReplaceDatabaseFile(dir.file("data/tekst.db"), active); }),
            "Datoteka nije ispravna SQLite baza.");
  ExpectBothUntouched();
  // The move itself fails: a folder stands where the database should be.
  const std::string folder = dir.file("data/folder.db");
  // A non-empty folder stands at the target path, so the move itself fails.
  os::ForceDirectories(folder + "/x");
  EXPECT_EQ(MessageOf([&] { DataStore::ReplaceDatabaseFile(prepared, folder); }),
            "Bazu nije moguće zameniti. Original i rezervna kopija su sačuvani.");
  // The folder and its content survive the failed move.
  EXPECT_TRUE(os::DirectoryExists(folder + "/x"));
  ExpectBothUntouched();
}

// "baza.db" as a symbolic link into a synced or shared folder: the file
// there is replaced and the link stays, so later work reaches that folder.
TEST_F(DataStoreReplace, ADatabaseReachedThroughALinkIsReplacedWhereItLies) {
  const std::string synced = dir.file("sinhronizovano/baza.db");
  os::ForceDirectories(dir.file("sinhronizovano"));
  // The real database moves into another folder, and baza.db becomes a symbolic link to it.
  ASSERT_EQ(rename(active.c_str(), synced.c_str()), 0);
  ASSERT_EQ(symlink(synced.c_str(), active.c_str()), 0);
  const std::string preparedThere = dir.file("sinhronizovano/restore-priprema-20261215-080907-0A1B2C3D.db");
  // The prepared copy is placed beside the real file, not beside the link.
  ASSERT_EQ(rename(prepared.c_str(), preparedThere.c_str()), 0);

  // A journal beside the file itself, not beside the link, still refuses.
  os::WriteFile(synced + "-journal", "");
  EXPECT_EQ(MessageOf([&] { DataStore::ReplaceDatabaseFile(preparedThere, active); }),
            "Bazu koristi drugi proces ili je ostao aktivan dnevnik. Zatvorite druge programe i pokušajte "
            "ponovo.");
  os::DeleteFile(synced + "-journal");
  // The file itself named as the prepared copy is the active database.
  EXPECT_EQ(MessageOf([&] { DataStore::ReplaceDatabaseFile(synced, active); }),
            "Pripremljena kopija mora biti različita od aktivne baze.");
  // After this refusal the real file still holds the original bytes.
  EXPECT_EQ(os::ReadFile(synced), activeBytes);

  // The replace goes through the link: baza.db stays a link to the same target, and the target now
  // holds the prepared bytes.
  DataStore::ReplaceDatabaseFile(preparedThere, active);
  struct stat st {};
  ASSERT_EQ(lstat(active.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  char target[4096] = {};
  // readlink writes no terminator. The zeroed buffer, read into with one byte less than its size,
  // supplies it.
  ASSERT_GT(readlink(active.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), synced);
  EXPECT_EQ(os::ReadFile(synced), preparedBytes);
  EXPECT_FALSE(os::FileExists(preparedThere));
}

}  // namespace
