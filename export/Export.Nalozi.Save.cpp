// The atomic write of a bank file: a new temporary file beside the target,
// written, flushed to disk and renamed over the target in one step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "Export.Nalozi.h"
#include "os/Files.h"

namespace ExportNalozi {
namespace {

std::string SystemText(int code) {
  if (code == 0) return "An operating system call failed.";
  return std::strerror(code);
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", a random (version 4) GUID.
std::string NewGuidText() {
  static std::mt19937_64 gen = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), static_cast<unsigned>(getpid())};
    return std::mt19937_64(seq);
  }();
  uint64_t hi = gen(), lo = gen();
  hi = (hi & ~0xF000ULL) | 0x4000ULL;                         // version 4
  lo = (lo & ~(0xC0ULL << 56)) | (0x80ULL << 56);             // RFC 4122 variant
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}",
                static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xFFFF),
                static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return buf;
}

// Writes all bytes, resuming after interrupted or short writes; errno or 0.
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

// The lines, each followed by CR LF, through a buffer of 64 KiB; errno or 0.
int WriteLines(int fd, const std::vector<std::string>& lines) {
  constexpr size_t kBuffer = 64 * 1024;
  std::string buf;
  buf.reserve(kBuffer);
  for (const std::string& l : lines) {
    if (buf.size() + l.size() + 2 > kBuffer) {
      if (const int err = WriteAll(fd, buf)) return err;
      buf.clear();
    }
    if (l.size() + 2 > kBuffer) {
      if (const int err = WriteAll(fd, l)) return err;
      buf += "\r\n";
      continue;
    }
    buf += l;
    buf += "\r\n";
  }
  return WriteAll(fd, buf);
}

}  // namespace

EOSError::EOSError(int code)
    : std::runtime_error("System error, (OS Code " + std::to_string(code) + "):\n" +
                         SystemText(code)),
      code_(code) {}

void SaveListAtomic(const std::vector<std::string>& lines, const std::string& fileName) {
  const std::string target = os::ExpandFileName(fileName);
  const std::string temp = target + "." + NewGuidText() + ".tmp";

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw EOSError(errno);

  int err = WriteLines(fd, lines);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) {
    // A target without any write permission is read-only: keep it, as the
    // user asked for, instead of letting the rename replace it.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
      err = EACCES;
  }
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw EOSError(err);
  }
  // The rename itself becomes durable with the folder's entry.
  os::SyncDirectory(os::ExtractFileDir(target));
}

}  // namespace ExportNalozi
