#include "DataStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ini/IniFile.h"
#include "os/Clock.h"
#include "os/Files.h"
#include "os/AsciiText.h"

namespace DataStore {
namespace {

constexpr char kDatabaseFile[] = "baza.db";
constexpr char kOptionsFile[] = "Opcije.ini";
constexpr char kLastPrintFile[] = "rorizer.txt";

// Per-user base folder: LOCALAPPDATA where it is set, else the XDG data home.
std::string PerUserBase() {
  std::string base = os::GetEnv("LOCALAPPDATA");
  if (base.empty()) base = os::GetEnv("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = os::GetEnv("HOME");
    // Without HOME the account's own home folder, never a folder relative to
    // wherever the program was started.
    if (home.empty()) {
      const passwd* pw = getpwuid(getuid());
      home = pw && pw->pw_dir ? pw->pw_dir : "/";
    }
    base = os::IncludeTrailingDelimiter(home) + ".local/share";
  }
  return os::IncludeTrailingDelimiter(base);
}

struct Handle {
  sqlite3* db = nullptr;
  ~Handle() {
    if (db) sqlite3_close(db);
  }
};

const char* const kProbes[] = {
    ("SELECT id,id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,mod_2,poz_2,"
     "rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan,id_sablona FROM nalozi LIMIT 0"),
    "SELECT id,naziv,mesto,adresa,br_rn,id_rn,lista_rn,ptt FROM komitenti LIMIT 0",
    "SELECT id,naziv FROM nalozi_vrste LIMIT 0",
    "SELECT id,naziv FROM statusi LIMIT 0",
    "SELECT id,sifra,opis FROM sifre_placanja LIMIT 0",
    "SELECT id,naziv FROM sabloni LIMIT 0",
    "SELECT id,id_sablona FROM sabloni_stavke LIMIT 0",
    "SELECT id,ptt,naziv FROM mesta LIMIT 0",
};

constexpr char kBusyMessage[] = "Baza je zauzeta ili kopija nije uspela. Pokušajte ponovo.";

constexpr char kInUseMessage[] =
    "Bazu koristi drugi proces ili je ostao aktivan dnevnik. Zatvorite druge programe i "
    "pokušajte ponovo.";

// Holds SQLite's lock bytes of a database file for writing, so that no other
// connection is inside a transaction on it and none can start one meanwhile.
// A rename does not stop a process that has the file open here, and its
// later writes would go to the replaced file. An open file description lock
// is used: closing it leaves the locks of this process's SQLite connections.
class DatabaseLock {
 public:
  explicit DatabaseLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return;  // no file to guard; the move itself decides
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x40000000;  // SQLite's pending, reserved and shared bytes
    fl.l_len = 2 + 510;
    if (fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      close(fd_);
      fd_ = -1;
      throw EDataStore(kInUseMessage);
    }
  }
  ~DatabaseLock() {
    if (fd_ >= 0) close(fd_);
  }
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;

 private:
  int fd_ = -1;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int Num(const std::string& s, size_t from, size_t len) { return std::stoi(s.substr(from, len)); }

}  // namespace

std::string GetDataDir() {
  const std::string programDir = os::ProgramDir();
  if (os::FileExists(programDir + kDatabaseFile)) return programDir;
  return PerUserBase() + "Bravon/DUVADIZ UDU/data/";
}

std::string GetDatabasePath() { return GetDataDir() + kDatabaseFile; }
std::string GetOptionsPath() { return GetDataDir() + kOptionsFile; }
// Beside the data, not the program: an installed program's folder is not
// writable for its users, and every dot-matrix print writes this file first.
std::string GetLastPrintPath() { return GetDataDir() + kLastPrintFile; }

std::string GetBackupDir() {
  const std::string fallback = GetDataDir() + "backups/";
  const ini::IniFile ini(GetOptionsPath());
  const std::string dir = std::string(ascii::Trim(ini.ReadString("Backup", "Directory", "")));
  if (dir.empty()) return fallback;
  return os::IncludeTrailingDelimiter(os::ExpandFileName(dir));
}

int GetBackupRetentionDays() {
  const ini::IniFile ini(GetOptionsPath());
  const int days = ini.ReadInteger("Backup", "RetentionDays", 30);
  return (days == 0 || days == 7 || days == 30 || days == 90) ? days : 30;
}

void ValidateDatabaseFile(const std::string& fileName) {
  if (!os::FileExists(fileName)) throw EDataStore("Datoteka baze ne postoji.");
  // The full path: a relative name such as "file:x" would reach SQLite as a URI
  // and open some other file than the one tested above.
  const std::string path = os::ExpandFileName(fileName);
  Handle h;
  if (sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw EDataStore("Bazu nije moguće otvoriti.");
  // A file locked by another connection is busy, not damaged: wait as the
  // online backup does, then say so. Reading the schema (prepare) needs the
  // lock as much as the check itself does; one budget serves both.
  int retries = 0;
  auto busy = [&retries](int rc) {
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return false;
    if (retries >= kBackupBusyRetries) throw EDataStore(kBusyMessage);
    ++retries;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBackupRetrySleepMs));
    return true;
  };
  sqlite3_stmt* st = nullptr;
  int rc;
  while (busy(rc = sqlite3_prepare_v2(h.db, "PRAGMA quick_check", -1, &st, nullptr))) {
  }
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    throw EDataStore("Datoteka nije ispravna SQLite baza.");
  }
  bool ok = false;
  try {
    while (busy(rc = sqlite3_step(st))) sqlite3_reset(st);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    ok = text && std::string(text) == "ok";
  }
  sqlite3_finalize(st);
  if (!ok) throw EDataStore("Provera ispravnosti baze nije prošla.");
  for (const char* probe : kProbes) {
    int prc;
    do {
      st = nullptr;
      prc = sqlite3_prepare_v2(h.db, probe, -1, &st, nullptr);
      sqlite3_finalize(st);
    } while (busy(prc));
    if (prc != SQLITE_OK) throw EDataStore("Baza nema očekivanu strukturu DUVADIZ UDU.");
  }
}

