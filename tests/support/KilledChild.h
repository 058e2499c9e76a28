#pragma once
// Runs work in a forked child that dies by SIGKILL part-way, so tests can
// look at what a killed program leaves in its database file.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "TestSupport.h"

namespace testing_support {

// Makes the process kill itself when the connection has changed its n-th row
// (n from 1), in the middle of the statement that changes it.
inline void KillSelfAtRowChange(sqlite3* handle, long n) {
  static long left = 0;
  left = n;
  sqlite3_update_hook(
      handle,
      [](void*, int, const char*, const char*, sqlite3_int64) {
        if (--left == 0) raise(SIGKILL);
      },
      nullptr);
}

// Makes the process kill itself when the connection starts a commit.
inline void KillSelfAtCommit(sqlite3* handle) {
  sqlite3_commit_hook(
      handle,
      [](void*) -> int {
        raise(SIGKILL);
        return 0;
      },
      nullptr);
}

// Forks; the child runs work and exits 0 (1 on an exception). When
// killAfter is set, the parent kills the child after that time. Returns the
// signal that ended the child, or 0 when it exited with status 0, or -1.
inline int RunInChild(const std::function<void()>& work,
                      std::chrono::microseconds killAfter = std::chrono::microseconds::zero()) {
  const pid_t pid = fork();
  if (pid == 0) {
    int rc = 0;
    try {
      work();
    } catch (...) {
      rc = 1;
    }
    _exit(rc);
  }
  if (pid < 0) return -1;
  if (killAfter.count() > 0) {
    std::this_thread::sleep_for(killAfter);
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return WTERMSIG(status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// Where a child doing database work dies: at its n-th changed row, at its
// commit, or (atChange -1) when the parent kills it after a while (never
// when that time is zero).
struct KillPoint {
  long atChange = -1;  // 0: at the commit
  std::chrono::microseconds after{};
};

// A copy of seed at file, then work on it in a child killed at the point;
// returns what RunInChild returns.
inline int WorkKilledAt(const std::string& seed, const std::string& file, const KillPoint& p,
                        const std::function<void(OpenDb&)>& work) {
  std::filesystem::remove(file + "-journal");
  std::filesystem::copy_file(seed, file, std::filesystem::copy_options::overwrite_existing);
  return RunInChild(
      [&] {
        OpenDb d(file);
        if (p.atChange > 0) KillSelfAtRowChange(d.conn.Handle(), p.atChange);
        if (p.atChange == 0) KillSelfAtCommit(d.conn.Handle());
        work(d);
      },
      p.after);
}

}  // namespace testing_support
