// A program killed in the middle of a copy, a template save or a duplicate
// removal leaves a sound database holding all of the change or none of it.
// Each command runs in a child process that stops itself at a chosen point
// (a count of SQLite's progress callbacks) and is then killed with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "OrderCopies.h"
#include "RegistersTest.h"
#include "Templates.h"

using registers_test::Order;
using registers_test::RegistersTest;

namespace {

using Command = std::function<void(db::Transaction&)>;

struct Progress {
  long count = 0;
  long stopAt = -1;  // -1: only count
  int fd = -1;
};

int OnProgress(void* p) {
  auto* s = static_cast<Progress*>(p);
  if (++s->count == s->stopAt) {
    const char k = 'K';
    (void)!write(s->fd, &k, 1);
    for (;;) pause();  // the parent kills us here
  }
  return 0;
}

// Opens path as the program does, with a tiny page cache so that changes
// reach the file before their commit, and runs the command.
void RunWithProgress(const std::string& path, const Command& command, Progress& progress) {
  testing_support::OpenDb db(path);
  db.conn.ExecuteDirect("PRAGMA cache_size=2");
  sqlite3_progress_handler(db.conn.Handle(), 20, OnProgress, &progress);
  command(db.tr);
}

struct KillTest : RegistersTest {
  std::string before, after;
  long steps = 0;
  std::chrono::microseconds duration{0};

  // Makes the orders, then learns the change's end state and length on a copy.
  void Prepare(const std::function<void()>& fill, const Command& command) {
    fill();
    db->tr.Commit();
    db.reset();  // no connection of ours may cross the fork
    before = CommittedContent(path);
    const std::string copy = dir.file("copy.db");
    std::filesystem::copy_file(path, copy);
    Progress p;
    const auto t0 = std::chrono::steady_clock::now();
    RunWithProgress(copy, command, p);
    duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    steps = p.count;
    after = CommittedContent(copy);
    ASSERT_NE(before, after);
    ASSERT_GT(steps, 100);
  }

  // Runs the command in a child on a fresh copy of the prepared file; the
  // child is killed after stopAt progress callbacks, after `delay` when
  // stopAt is -1, or once it is done when stopAt is 0. Returns the state the
  // file was found in.
  std::string KillAt(const Command& command, long stopAt, std::chrono::microseconds delay, int round) {
    const std::string file = dir.file("k" + std::to_string(round) + ".db");
    std::filesystem::copy_file(path, file);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      Progress p;
      p.stopAt = stopAt > 0 ? stopAt : -1;
      p.fd = fds[1];
      try {
        RunWithProgress(file, command, p);
      } catch (...) {
        _exit(3);
      }
      const char d = 'D';
      (void)!write(fds[1], &d, 1);
      for (;;) pause();
    }
    close(fds[1]);
    if (stopAt == -1) {
      std::this_thread::sleep_for(delay);
    } else {
      char c = 0;
      EXPECT_EQ(read(fds[0], &c, 1), 1);
    }
    kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child failed: " << status;
    close(fds[0]);
    // The next connection rolls a hot journal back before it reads.
    EXPECT_EQ(CommittedRows(file, "PRAGMA integrity_check"), "ok\n");
    const std::string found = CommittedContent(file);
    EXPECT_TRUE(found == before || found == after) << "round " << round << " at " << stopAt;
    return found == after ? "after" : "before";
  }

  // Kill points spread over the whole command, then some by time to reach
  // the commit itself; both end states must occur.
  void KillEverywhere(const Command& command) {
    std::vector<std::string> seen;
    int round = 0;
    for (const double f : {0.0, 0.02, 0.3, 0.6, 0.9, 0.99})
      seen.push_back(KillAt(command, std::max(1L, static_cast<long>(f * static_cast<double>(steps))),
                            {}, round++));
    for (const double f : {0.5, 0.8, 1.0, 1.3})
      seen.push_back(KillAt(command, -1,
                            std::chrono::microseconds(static_cast<long>(f * static_cast<double>(duration.count()))),
                            round++));
    seen.push_back(KillAt(command, 0, {}, round++));
    EXPECT_EQ(seen.front(), "before");
    EXPECT_EQ(seen.back(), "after");
  }
};

std::vector<int64_t> Ids(int from, int to) {
  std::vector<int64_t> ids;
  for (int i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

void Orders(db::Transaction& tr, int n, bool repeat) {
  for (int i = 0; i < n; ++i) {
    Order o;
    o.platilac = "Platilac " + std::to_string(repeat ? i % 10 : i) + std::string(200, '.');
    RegistersTest::AddOrderTo(tr, o);
  }
}

TEST_F(KillTest, CopyToPreparation) {
  const Command copy = [](db::Transaction& tr) { registers::CopyOrdersToPreparation(tr, Ids(1, 400)); };
  Prepare([&] { Orders(db->tr, 400, false); }, copy);
  KillEverywhere(copy);
}

TEST_F(KillTest, TemplateSave) {
  const Command save = [](db::Transaction& tr) {
    registers::SaveOrdersToTemplate(tr, 0, "Šablon", Ids(1, 400));
  };
  Prepare([&] { Orders(db->tr, 400, false); }, save);
  KillEverywhere(save);
}

TEST_F(KillTest, DuplicateRemoval) {
  const Command remove = [](db::Transaction& tr) { registers::RemoveDuplicateOrders(tr, Ids(1, 1000)); };
  Prepare([&] { Orders(db->tr, 1000, true); }, remove);
  KillEverywhere(remove);
}

}  // namespace
