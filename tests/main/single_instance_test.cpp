// The single-instance guard while the instance has taken its place but does
// not answer yet: a later start never runs beside it, and hands its
// arguments over once it answers.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "gui/SingleInstance.h"
#include "os/FileLock.h"

using testing_support::TempDir;

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  TempDir runtime;
  ui::SingleInstance probe{"Rorizer"};
  // The instance that took its place and has not listened yet.
  os::FileLock holder;

  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ASSERT_EQ(holder.Open((probe.ServerName() + ".lock").toStdString()), 0);
    ASSERT_EQ(holder.TryLock(), 0);
  }
};

TEST_F(SingleInstanceTest, AStartRefusedTheLockNeverRunsBesideItsHolder) {
  ui::SingleInstance later("Rorizer");
  later.HandOverWait = 300;
  QElapsedTimer waited;
  waited.start();
  EXPECT_FALSE(later.Start({"duvadiz-udu"}));
  EXPECT_GE(waited.elapsed(), 300);
  EXPECT_FALSE(QFileInfo::exists(probe.ServerName()));  // it never listened
  // Once the holder has gone, the next start is the instance.
  holder.Release();
  ui::SingleInstance next("Rorizer");
  EXPECT_TRUE(next.Start({}));
  EXPECT_TRUE(QFileInfo::exists(probe.ServerName()));
}

TEST_F(SingleInstanceTest, AStartHandsItsArgumentsToAHolderThatAnswersLate) {
  const std::string name = probe.ServerName().toStdString();
  std::string received;
  std::thread lateInstance([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, name.c_str(), sizeof a.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4) == 0) {
      const int c = accept(fd, nullptr, nullptr);
      char buf[4096];
      ssize_t n;
      while (c >= 0 && (n = read(c, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
      if (c >= 0) close(c);
    }
    close(fd);
  });
  ui::SingleInstance later("Rorizer");
  QElapsedTimer waited;
  waited.start();
  const bool running = later.Start({"duvadiz-udu", "--nesto"});
  lateInstance.join();
  EXPECT_FALSE(running);
  EXPECT_GE(waited.elapsed(), 500);
  EXPECT_LT(waited.elapsed(), later.HandOverWait);
  QDataStream in(QByteArray::fromStdString(received));
  qint32 count = 0;
  QStringList args;
  in >> count >> args;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(args, QStringList({"duvadiz-udu", "--nesto"}));
}

}  // namespace
