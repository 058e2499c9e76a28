// What a process holds and receives: the lock file that decides which start
// runs, and signals brought to the event loop through a pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "TestSupport.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/SignalPipe.h"

using testing_support::TempDir;

namespace {

// A child that takes the lock on path, tells through a pipe whether it got
// it, and then runs until killed or execs sleep (with the lock's descriptor
// still open when close-on-exec is missing).
struct LockingChild {
  pid_t pid = -1;
  bool locked = false;

  LockingChild(const std::string& path, bool execSleep) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      os::FileLock lock;
      const char ok = lock.Open(path) == 0 && lock.TryLock() == 0 ? '1' : '0';
      [[maybe_unused]] ssize_t n = write(fds[1], &ok, 1);
      close(fds[1]);
      if (execSleep) {
        execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
      }
      for (;;) pause();
    }
    close(fds[1]);
    char c = 0;
    locked = read(fds[0], &c, 1) == 1 && c == '1';
    close(fds[0]);
  }
  void Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~LockingChild() { Kill(); }
};

TEST(FileLock, OneHolderAtATimeAlsoWithinOneProcess) {
  TempDir dir;
  const std::string path = dir.file("Rorizer-1.lock");
  os::FileLock a, b;
  ASSERT_EQ(a.Open(path), 0);
  ASSERT_EQ(b.Open(path), 0);
  EXPECT_EQ(a.TryLock(), 0);
  EXPECT_TRUE(a.Held());
  EXPECT_EQ(b.TryLock(), EWOULDBLOCK);
  EXPECT_FALSE(b.Held());
  a.Release();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_EQ(b.TryLock(), 0);
  // The file stays: removing it would let two starts lock two files.
  EXPECT_TRUE(os::FileExists(path));
}

TEST(FileLock, AKilledHolderBlocksNobodyAndAProgramItStartsHoldsNothing) {
  TempDir dir;
  const std::string path = dir.file("Rorizer-1.lock");
  for (const bool execSleep : {false, true}) {
    SCOPED_TRACE(execSleep ? "holder execs another program" : "holder is killed");
    os::FileLock mine;
    ASSERT_EQ(mine.Open(path), 0);
    LockingChild child(path, execSleep);
    ASSERT_TRUE(child.locked);
    if (execSleep) {
      // Once the child has become sleep its lock must be gone.
      int rc = EWOULDBLOCK;
      for (int i = 0; i < 100 && rc == EWOULDBLOCK; ++i) {
        usleep(50 * 1000);
        rc = mine.TryLock();
      }
      EXPECT_EQ(rc, 0);
    } else {
      EXPECT_EQ(mine.TryLock(), EWOULDBLOCK);
      child.Kill();
      EXPECT_EQ(mine.TryLock(), 0);
    }
  }
}

TEST(FileLock, RefusesALinkAndKeepsTheFileItFinds) {
  TempDir dir;
  const std::string target = dir.file("elsewhere.txt");
  os::WriteFile(target, "keep");
  const std::string link = dir.file("Rorizer-1.lock");
  std::filesystem::create_symlink(target, link);
  os::FileLock lock;
  EXPECT_EQ(lock.Open(link), EPERM);
  EXPECT_FALSE(lock.IsOpen());
  EXPECT_EQ(lock.TryLock(), EBADF);
  // An existing lock file of ours is opened as it is, never emptied.
  ASSERT_EQ(lock.Open(target), 0);
  EXPECT_EQ(lock.TryLock(), 0);
  EXPECT_EQ(os::ReadFile(target), "keep");
  EXPECT_EQ(lock.Open(dir.file("no-such-folder/x.lock")), ENOENT);
}

void CountingHandler(int) {}

TEST(SignalPipe, SignalsArriveInOrderAndThePreviousHandlersReturn) {
  struct sigaction own {};
  own.sa_handler = CountingHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction savedTerm {}, savedHup {};
  ASSERT_EQ(sigaction(SIGTERM, &own, &savedTerm), 0);
  ASSERT_EQ(sigaction(SIGHUP, &own, &savedHup), 0);
  {
    os::SignalPipe pipe({SIGTERM, SIGHUP});
    ASSERT_GE(pipe.ReadFd(), 0);
    EXPECT_EQ(pipe.Take(), 0);
    raise(SIGTERM);
    raise(SIGHUP);
    raise(SIGTERM);
    EXPECT_EQ(pipe.Take(), SIGTERM);
    EXPECT_EQ(pipe.Take(), SIGHUP);
    EXPECT_EQ(pipe.Take(), SIGTERM);
    EXPECT_EQ(pipe.Take(), 0);
    EXPECT_THROW(os::SignalPipe({SIGTERM}), std::logic_error);
  }
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &CountingHandler);
  sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &CountingHandler);
  // A new pipe may take the signals once the old one has gone.
  {
    os::SignalPipe again({SIGHUP});
    raise(SIGHUP);
    EXPECT_EQ(again.Take(), SIGHUP);
  }
  sigaction(SIGTERM, &savedTerm, nullptr);
  sigaction(SIGHUP, &savedHup, nullptr);
}

TEST(SignalPipe, ASignalStartedIgnoredStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction savedTerm {}, savedHup {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &savedHup), 0);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &savedTerm), 0);
  {
    os::SignalPipe pipe({SIGTERM, SIGHUP});
    ASSERT_GE(pipe.ReadFd(), 0);
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    raise(SIGHUP);
    EXPECT_EQ(pipe.Take(), 0);
    raise(SIGTERM);
    EXPECT_EQ(pipe.Take(), SIGTERM);
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGTERM, &savedTerm, nullptr);
  sigaction(SIGHUP, &savedHup, nullptr);
}

}  // namespace
