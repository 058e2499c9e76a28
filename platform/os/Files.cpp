#include "os/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include "os/AsciiText.h"

namespace os {
namespace {
std::string& ProgramDirOverride() {
  static std::string dir;
  return dir;
}

std::string ExecutableDir() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return IncludeTrailingDelimiter(ExpandFileName("."));
  buf[n] = '\0';
  return IncludeTrailingDelimiter(ExtractFileDir(buf));
}
}  // namespace

std::string ProgramDir() {
  if (!ProgramDirOverride().empty()) return ProgramDirOverride();
  static const std::string dir = ExecutableDir();
  return dir;
}

void SetProgramDir(const std::string& dir) {
  ProgramDirOverride() = dir.empty() ? std::string() : IncludeTrailingDelimiter(dir);
}

std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string IncludeTrailingDelimiter(const std::string& path) {
  if (!path.empty() && path.back() == kPathDelim) return path;
  return path + kPathDelim;
}

std::string ExtractFileDir(const std::string& path) {
  const auto pos = path.rfind(kPathDelim);
  if (pos == std::string::npos) return std::string();
  if (pos == 0) return "/";
  return path.substr(0, pos);
}

std::string ExtractFileName(const std::string& path) {
  const auto pos = path.rfind(kPathDelim);
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExpandFileName(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != kPathDelim) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
    full = IncludeTrailingDelimiter(cwd) + full;
  }
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(full);
  while (std::getline(in, part, kPathDelim)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const auto& p : parts) out += kPathDelim + p;
  if (out.empty()) out = "/";
  if (full.size() > 1 && full.back() == kPathDelim && out != "/") out += kPathDelim;
  return out;
}

bool SameFileNameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return ascii::EqualsIgnoringCase(ExpandFileName(a), ExpandFileName(b));
}

std::string CanonicalFileName(const std::string& path) {
  const std::string expanded = ExpandFileName(path);
  char buf[PATH_MAX];
  if (realpath(expanded.c_str(), buf) == nullptr) return expanded;
  return buf;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string full = ExpandFileName(path);
  while (full.size() > 1 && full.back() == kPathDelim) full.pop_back();
  if (DirectoryExists(full)) return true;
  const std::string parent = ExtractFileDir(full);
  if (!parent.empty() && parent != full && !ForceDirectories(parent)) return false;
  if (mkdir(full.c_str(), 0777) == 0) return true;
  return errno == EEXIST && DirectoryExists(full);
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

namespace {

// The folder itself or its nearest parent that exists: a folder not made yet
// will lie on that parent's file system.
std::string ExistingFolder(const std::string& folder) {
  std::string f = ExpandFileName(folder);
  while (f.size() > 1 && f.back() == kPathDelim) f.pop_back();
  while (!DirectoryExists(f)) {
    const std::string parent = ExtractFileDir(f);
    if (parent.empty() || parent == f) return "/";
    f = parent;
  }
  return f;
}

// statfs's f_type of the file systems that count a name's length in UTF-16
// characters, 255 at most, whatever limit they report in bytes of the
// system's character set (the kernel's vfat and exfat say 1530).
bool CountsUtf16(long type) {
  constexpr long kMsdos = 0x4d44, kExfat = 0x2011BAB0, kNtfs = 0x5346544e, kNtfs3 = 0x7366746e;
  return type == kMsdos || type == kExfat || type == kNtfs || type == kNtfs3;
}
constexpr long kFuse = 0x65735546;
constexpr std::size_t kUtf16NameMax = 255;

struct NameLimit {
  long type = 0;
  std::size_t max = 255;
};

NameLimit LimitOf(const std::string& existingFolder) {
  NameLimit limit;
  struct statfs fs {};
  if (statfs(existingFolder.c_str(), &fs) == 0) limit.type = static_cast<long>(fs.f_type);
  const long max = pathconf(existingFolder.c_str(), _PC_NAME_MAX);
  if (max > 0) limit.max = static_cast<std::size_t>(max);
  if (CountsUtf16(limit.type)) limit.max = kUtf16NameMax;
  return limit;
}

// UTF-16 code units of a UTF-8 text: one per character, two beyond U+FFFF.
std::size_t Utf16Length(const std::string& utf8) {
  std::size_t n = 0;
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) ++n;  // not a continuation byte
    if (c >= 0xF0) ++n;           // a four-byte character
  }
  return n;
}

}  // namespace

