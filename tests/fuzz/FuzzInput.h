#pragma once
// The readers under test take file names: each input goes into one private
// temporary file of the process, rewritten for every run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

inline const std::string& InputFile(const char* suffix) {
  static const std::string path = [suffix] {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/duvadiz-fuzz-XXXXXX" + suffix;
    const int fd = mkstemps(tmpl.data(), static_cast<int>(std::string(suffix).size()));
    if (fd < 0) std::abort();
    close(fd);
    return tmpl;
  }();
  return path;
}

// Writes the input to the process's file; aborts when the file system fails,
// which is no finding of the reader.
inline const std::string& WriteInput(const char* suffix, const uint8_t* data, size_t size) {
  const std::string& path = InputFile(suffix);
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
  return path;
}

}  // namespace fuzz
