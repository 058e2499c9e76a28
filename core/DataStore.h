#pragma once
// Where the data lives, and the guarded copies of database files.
//
// Folders returned here end with the native path delimiter. The routines that
// only compute names create nothing; the backup routines open their own
// SQLite handles and close them before they return.
#include <stdexcept>
#include <string>

namespace DataStore {

// Every refusal and failure of this module: the message is the user's text.
class EDataStore : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string GetDataDir();
std::string GetDatabasePath();
std::string GetOptionsPath();
// "rorizer.txt": the copy of the last dot-matrix job or plain-text print.
std::string GetLastPrintPath();
std::string GetBackupDir();
int GetBackupRetentionDays();

// A path that SQLite could not open is refused as too long, before it is tried.
void ValidateDatabaseFile(const std::string& fileName);
// A name the file system refuses and a path SQLite could not open (for the
// copy or its hidden name) are refused before anything is made.
// The copy is written under a hidden temporary name beside the destination
// and gets the destination's name only once it is whole and checked.
void BackupDatabase(const std::string& source, const std::string& destination);
std::string MakeBackupFileName(const std::string& folder, const std::string& prefix);
// Refuses, before anything is made, a folder where the program's own copies
// named with `prefix` (MakeBackupFileName) could not be opened by SQLite.
void CheckBackupFolder(const std::string& folder, const std::string& prefix);
// The same for the folder of the database itself, where a restore prepares its copy.
void CheckDatabaseFolder(const std::string& folder, const std::string& prefix);
// Refuses a database path that SQLite could not open, naming it; for a
// database still to be made, also a folder where its copy could not be made.
void CheckDatabasePath(const std::string& databasePath);

std::string EnsureDailyAutoBackup(const std::string& databasePath, const std::string& backupFolder);
bool IsAutoBackupFileName(const std::string& fileName);
void PruneAutoBackups(const std::string& folder, int days);
// Removes what copies cut short left in a folder (their hidden unfinished
// files and SQLite's files beside them); never another name, never a copy
// that a running process of any user may still be writing: only what this
// process can open and lock itself.
void RemoveUnfinishedCopies(const std::string& folder);
// The folder where a database's file itself lies: for a symbolic link, the
// folder of the file it leads to.
std::string DatabaseFileFolder(const std::string& databasePath);
// The start's cleaning beside the database: its own folder and, for a
// database that is a symbolic link, the folder of the file it leads to,
// where a restore prepares its copy.
void RemoveUnfinishedCopiesBesideDatabase(const std::string& databasePath);
void ReplaceDatabaseFile(const std::string& preparedCopy, const std::string& activeDatabase);

// Tuning of the busy retries of BackupDatabase (tests shorten nothing; the
// values are the program's own: 40 retries, 25 ms apart).
inline constexpr int kBackupBusyRetries = 40;
inline constexpr int kBackupRetrySleepMs = 25;

}  // namespace DataStore
