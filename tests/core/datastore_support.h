#pragma once
// Shared set-up of the data-store tests: the environment, program folder,
// clock and time zone they change, put back afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "DataStore.h"
#include "TestSupport.h"
#include "os/Clock.h"
#include "os/DateTime.h"
#include "os/Files.h"

namespace datastore_test {

// Sets or unsets environment variables for the life of the object.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
    tzset();
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
    tzset();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Works in another current folder for the life of the object.
class CwdGuard {
 public:
  explicit CwdGuard(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
  }
  ~CwdGuard() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
  }

 private:
  std::string old_;
};

// A program folder, a fixed clock and UTC local time; all undone at the end.
struct DataStoreTest : ::testing::Test {
  testing_support::TempDir dir;
  EnvGuard env;

  void SetUp() override {
    env.Set("TZ", std::string("UTC"));
    os::SetProgramDir(dir.file("program"));
    os::ForceDirectories(dir.file("program"));
  }
  void TearDown() override {
    os::SetProgramDir("");
    os::SetClock(nullptr);
  }
  static void SetNow(TDateTime now) {
    os::SetClock([now] { return now; });
  }
  // A database with the program's tables and a few orders.
  static void MakeDatabase(const std::string& path) {
    testing_support::CreateDatabase(path);
    testing_support::OpenDb db(path);
    db.exec("INSERT INTO nalozi (id_vrste, platilac, iznos) VALUES (1, 'Ana', 10.5), (2, 'Bojan', 3)");
    db.tr.Commit();
  }
  // Sets a file's last-write time to a local date and time.
  static void SetFileTime(const std::string& path, TDateTime when) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(dt::ToUnixLocal(when));
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
  // The message of what f throws as EDataStore, or "" when it does not throw.
  template <class F>
  static std::string MessageOf(F&& f) {
    try {
      f();
    } catch (const DataStore::EDataStore& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace datastore_test
