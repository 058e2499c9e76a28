#include "DataStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "ini/IniFile.h"
#include "db/PathLimit.h"
#include "os/Clock.h"
#include "os/Files.h"
#include "os/AsciiText.h"
#include "os/SerbianPlural.h"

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

constexpr char kNotNewMessage[] = "Rezervna kopija mora biti nova datoteka, različita od izvorne baze.";

constexpr char kInUseMessage[] =
    "Bazu koristi drugi proces ili je ostao aktivan dnevnik. Zatvorite druge programe i "
    "pokušajte ponovo.";

// A file descriptor closed with the object.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// A lock on a byte range (F_WRLCK or F_RDLCK), held through the descriptor's
// own open file description: closing it leaves the locks of this process's
// SQLite connections on the same file alone. A read lock needs the file open
// only for reading. False when another holds a conflicting lock there.
bool LockRange(int fd, short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// SQLite's pending, reserved and shared bytes.
constexpr off_t kSqliteLockStart = 0x40000000;
constexpr off_t kSqliteLockLength = 2 + 510;
// A byte past them that a copy in progress keeps locked, so that no start of
// another process takes its unfinished file for a killed one's.
constexpr off_t kCopyInProgressByte = 0x40000400;

// Holds SQLite's lock bytes of a database file for writing, so that no other
// connection is inside a transaction on it and none can start one meanwhile.
// A rename does not stop a process that has the file open here, and its
// later writes would go to the replaced file.
class DatabaseLock {
 public:
  explicit DatabaseLock(const std::string& path) : file_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    if (file_.fd < 0) return;  // no file to guard; the move itself decides
    if (!LockRange(file_.fd, F_WRLCK, kSqliteLockStart, kSqliteLockLength)) throw EDataStore(kInUseMessage);
  }

 private:
  Descriptor file_;
};

// Switches a connection's database to the rollback journal (out of WAL mode).
bool SetRollbackJournal(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW;
  if (ok) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    ok = mode && std::string(mode) == "delete";
  }
  sqlite3_finalize(st);
  return ok;
}

// What SQLite may keep beside a database file while it writes it.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

void DeleteWithSideFiles(const std::string& path) {
  os::DeleteFile(path);
  for (const char* suffix : kSideFileSuffixes) os::DeleteFile(path + suffix);
}

constexpr char kUnfinishedSuffix[] = ".part";
// "." before the name, then "." + eight hexadecimal digits + ".part" after it.
constexpr size_t kUnfinishedFrame = 1 + 1 + 8 + sizeof(kUnfinishedSuffix) - 1;
// The longest name SQLite gives a file beside a database ("-journal").
constexpr size_t kLongestSideSuffix = 8;

constexpr char kTooLongMessage[] =
    "Naziv rezervne kopije je predugačak za sistem datoteka. Izaberite kraći naziv.";

// What a name the file system does not take gets, whatever it answered:
// too long, or refused for its letters (a USB stick's FAT under FUSE says
// EPERM to both, the kernel's EINVAL to a character it does not allow).
const char* NameRefused(int error, const std::string& folder, const std::string& name) {
  if (error == ENAMETOOLONG || os::NameTooLong(folder, name)) return kTooLongMessage;
  if (error == EPERM || error == EINVAL || error == EILSEQ)
    return "Sistem datoteka ne prihvata ovaj naziv rezervne kopije. Izaberite drugi naziv.";
  return nullptr;
}

// "548 bajtova", "504 bajta".
std::string Bytes(std::size_t n) {
  const auto count = static_cast<int64_t>(n);
  return std::to_string(n) + " " + std::string(os::SerbianPlural(count, "bajt", "bajta", "bajtova"));
}

// ": ima 548 bajtova, a baza ... do 504 bajta. " after what is too long.
std::string Beyond(const db::PathFit& fit, const char* has) {
  return std::string(has) + Bytes(fit.length) +
         ", a baza podataka može da se otvori samo s putanjom do " + Bytes(fit.limit) + ". ";
}

std::string BackupPathTooLong(const db::PathFit& fit) {
  return "Putanja rezervne kopije je predugačka:" + Beyond(fit, " ima ") +
         "Izaberite kraći naziv ili folder bliži korenu diska.";
}