void BackupDatabase(const std::string& source, const std::string& destination) {
  const std::string src = os::ExpandFileName(source);
  const std::string dst = os::ExpandFileName(destination);
  if (os::SameFileNameIgnoringAsciiCase(src, dst) || os::FileExists(dst) || os::DirectoryExists(dst))
    throw EDataStore("Rezervna kopija mora biti nova datoteka, različita od izvorne baze.");
  ValidateDatabaseFile(src);
  os::ForceDirectories(os::ExtractFileDir(dst));
  try {
    Handle from, to;
    if (sqlite3_open_v2(src.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw EDataStore("Izvornu bazu nije moguće otvoriti za rezervnu kopiju.");
    if (sqlite3_open_v2(dst.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
      throw EDataStore("Rezervnu kopiju nije moguće kreirati.");
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b) throw EDataStore("Ne mogu da započnem rezervnu kopiju.");
    int rc = sqlite3_backup_step(b, -1);
    int retries = 0;
    while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && retries < kBackupBusyRetries) {
      ++retries;
      std::this_thread::sleep_for(std::chrono::milliseconds(kBackupRetrySleepMs));
      rc = sqlite3_backup_step(b, -1);
    }
    const int finish = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
      throw EDataStore(kBusyMessage);
    // Release the destination before the source, then check the copy itself.
    sqlite3_close(to.db);
    to.db = nullptr;
    sqlite3_close(from.db);
    from.db = nullptr;
    ValidateDatabaseFile(dst);
  } catch (...) {
    os::DeleteFile(dst);
    os::DeleteFile(dst + "-journal");
    throw;
  }
}

std::string MakeBackupFileName(const std::string& folder, const std::string& prefix) {
  const std::string guid = os::NewGuidFirstGroup();
  return os::IncludeTrailingDelimiter(folder) + prefix + "-" + dt::FormatStamp(os::Now()) + "-" +
         guid + ".db";
}

std::string EnsureDailyAutoBackup(const std::string& databasePath, const std::string& backupFolder) {
  std::string result;
  os::ForceDirectories(backupFolder);
  const std::string folder = os::IncludeTrailingDelimiter(backupFolder);
  const std::string today = dt::FormatStamp(os::Now()).substr(0, 8);
  for (const auto& e : os::ListDirectoryIgnoringCase(folder, "auto-" + today + "-*.db")) {
    try {
      ValidateDatabaseFile(folder + e.name);
      result = folder + e.name;
      break;
    } catch (const EDataStore&) {
      // a damaged copy: try the next one
    }
  }
  if (result.empty()) {
    result = MakeBackupFileName(backupFolder, "auto");
    BackupDatabase(databasePath, result);
  }
  PruneAutoBackups(backupFolder, GetBackupRetentionDays());
  return result;
}

bool IsAutoBackupFileName(const std::string& fileName) {
  const std::string n = os::ExtractFileName(fileName);
  if (n.size() != 32) return false;
  if (n.compare(0, 5, "auto-") != 0 || n[13] != '-' || n[20] != '-') return false;
  const auto dot = n.rfind('.');
  if (dot != 29) return false;
  if (ascii::ToLower(n.substr(dot)) != ".db") return false;
  for (size_t i = 5; i < 13; ++i)
    if (!IsDigit(n[i])) return false;
  for (size_t i = 14; i < 20; ++i)
    if (!IsDigit(n[i])) return false;
  for (size_t i = 21; i < 29; ++i)
    if (!IsHex(n[i])) return false;
  if (!dt::IsValidDate(Num(n, 5, 4), Num(n, 9, 2), Num(n, 11, 2))) return false;
  return Num(n, 14, 2) <= 23 && Num(n, 16, 2) <= 59 && Num(n, 18, 2) <= 59;
}

void PruneAutoBackups(const std::string& folder, int days) {
  if (days <= 0) return;
  const TDateTime limit = os::Now() - days;
  const std::string dir = os::IncludeTrailingDelimiter(folder);
  for (const auto& e : os::ListDirectoryIgnoringCase(dir, "auto-*.db")) {
    if (e.isDirectory || !IsAutoBackupFileName(e.name)) continue;
    const auto age = os::FileAge(dir + e.name);
    if (age && *age < limit) os::DeleteFile(dir + e.name);
  }
}

void ReplaceDatabaseFile(const std::string& preparedCopy, const std::string& activeDatabase) {
  if (os::SameFileNameIgnoringAsciiCase(preparedCopy, activeDatabase))
    throw EDataStore("Pripremljena kopija mora biti različita od aktivne baze.");
  ValidateDatabaseFile(preparedCopy);
  if (os::FileExists(activeDatabase + "-wal") || os::FileExists(activeDatabase + "-journal"))
    throw EDataStore(kInUseMessage);
  const DatabaseLock lock(activeDatabase);
  if (os::MoveFileReplace(preparedCopy, activeDatabase) != 0)
    throw EDataStore("Bazu nije moguće zameniti. Original i rezervna kopija su sačuvani.");
}

}  // namespace DataStore