bool NameTooLong(const std::string& folder, const std::string& name) {
  const std::string existing = ExistingFolder(folder);
  // The file system's own lookup, which writes nothing: ext4 and FUSE's
  // exFAT answer ENAMETOOLONG in their own units.
  struct stat st {};
  if (lstat(IncludeTrailingDelimiter(existing).append(name).c_str(), &st) != 0 && errno == ENAMETOOLONG)
    return true;
  const NameLimit limit = LimitOf(existing);
  // Never fewer UTF-16 characters than bytes: over the limit in them is too
  // long in any unit. Beyond that, bytes count, except where the system
  // counts in its own units: FAT and its kin, and FUSE, whose lookup spoke above.
  if (Utf16Length(name) > limit.max) return true;
  if (CountsUtf16(limit.type) || limit.type == kFuse) return false;
  return name.size() > limit.max;
}

std::size_t NameBudgetBytes(const std::string& folder) { return LimitOf(ExistingFolder(folder)).max; }

std::optional<TDateTime> FileAge(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return dt::FromUnixLocal(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec));
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  return fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

namespace {
std::vector<DirEntry> List(const std::string& folder, const std::string& mask, int flags) {
  std::vector<DirEntry> out;
  DIR* d = opendir(folder.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || fnmatch(mask.c_str(), name.c_str(), flags) != 0) continue;
    out.push_back({name, DirectoryExists(IncludeTrailingDelimiter(folder) + name)});
  }
  closedir(d);
  return out;
}
}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& folder, const std::string& mask) {
  return List(folder, mask, FNM_PERIOD);
}

std::vector<DirEntry> ListDirectoryIgnoringCase(const std::string& folder, const std::string& mask) {
  return List(folder, mask, FNM_PERIOD | FNM_CASEFOLD);
}

int SyncDirectory(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int rc = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return rc;
}

namespace {
// Renames without replacing: the kernel's own flag where the file system
// knows it, else a hard link and the removal of the old name (both fail on
// an existing target); on file systems that have neither (FAT sticks), a
// test for the target just before the rename.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from, to) == 0) {
    unlink(from);
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat st {};
  if (lstat(to, &st) == 0) return EEXIST;
  return rename(from, to) == 0 ? 0 : errno;
}

int MoveFile(const std::string& from, const std::string& to, bool replace) {
  // Flush the file's data first so the rename never exposes a half-written file.
  const int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (fsync(fd) != 0) {
    const int e = errno;
    close(fd);
    return e;
  }
  close(fd);
  if (replace) {
    if (rename(from.c_str(), to.c_str()) != 0) return errno;
  } else if (const int e = RenameNoReplace(from.c_str(), to.c_str()); e != 0) {
    return e;
  }
  SyncDirectory(ExtractFileDir(ExpandFileName(to)));
  const std::string fromDir = ExtractFileDir(ExpandFileName(from));
  if (fromDir != ExtractFileDir(ExpandFileName(to))) SyncDirectory(fromDir);
  return 0;
}
}  // namespace

int MoveFileReplace(const std::string& from, const std::string& to) { return MoveFile(from, to, true); }
int MoveFileNoReplace(const std::string& from, const std::string& to) { return MoveFile(from, to, false); }

std::string NewGuid() {
  // One generator for the process, seeded once from the system's entropy.
  static std::mt19937_64 gen = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), static_cast<unsigned>(getpid())};
    return std::mt19937_64(seq);
  }();
  uint64_t hi = gen(), lo = gen();
  hi = (hi & ~0xF000ULL) | 0x4000ULL;              // version 4
  lo = (lo & ~(0xC0ULL << 56)) | (0x80ULL << 56);  // RFC 4122 variant
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}",
                static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xFFFF),
                static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return buf;
}

std::string NewGuidFirstGroup() { return NewGuid().substr(1, 8); }

int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteFileAtomic(const std::string& fileName, const std::function<int(int fd)>& write) {
  const std::string target = ExpandFileName(fileName);
  const std::string temp = target + "." + NewGuid() + ".tmp";

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;

  int err = 0;
  try {
    err = write(fd);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
      err = EACCES;
  }
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  // The rename itself becomes durable with the folder's entry.
  SyncDirectory(ExtractFileDir(target));
  return 0;
}

int WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  return WriteFileAtomic(fileName, [bytes](int fd) { return WriteAll(fd, bytes); });
}

// Streams of the C++ library open their files without close-on-exec; these
// open their own, so no child process ever holds one.
std::string ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Datoteku nije moguće otvoriti: " + path);
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw std::runtime_error("Datoteku nije moguće pročitati: " + path);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("Datoteku nije moguće kreirati: " + path);
  const int err = WriteAll(fd, bytes);
  // A full disk or a network folder may report its failure only at the close.
  if (::close(fd) != 0 || err != 0) throw std::runtime_error("Datoteku nije moguće upisati: " + path);
}

std::string DanglingLinkTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  if (stat(path.c_str(), &st) == 0 || errno != ENOENT) return {};
  char buf[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return {};
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace os