constexpr char kBackupFolder[] = "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi";
constexpr char kChooseFolder[] = "Izaberite folder bliži korenu diska.";

std::string FolderPathTooLong(const db::PathFit& fit) {
  return kBackupFolder + Beyond(fit, " putanju od ") + kChooseFolder;
}

// The shortest hidden name of a copy in `folder` (see UnfinishedName).
std::string ShortestUnfinishedPath(const std::string& folder) {
  return os::IncludeTrailingDelimiter(folder) + ".x.00000000" + kUnfinishedSuffix;
}

// The name part of an unfinished copy of `name` in `folder` (which ends with
// the delimiter). It carries as much of the name as leaves room for SQLite's
// journal beside it, both in the file system's name limit and in SQLite's
// path limit for the folder as SQLite reaches it (through its links), cut
// between two characters, so that any name that can be a backup can be a
// copy's destination.
std::string UnfinishedName(const std::string& folder, const std::string& name) {
  const long nameRoom =
      static_cast<long>(os::NameBudgetBytes(folder)) - long(kUnfinishedFrame + kLongestSideSuffix);
  // The shortest hidden path with its one character of the name, measured as
  // SQLite sees it: the room beyond that character is what the name may take.
  const db::PathFit shortest = db::MeasurePath(ShortestUnfinishedPath(folder));
  const long pathRoom = 1 + long(shortest.limit) - long(shortest.length);
  size_t cut = static_cast<size_t>(std::max(1L, std::min(nameRoom, pathRoom)));
  if (cut < name.size()) {
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // inside a character
  } else {
    cut = name.size();
  }
  const std::string base = cut > 0 ? name.substr(0, cut) : std::string("-");
  return "." + base + "." + os::NewGuidFirstGroup() + kUnfinishedSuffix;
}

// The same file under both: the name was not removed or replaced meanwhile.
bool NameStillLeadsTo(const std::string& path, int fd) {
  struct stat byName {}, held {};
  return stat(path.c_str(), &byName) == 0 && fstat(fd, &held) == 0 && byName.st_dev == held.st_dev &&
         byName.st_ino == held.st_ino;
}

// A copy being written: a hidden name beside its destination (see
// UnfinishedName), which no backup mask and no file dialog lists, created
// exclusively and locked while this process writes it. The destination's
// name appears only with Commit.
class UnfinishedCopy {
 public:
  explicit UnfinishedCopy(const std::string& destination) : destination_(destination) {
    const std::string folder = os::IncludeTrailingDelimiter(os::ExtractFileDir(destination));
    // Another start's cleaning may take a new file before this one locks it
    // (it removes what it can lock itself); then a new name is tried.
    for (int attempt = 0; attempt < 5 && file_.fd < 0; ++attempt) {
      const std::string name = UnfinishedName(folder, os::ExtractFileName(destination));
      path_ = folder + name;
      const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) continue;
        const char* refused = NameRefused(error, folder, name);
        throw EDataStore(refused ? refused : "Rezervnu kopiju nije moguće kreirati.");
      }
      Descriptor created(fd);
      if (!LockRange(fd, F_WRLCK, kCopyInProgressByte, 1)) {
        os::DeleteFile(path_);
        continue;
      }
      if (!NameStillLeadsTo(path_, fd)) continue;
      std::swap(file_.fd, created.fd);
    }
    if (file_.fd < 0) throw EDataStore("Rezervnu kopiju nije moguće kreirati.");
  }
  ~UnfinishedCopy() {
    if (!committed_ && file_.fd >= 0) DeleteWithSideFiles(path_);
  }
  UnfinishedCopy(const UnfinishedCopy&) = delete;
  UnfinishedCopy& operator=(const UnfinishedCopy&) = delete;

  const std::string& Path() const { return path_; }
  // Gives the whole, checked copy its name, never over a file that appeared meanwhile.
  void Commit() {
    const int rc = os::MoveFileNoReplace(path_, destination_);
    if (rc == EEXIST) throw EDataStore(kNotNewMessage);
    if (rc == 0) {
      committed_ = true;
      return;
    }
    const char* refused = NameRefused(rc, os::ExtractFileDir(destination_), os::ExtractFileName(destination_));
    throw EDataStore(refused ? refused : "Rezervnu kopiju nije moguće kreirati.");
  }

 private:
  std::string destination_, path_;
  Descriptor file_;
  bool committed_ = false;
};

