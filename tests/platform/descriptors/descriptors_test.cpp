// Every file, pipe and socket the program opens is closed on exec, so that a
// program it starts (the help document's viewer, a browser) holds none of
// them: not the database, its copies, the options, the lock or a workbook.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "DataStore.h"
#include "OpenWatch.h"
#include "TestSupport.h"
#include "db/Sql.h"
#include "ini/IniFile.h"
#include "os/FileLock.h"
#include "os/Files.h"
#include "os/SignalPipe.h"
#include "spreadsheet/Workbook.h"

using testing_support::OpenWatch;
using testing_support::TempDir;

namespace {

std::string Fixture(const std::string& name) {
  return testing_support::TestDataDir() + "platform/spreadsheet/data/" + name;
}

TEST(Descriptors, EveryOneThatIsOpenedIsClosedOnExec) {
  TempDir dir;
  const std::string db = dir.file("baza.db");
  testing_support::CreateDatabase(db);
  os::WriteFile(dir.file("a.txt"), "a");
  os::FileLock held;

  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"a whole file read", [&] { os::ReadFile(dir.file("a.txt")); }},
      {"a whole file written", [&] { os::WriteFile(dir.file("b.txt"), "b"); }},
      {"a file replaced in one step", [&] { os::WriteFileAtomic(dir.file("c.txt"), "c"); }},
      {"a folder made durable", [&] { os::SyncDirectory(dir.path()); }},
      {"a file moved over another",
       [&] {
         os::WriteFile(dir.file("d.txt"), "d");
         os::MoveFileReplace(dir.file("d.txt"), dir.file("c.txt"));
       }},
      {"a file moved to a new name",
       [&] {
         os::WriteFile(dir.file("e.txt"), "e");
         os::MoveFileNoReplace(dir.file("e.txt"), dir.file("f.txt"));
       }},
      {"the options read and written",
       [&] {
         ini::IniFile ini(dir.file("Opcije.ini"));
         ini.WriteString("Program", "ActivePage", "2");
         ini.ReadString("Program", "ActivePage", "");
       }},
      {"the instance lock",
       [&] {
         held.Open(dir.file("Rorizer.lock"));
         held.TryLock();
       }},
      {"the end signals' pipe", [] { os::SignalPipe pipe({SIGTERM}); }},
      {"an .xls workbook", [] { spreadsheet::Workbook::Open(Fixture("formats.xls")); }},
      {"an .xlsx workbook", [] { spreadsheet::Workbook::Open(Fixture("formats.xlsx")); }},
      {"the database checked", [&] { DataStore::ValidateDatabaseFile(db); }},
      {"the database copied", [&] { DataStore::BackupDatabase(db, dir.file("kopija.db")); }},
      {"the database opened and read",
       [&] {
         db::Connection c;
         c.DatabaseName = db;
         c.Open();
         db::Transaction tr(c);
         db::Query q(tr);
         q.SQL.Add("SELECT count(*) FROM nalozi");
         q.Open();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWatch watch;
    c.run();
    EXPECT_GT(watch.Opened(), 0);  // the watch saw the calls at all
    for (const std::string& call : watch.Inheritable()) ADD_FAILURE() << "inherited by a child: " << call;
  }
}

// The watch itself notices a descriptor left to a child, made by any of the
// calls it stands in for.
TEST(Descriptors, TheWatchSeesADescriptorLeftToAChild) {
  TempDir dir;
  OpenWatch watch;
  os::WriteFile(dir.file("x"), "x");
  const int fd = open(dir.file("x").c_str(), O_RDONLY);
  close(fd);
  FILE* f = std::fopen(dir.file("x").c_str(), "rb");
  std::fclose(f);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  const int d = dup(s);
  close(d);
  close(s);
  EXPECT_EQ(watch.Inheritable().size(), 4u);
}

}  // namespace
