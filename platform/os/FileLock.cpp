#include "os/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace os {

FileLock::~FileLock() { Release(); }

int FileLock::Open(const std::string& path) {
  Release();
  // Read-only is enough for flock and never changes a file we did not make.
  // Close-on-exec: a program started from ours (a browser, the print spooler)
  // must not keep the lock after we end.
  const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == ELOOP ? EPERM : errno;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    return EPERM;
  }
  fd_ = fd;
  return 0;
}

int FileLock::TryLock() {
  if (fd_ < 0) return EBADF;
  if (held_) return 0;
  int rc;
  do {
    rc = flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return errno == EAGAIN ? EWOULDBLOCK : errno;
  held_ = true;
  return 0;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file drops its lock.
  close(fd_);
  fd_ = -1;
  held_ = false;
}

}  // namespace os