// The name of the unfinished copy that a leftover belongs to (itself, or the
// copy whose SQLite side file it is); empty when the name has not our form.
std::string UnfinishedCopyOf(const std::string& name) {
  std::string copy = name;
  for (const char* suffix : kSideFileSuffixes) {
    const std::string s = std::string(kUnfinishedSuffix) + suffix;
    if (copy.size() > s.size() && copy.compare(copy.size() - s.size(), s.size(), s) == 0) {
      copy.resize(copy.size() - std::strlen(suffix));
      break;
    }
  }
  // "." + at least one character + "." + eight hexadecimal digits + ".part"
  const size_t tail = 1 + 8 + std::strlen(kUnfinishedSuffix);
  if (copy.size() < 2 + tail || copy[0] != '.') return "";
  if (copy.compare(copy.size() - std::strlen(kUnfinishedSuffix), std::string::npos, kUnfinishedSuffix) != 0)
    return "";
  const size_t dot = copy.size() - tail;
  if (copy[dot] != '.') return "";
  for (size_t i = dot + 1; i < dot + 9; ++i)
    if (!((copy[i] >= '0' && copy[i] <= '9') || (copy[i] >= 'A' && copy[i] <= 'F'))) return "";
  return copy;
}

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
  if (const db::PathFit fit = db::MeasurePath(path); !fit.fits)
    throw EDataStore("Putanja datoteke baze je predugačka:" + Beyond(fit, " ima ") +
                     "Premestite datoteku u folder bliži korenu diska.");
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
    throw EDataStore(kNotNewMessage);
  ValidateDatabaseFile(src);
  // Said before anything is made, not as a failure after the copy: a name
  // the file system refuses, and a path SQLite could not open, for the copy
  // or for its hidden unfinished name.
  const std::string folder = os::ExtractFileDir(dst);
  if (os::NameTooLong(folder, os::ExtractFileName(dst))) throw EDataStore(kTooLongMessage);
  if (const db::PathFit fit = db::MeasurePath(dst); !fit.fits) throw EDataStore(BackupPathTooLong(fit));
  if (const db::PathFit fit = db::MeasurePath(ShortestUnfinishedPath(folder)); !fit.fits)
    throw EDataStore(FolderPathTooLong(fit));
  os::ForceDirectories(folder);
  // Written under a hidden name and named only when whole and checked: a copy
  // cut short (a kill, a full disk) never looks like a backup.
  UnfinishedCopy copy(dst);
  {
    Handle from, to;
    if (sqlite3_open_v2(src.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw EDataStore("Izvornu bazu nije moguće otvoriti za rezervnu kopiju.");
    if (sqlite3_open_v2(copy.Path().c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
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
    if (rc != SQLITE_DONE || finish != SQLITE_OK) throw EDataStore(kBusyMessage);
    // The pages carry the source's journal mode: a copy of a database in WAL
    // mode would grow -wal and -shm files beside it at every check. A copy
    // is a plain file that keeps nothing beside it.
    if (!SetRollbackJournal(to.db)) throw EDataStore(kBusyMessage);
    // Release the destination before the source, then check the copy itself.
    sqlite3_close(to.db);
    to.db = nullptr;
    sqlite3_close(from.db);
    from.db = nullptr;
  }
  ValidateDatabaseFile(copy.Path());
  copy.Commit();
}

std::string MakeBackupFileName(const std::string& folder, const std::string& prefix) {
  const std::string guid = os::NewGuidFirstGroup();
  return os::IncludeTrailingDelimiter(folder) + prefix + "-" + dt::FormatStamp(os::Now()) + "-" +
         guid + ".db";
}

namespace {

// A copy named with `prefix` in `folder`, and its hidden unfinished name:
// `subject` + " putanju od 519 bajtova, a … . " + `advice` when SQLite could
// not open one of them.
void CheckCopyFolder(const std::string& folder, const std::string& prefix, const char* subject,
                     const char* advice) {
  for (const std::string& path : {MakeBackupFileName(folder, prefix), ShortestUnfinishedPath(folder)})
    if (const db::PathFit fit = db::MeasurePath(path); !fit.fits)
      throw EDataStore(subject + Beyond(fit, " putanju od ") + advice);
}

}  // namespace

void CheckBackupFolder(const std::string& folder, const std::string& prefix) {
  CheckCopyFolder(folder, prefix, kBackupFolder, kChooseFolder);
}

void CheckDatabaseFolder(const std::string& folder, const std::string& prefix) {
  CheckCopyFolder(folder, prefix, "Folder baze ima predugačku putanju: kopija za vraćanje u njemu imala bi",
                  "Premestite bazu u folder bliži korenu diska.");
}

void CheckDatabasePath(const std::string& databasePath) {
  constexpr char kAdvice[] = "Podesite folder sa podacima bliži korenu diska.";
  const std::string path = os::ExpandFileName(databasePath);
  if (const db::PathFit fit = db::MeasurePath(path); !fit.fits)
    throw EDataStore("Putanja baze \"" + databasePath + "\" je predugačka:" + Beyond(fit, " ima ") + kAdvice);
  // A database still to be made from the template is written under a hidden name first.
  if (os::FileExists(path)) return;
  const std::string folder = os::ExtractFileDir(path);
  if (const db::PathFit fit = db::MeasurePath(ShortestUnfinishedPath(folder)); !fit.fits)
    throw EDataStore("Folder sa podacima \"" + folder +
                     "\" ima predugačku putanju: kopija baze u njemu imala bi" + Beyond(fit, " putanju od ") +
                     kAdvice);
}

std::string EnsureDailyAutoBackup(const std::string& databasePath, const std::string& backupFolder) {
  std::string result;
  // A folder where no copy could be opened gets none, not one at every start.
  CheckBackupFolder(backupFolder, "auto");
  os::ForceDirectories(backupFolder);
  RemoveUnfinishedCopies(backupFolder);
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

void RemoveUnfinishedCopies(const std::string& folder) {
  const std::string dir = os::IncludeTrailingDelimiter(folder);
  for (const auto& e : os::ListDirectory(dir, ".*")) {
    const std::string copy = UnfinishedCopyOf(e.name);
    struct stat st {};
    if (copy.empty() || lstat((dir + e.name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A copy is abandoned only when this process can take its lock itself.
    // Reading is enough to try, whoever owns the file; a copy it cannot open
    // at all (another user's, private) may still be written, and stays.
    const Descriptor held(open((dir + copy).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (held.fd < 0) {
      // A side file whose copy is gone was left by a copy cut short.
      if (errno == ENOENT && copy != e.name) os::DeleteFile(dir + e.name);
      continue;
    }
    // Held until the removal: a copy starting under this name meanwhile
    // cannot lock it and takes another name.
    if (!LockRange(held.fd, F_RDLCK, kCopyInProgressByte, 1)) continue;
    os::DeleteFile(dir + e.name);
  }
}

std::string DatabaseFileFolder(const std::string& databasePath) {
  return os::ExtractFileDir(os::CanonicalFileName(databasePath));
}

void RemoveUnfinishedCopiesBesideDatabase(const std::string& databasePath) {
  const std::string own = os::ExtractFileDir(os::ExpandFileName(databasePath));
  RemoveUnfinishedCopies(own);
  // A restore of a linked database prepares its copy beside the link's target.
  if (const std::string target = DatabaseFileFolder(databasePath); target != own) RemoveUnfinishedCopies(target);
}

void ReplaceDatabaseFile(const std::string& preparedCopy, const std::string& activeDatabase) {
  // A database reached through a symbolic link (a synced or shared folder) is
  // replaced where it lies, and the link stays.
  const std::string target = os::CanonicalFileName(activeDatabase);
  if (os::SameFileNameIgnoringAsciiCase(preparedCopy, activeDatabase) ||
      os::SameFileNameIgnoringAsciiCase(os::CanonicalFileName(preparedCopy), target))
    throw EDataStore("Pripremljena kopija mora biti različita od aktivne baze.");
  ValidateDatabaseFile(preparedCopy);
  for (const std::string& name : {activeDatabase, target})
    if (os::FileExists(name + "-wal") || os::FileExists(name + "-journal")) throw EDataStore(kInUseMessage);
  const DatabaseLock lock(target);
  if (os::MoveFileReplace(preparedCopy, target) != 0)
    throw EDataStore("Bazu nije moguće zameniti. Original i rezervna kopija su sačuvani.");
}

}  // namespace DataStore
