#pragma once
// The database half of the manual backup and of the restore of a backup.
//
// The restore runs in steps, so that the window can ask its question between
// them:
//
//   registers::DatabaseRestore r(Transakcije, {&Upit, &Upit1});
//   r.Check(chosen, backupFolder);   // a sound backup, not the active database;
//                                    // both copies below can be made
//   ... question ...
//   r.Prepare(chosen);               // "restore-priprema" copy beside the database
//   r.MakeSafetyCopy(backupFolder);  // "pre-vracanja" copy of the current data
//   r.Replace();                     // closes, swaps the file, opens again
//
// A prepared copy that was made and not moved is deleted when the object ends,
// whatever step failed. Every failure is an exception with the user's text.
#include <string>
#include <vector>

#include "db/Sql.h"

namespace registers {

// A checked copy of the connection's database in the new file `destination`.
void BackupNow(const db::Connection& connection, const std::string& destination);

class DatabaseRestore {
 public:
  // `sharedQueries` are closed before the connection is; the transaction's
  // connection is the one whose database is restored.
  DatabaseRestore(db::Transaction& transaction, std::vector<db::Query*> sharedQueries);
  ~DatabaseRestore();
  DatabaseRestore(const DatabaseRestore&) = delete;
  DatabaseRestore& operator=(const DatabaseRestore&) = delete;

  const std::string& ActiveDatabase() const { return active_; }
  const std::string& PreparedCopy() const { return prepared_; }

  // The chosen file passes the full check and is not the active database,
  // and SQLite could open the prepared copy beside the database and the
  // safety copy in `backupFolder`.
  void Check(const std::string& chosen, const std::string& backupFolder);
  // Copies the chosen file beside the active database.
  void Prepare(const std::string& chosen);
  // Copies the active database into the backup folder; returns the copy's name.
  std::string MakeSafetyCopy(const std::string& backupFolder);
  // Closes the shared queries and the connection, moves the prepared copy over
  // the active database and opens the connection again, also when the move
  // was refused (that refusal is then raised, after the reopening).
  void Replace();

 private:
  void DeletePreparedCopy();

  db::Transaction& tr_;
  std::vector<db::Query*> queries_;
  std::string active_;
  std::string prepared_;
};

}  // namespace registers
