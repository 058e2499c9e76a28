#pragma once
// An exclusive lock on a file, held while the object holds it.
//
// The kernel drops the lock when its holder dies, so a lock file left by a
// killed program blocks nobody; the file itself stays (removing it would let
// two processes lock two different files of one name). Locks of two opens of
// one file exclude each other even within one process.
#include <string>

namespace os {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the file, creating it readable and writable by the user only. A
  // link, or a file of another user, is refused (EPERM): it could be held
  // against us. Returns errno, 0 on success.
  int Open(const std::string& path);
  // Takes the lock without waiting: 0 when taken, EWOULDBLOCK while another
  // holds it, another errno when the file system cannot lock.
  int TryLock();
  // Unlocks and closes; the next Open starts afresh.
  void Release();

  bool IsOpen() const { return fd_ >= 0; }
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace os
