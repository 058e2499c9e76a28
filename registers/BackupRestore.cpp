#include "BackupRestore.h"

#include <exception>

#include "DataStore.h"
#include "os/Files.h"

namespace registers {

void BackupNow(const db::Connection& connection, const std::string& destination) {
  DataStore::BackupDatabase(connection.DatabaseName, destination);
}

DatabaseRestore::DatabaseRestore(db::Transaction& transaction, std::vector<db::Query*> sharedQueries)
    : tr_(transaction), queries_(std::move(sharedQueries)), active_(transaction.connection().DatabaseName) {}

DatabaseRestore::~DatabaseRestore() { DeletePreparedCopy(); }

void DatabaseRestore::DeletePreparedCopy() {
  if (prepared_.empty()) return;
  os::DeleteFile(prepared_);
  os::DeleteFile(prepared_ + "-journal");
  prepared_.clear();
}

namespace {
constexpr char kPreparedPrefix[] = "restore-priprema";
constexpr char kSafetyPrefix[] = "pre-vracanja";
}  // namespace

void DatabaseRestore::Check(const std::string& chosen, const std::string& backupFolder) {
  DataStore::ValidateDatabaseFile(chosen);
  if (os::SameFileNameIgnoringAsciiCase(chosen, active_) ||
      os::SameFileNameIgnoringAsciiCase(os::CanonicalFileName(chosen), os::CanonicalFileName(active_)))
    throw DataStore::EDataStore("Izaberite rezervnu kopiju, a ne aktivnu bazu.");
  // Both copies must be ones SQLite can open, known before the question.
  DataStore::CheckDatabaseFolder(DataStore::DatabaseFileFolder(active_), kPreparedPrefix);
  DataStore::CheckBackupFolder(backupFolder, kSafetyPrefix);
}

void DatabaseRestore::Prepare(const std::string& chosen) {
  // Beside the file itself when the database is a symbolic link: the swap
  // renames within that folder and keeps the link.
  const std::string name =
      DataStore::MakeBackupFileName(DataStore::DatabaseFileFolder(active_), kPreparedPrefix);
  DataStore::BackupDatabase(chosen, name);
  prepared_ = name;
}

std::string DatabaseRestore::MakeSafetyCopy(const std::string& backupFolder) {
  DataStore::CheckBackupFolder(backupFolder, kSafetyPrefix);
  const std::string name = DataStore::MakeBackupFileName(backupFolder, kSafetyPrefix);
  DataStore::BackupDatabase(active_, name);
  return name;
}

void DatabaseRestore::Replace() {
  db::Connection& conn = tr_.connection();
  // Every change is committed when it is made, so the open transaction holds
  // nothing; one that does would be lost by the close.
  if (conn.Connected() && sqlite3_txn_state(conn.Handle(), "main") == SQLITE_TXN_WRITE)
    throw DataStore::EDataStore("Baza ima nesačuvane izmene; kopija nije vraćena.");
  for (db::Query* q : queries_) q->Close();
  if (tr_.Active()) tr_.Rollback();
  conn.Close();

  std::exception_ptr refused;
  try {
    DataStore::ReplaceDatabaseFile(prepared_, active_);
    prepared_.clear();  // moved: it is the database now
  } catch (...) {
    refused = std::current_exception();
  }
  // Open again at once, on the restored file or on the unchanged one.
  try {
    conn.Open();
  } catch (...) {
    if (!refused) throw;
  }
  if (refused) {
    DeletePreparedCopy();
    std::rethrow_exception(refused);
  }
}

}  // namespace registers
