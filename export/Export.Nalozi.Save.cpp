// The atomic write of a bank file, through the program's one atomic write.
#include <cstring>

#include "Export.Nalozi.h"
#include "os/Files.h"

namespace ExportNalozi {
namespace {

std::string SystemText(int code) {
  if (code == 0) return "An operating system call failed.";
  return std::strerror(code);
}

// The lines, each followed by CR LF, through a buffer of 64 KiB; errno or 0.
int WriteLines(int fd, const std::vector<std::string>& lines) {
  constexpr size_t kBuffer = 64 * 1024;
  std::string buf;
  buf.reserve(kBuffer);
  for (const std::string& l : lines) {
    if (buf.size() + l.size() + 2 > kBuffer) {
      if (const int err = os::WriteAll(fd, buf)) return err;
      buf.clear();
    }
    if (l.size() + 2 > kBuffer) {
      if (const int err = os::WriteAll(fd, l)) return err;
      buf += "\r\n";
      continue;
    }
    buf += l;
    buf += "\r\n";
  }
  return os::WriteAll(fd, buf);
}

}  // namespace

EOSError::EOSError(int code)
    : std::runtime_error("System error, (OS Code " + std::to_string(code) + "):\n" +
                         SystemText(code)),
      code_(code) {}

void SaveListAtomic(const std::vector<std::string>& lines, const std::string& fileName) {
  if (const int err = os::WriteFileAtomic(fileName, [&lines](int fd) { return WriteLines(fd, lines); }))
    throw EOSError(err);
}

}  // namespace ExportNalozi
