// Where the data lives: data folder, database and options paths, backup
// folder and retention from the options.
#include <pwd.h>
#include <unistd.h>

#include "datastore_support.h"
#include "ini/IniFile.h"

namespace {

using datastore_test::DataStoreTest;

// program() is the program folder the base fixture sets, with a trailing slash.
struct DataStorePaths : DataStoreTest {
  std::string program() const { return dir.file("program/"); }
};

// A baza.db file in the program folder makes that folder the data folder, and the options file and
// backups folder follow it.
TEST_F(DataStorePaths, DatabaseBesideTheProgramWinsOverThePerUserFolder) {
  env.Set("LOCALAPPDATA", dir.file("local"));
  os::WriteFile(program() + "baza.db", "");
  EXPECT_EQ(DataStore::GetDataDir(), program());
  EXPECT_EQ(DataStore::GetDatabasePath(), program() + "baza.db");
  EXPECT_EQ(DataStore::GetOptionsPath(), program() + "Opcije.ini");
  EXPECT_EQ(DataStore::GetBackupDir(), program() + "backups/");
  // A folder of that name is no database.
  os::DeleteFile(program() + "baza.db");
  // A directory named baza.db does not count, so the lookup falls to the per-user folder under
  // LOCALAPPDATA.
  os::ForceDirectories(program() + "baza.db");
  EXPECT_EQ(DataStore::GetDataDir(), dir.file("local/Bravon/DUVADIZ UDU/data/"));
}

// An empty variable counts as unset, and a trailing slash in a variable is not doubled.
TEST_F(DataStorePaths, PerUserFolderFromLocalAppDataThenXdgThenHome) {
  const struct {
    std::optional<std::string> local, xdg, home;
    std::string expected;
  } cases[] = {
      {"/x/local", "/x/xdg", "/x/home", "/x/local/Bravon/DUVADIZ UDU/data/"},
      {"/x/local/", std::nullopt, std::nullopt, "/x/local/Bravon/DUVADIZ UDU/data/"},
      {"", "/x/xdg", "/x/home", "/x/xdg/Bravon/DUVADIZ UDU/data/"},
      {std::nullopt, "/x/xdg/", "/x/home", "/x/xdg/Bravon/DUVADIZ UDU/data/"},
      {std::nullopt, std::nullopt, "/x/home", "/x/home/.local/share/Bravon/DUVADIZ UDU/data/"},
      {"", "", "/x/home/", "/x/home/.local/share/Bravon/DUVADIZ UDU/data/"},
      // No HOME either: the account's home, not a folder relative to the current one.
      {std::nullopt, std::nullopt, std::nullopt,
       os::IncludeTrailingDelimiter(getpwuid(getuid())->pw_dir) + ".local/share/Bravon/DUVADIZ UDU/data/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The guard puts the three variables back after each case.
    datastore_test::EnvGuard e;
    e.Set("LOCALAPPDATA", c.local);
    e.Set("XDG_DATA_HOME", c.xdg);
    e.Set("HOME", c.home);
    EXPECT_EQ(DataStore::GetDataDir(), c.expected);
    EXPECT_EQ(DataStore::GetDatabasePath(), c.expected + "baza.db");
  }
  EXPECT_FALSE(os::DirectoryExists("/x"));  // only names, nothing made
}

// A missing or blank Directory gives the default. A stored value is trimmed of spaces and tabs,
// has . and .. resolved and doubled slashes merged, and ends in one slash. A relative value is
// resolved against the current folder.
TEST_F(DataStorePaths, BackupFolderFromTheOptions) {
  os::WriteFile(program() + "baza.db", "");
  const std::string cwd = dir.file("cwd");
  os::ForceDirectories(cwd);
  // The guard is held in an optional so that the current folder can be restored before the final
  // check.
  std::optional<datastore_test::CwdGuard> inCwd(std::in_place, cwd);
  const struct {
    std::optional<std::string> stored;  // nullopt: no key
    std::string expected;
  } cases[] = {
      {std::nullopt, program() + "backups/"},
      {"", program() + "backups/"},
      {" \t ", program() + "backups/"},
      {"/srv/kopije", "/srv/kopije/"},
      {"/srv/kopije/", "/srv/kopije/"},
      {"  /srv/Rezervne kopije\t", "/srv/Rezervne kopije/"},
      {"/srv/./a/../kopije//", "/srv/kopije/"},
      {"rel/kopije", cwd + "/rel/kopije/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("<none>"));
    os::DeleteFile(program() + "Opcije.ini");
    if (c.stored) ini::IniFile(program() + "Opcije.ini").WriteString("Backup", "Directory", *c.stored);
    EXPECT_EQ(DataStore::GetBackupDir(), c.expected);
  }
  inCwd.reset();
  // These lookups leave the default backups folder uncreated.
  EXPECT_FALSE(os::DirectoryExists(program() + "backups"));
}

// The cases expect 0, 7, 30 and 90 to be kept, and every other stored value, a missing key and a
// missing file to read as 30.
TEST_F(DataStorePaths, RetentionIsOneOfTheOfferedValuesElseThirty) {
  os::WriteFile(program() + "baza.db", "");
  const struct {
    const char* stored;  // nullptr: no key
    int expected;
  } cases[] = {
      {"0", 0},   {"7", 7},     {"30", 30}, {"90", 90}, {"14", 30},
      {"-1", 30}, {"abc", 30},  {"", 30},   {"7x", 30}, {nullptr, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "<none>");
    os::WriteFile(program() + "Opcije.ini",
                  c.stored ? std::string("[Backup]\nRetentionDays=") + c.stored + "\n" : "");
    EXPECT_EQ(DataStore::GetBackupRetentionDays(), c.expected);
  }
  os::DeleteFile(program() + "Opcije.ini");
  EXPECT_EQ(DataStore::GetBackupRetentionDays(), 30);
  // Reading the option does not create the options file.
  EXPECT_FALSE(os::FileExists(program() + "Opcije.ini"));
}

}  // namespace
