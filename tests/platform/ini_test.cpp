// The options file: value forms, defaults, and writes that go to the file at
// once without undoing one another.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "ini/IniFile.h"
#include "os/Files.h"

using testing_support::TempDir;

namespace {

// Only plain decimal integers are read, with an optional sign and surrounding spaces. Trailing
// letters, a fraction, hex, a bare sign, inner spaces, an empty value or a number past the int
// range all give the default 77; for example 2147483647 is read, while 99999999999 gives 77.
TEST(IniFile, IntegersInOtherFormsGiveTheDefault) {
  const struct {
    const char* stored;
    int expected;
  } cases[] = {
      {"12", 12},          {" 12 ", 12},   {"-3", -3},       {"+4", 4},
      {"0", 0},            {"2147483647", 2147483647},       {"12a", 77},
      {"abc", 77},         {"", 77},       {"1.5", 77},      {"0x10", 77},
      {"99999999999", 77}, {"-", 77},      {"1 2", 77},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case rewrites the whole file and opens a fresh IniFile, so no value from an earlier
    // case can reach the next read.
    os::WriteFile(dir.file("o.ini"), std::string("[Program]\nBrKopija=") + c.stored + "\n");
    EXPECT_EQ(ini::IniFile(dir.file("o.ini")).ReadInteger("Program", "BrKopija", 77), c.expected);
  }
  // A key missing from an existing section and a section missing from the file both give the
  // caller's default.
  EXPECT_EQ(ini::IniFile(dir.file("o.ini")).ReadInteger("Program", "Nema", 5), 5);
  EXPECT_EQ(ini::IniFile(dir.file("o.ini")).ReadInteger("Nema", "BrKopija", 6), 6);
}

// A value is true only when its first character is '1', so "10" is true while "01", "true" and
// "-1" are false. An empty value and a missing key both fall back to the default, which is why
// only those rows differ between the two columns.
TEST(IniFile, BooleansAreTrueWhenTheyStartWithOne) {
  const struct {
    const char* line;  // nullptr: no key at all
    bool whenDefaultFalse;
    bool whenDefaultTrue;
  } cases[] = {
      {"WS=1", true, true},     {"WS=0", false, false},   {"WS=10", true, true},
      {"WS=01", false, false},  {"WS=true", false, false}, {"WS=-1", false, false},
      {"WS=", false, true},     {nullptr, false, true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "missing");
    // With a null line only the section header and an empty line are written, so the section
    // exists but WS does not.
    os::WriteFile(dir.file("o.ini"), std::string("[Program]\n") + (c.line ? c.line : "") + "\n");
    const ini::IniFile f(dir.file("o.ini"));
    // Reading each case with both defaults separates what the file decides from what falls back to
    // the default.
    EXPECT_EQ(f.ReadBool("Program", "WS", false), c.whenDefaultFalse);
    EXPECT_EQ(f.ReadBool("Program", "WS", true), c.whenDefaultTrue);
  }
}

TEST(IniFile, WrittenFormsReadBackAndNamesIgnoreCase) {
  TempDir dir;
  const std::string path = dir.file("Opcije.ini");
  ini::IniFile f(path);
  // Constructing an IniFile creates no file, and a read from a missing file gives the default.
  EXPECT_FALSE(os::FileExists(path));  // nothing until the first write
  EXPECT_EQ(f.ReadString("Opcije", "valuta", "RSD"), "RSD");
  f.WriteBool("Program", "WS", true);
  f.WriteBool("Program", "AutoFil", false);
  f.WriteInteger("Program", "Height", -600);
  // The value itself holds '=', a space and non-ASCII letters; it reads back whole, so only the
  // first '=' on a line splits key from value.
  f.WriteString("Backup", "Directory", "/home/ana/Rezervne kopije=Šifre");
  EXPECT_TRUE(os::FileExists(path));

  // Booleans are stored as 1 and 0. Each expected line is searched with its leading newline, so a
  // key must start a line and cannot match inside a longer key.
  const std::string text = os::ReadFile(path);
  for (const char* line : {"[Program]\n", "\nWS=1\n", "\nAutoFil=0\n", "\nHeight=-600\n",
                           "\nDirectory=/home/ana/Rezervne kopije=Šifre\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;

  // Section and key names match in any letter case, while the value keeps its own case.
  const ini::IniFile g(path);
  EXPECT_TRUE(g.ReadBool("program", "ws", false));
  EXPECT_FALSE(g.ReadBool("PROGRAM", "AutoFil", true));
  EXPECT_EQ(g.ReadInteger("Program", "height", 0), -600);
  EXPECT_EQ(g.ReadString("backup", "DIRECTORY", ""), "/home/ana/Rezervne kopije=Šifre");
  EXPECT_TRUE(g.ValueExists("Backup", "Directory"));
  EXPECT_FALSE(g.ValueExists("Backup", "LastFile"));
}

// Each write goes to the file at once and merges with what is there. b's LastFile write does not
// drop a's MariginaTop1, and b's later write of the same key replaces a's 31 with 32. Reads
// through either object see the file's current contents.
TEST(IniFile, TwoObjectsOnOneFileKeepEachOthersWrites) {
  TempDir dir;
  ini::IniFile a(dir.file("Opcije.ini"));
  ini::IniFile b(dir.file("Opcije.ini"));
  a.WriteInteger("Opcije", "MariginaTop1", 31);
  b.WriteString("Backup", "LastFile", "/x/rucna.db");
  a.WriteInteger("Opcije", "MariginaLeft1", 41);
  b.WriteInteger("Opcije", "MariginaTop1", 32);
  EXPECT_EQ(a.ReadInteger("Opcije", "MariginaTop1", 0), 32);
  EXPECT_EQ(a.ReadString("Backup", "LastFile", ""), "/x/rucna.db");
  EXPECT_EQ(b.ReadInteger("Opcije", "MariginaLeft1", 0), 41);
}

// An unclosed section header, lines without '=', an empty key and non-text bytes must not make
// reads fail. ActivePage==x would give the value "=x", which is not an integer, so the default 4
// is expected.
TEST(IniFile, DamagedFileGivesDefaults) {
  TempDir dir;
  const std::string path = dir.file("Opcije.ini");
  // Broken lines first, then bytes that are no text at all.
  std::string junk = "[Program\nActivePage\n=\nActivePage==x\n[Opcije]\nBlankoNalog\n\xff\xfe";
  // Multiplying by the odd 37 and masking to a byte gives 200 different bytes spread over 0..255,
  // including control and high bytes.
  for (int i = 0; i < 200; ++i) junk += static_cast<char>((i * 37) & 0xff);
  os::WriteFile(path, junk);
  const ini::IniFile f(path);
  EXPECT_EQ(f.ReadInteger("Program", "ActivePage", 4), 4);
  EXPECT_TRUE(f.ReadBool("Opcije", "BlankoNalog", true));
  EXPECT_EQ(f.ReadString("Opcije", "valuta", "RSD"), "RSD");
  // Later writes still work and read back.
  ini::IniFile w(path);
  w.WriteInteger("Program", "ActivePage", 2);
  // f was opened before w wrote, yet it reads 2: reads take the file as it is at the time of the
  // call.
  EXPECT_EQ(f.ReadInteger("Program", "ActivePage", 4), 2);
}

TEST(IniFile, FailedWritesThrowAndLeaveNoFile) {
  TempDir dir;
  // The parent directory does not exist, so the write throws and must not create that directory.
  ini::IniFile f(dir.file("nema/Opcije.ini"));
  EXPECT_THROW(f.WriteInteger("Program", "Width", 840), std::runtime_error);
  EXPECT_FALSE(os::DirectoryExists(dir.file("nema")));
}

// A file that is there but cannot be read must not be replaced by a file
// holding only the one key being written.
TEST(IniFile, UnreadableFileIsNotOverwritten) {
  TempDir dir;
  const std::string path = dir.file("Opcije.ini");
  const std::string original = "[Program]\nActivePage=2\n[Opcije]\nvaluta=EUR\n";
  os::WriteFile(path, original);
  // Mode 0 makes the file unreadable. The directory is opened to everyone, so in the child the
  // failed read is the only thing that blocks the write.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  // Root reads every file, so the write runs in a child under another user.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Under root the child drops to uid 65534 so that permission bits apply. Exit 3 means the
    // switch failed, 1 means the write did not throw, and 0 means it refused as expected.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
    try {
      ini::IniFile(path).WriteInteger("Program", "Width", 900);
    } catch (const std::runtime_error&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not refuse";
  // Read permission comes back so that the parent can compare the contents with the original.
  chmod(path.c_str(), 0600);
  EXPECT_EQ(os::ReadFile(path), original);
}

// A snapshot reads the file once and writes it once: the options of a whole
// run cost one read at start and one replace at the end.
TEST(IniSnapshot, ReadsOnceAndWritesEverythingOnSave) {
  TempDir dir;
  const std::string path = dir.file("Opcije.ini");
  os::WriteFile(path, "[Program]\nActivePage=2\n[Backup]\nLastFile=/x/a.db\n");
  // The snapshot reads the file here, once; the rewrite on the next line is never seen by it.
  ini::IniSnapshot s(path);
  os::WriteFile(path, "[Program]\nActivePage=3\n");  // later changes are not seen
  EXPECT_EQ(s.ReadInteger("Program", "ActivePage", 4), 2);
  s.WriteInteger("Program", "Width", 900);
  s.WriteBool("Opcije", "BlankoNalog", false);
  s.WriteString("Opcije", "valuta", "EUR");
  // Writes stay in the snapshot's memory until Save, yet reads from the snapshot already return
  // them.
  EXPECT_EQ(os::ReadFile(path), "[Program]\nActivePage=3\n");  // nothing written yet
  EXPECT_EQ(s.ReadInteger("Program", "Width", 0), 900);
  // Save writes the snapshot's whole contents over the file. The outside ActivePage=3 becomes 2
  // again, and Backup/LastFile, which the outside rewrite had dropped, comes back.
  s.Save();
  const ini::IniFile f(path);
  EXPECT_EQ(f.ReadInteger("Program", "ActivePage", 4), 2);
  EXPECT_EQ(f.ReadInteger("Program", "Width", 0), 900);
  EXPECT_FALSE(f.ReadBool("Opcije", "BlankoNalog", true));
  EXPECT_EQ(f.ReadString("Opcije", "valuta", ""), "EUR");
  EXPECT_EQ(f.ReadString("Backup", "LastFile", ""), "/x/a.db");
  // After Save, no file ending in .tmp is left in the directory.
  EXPECT_TRUE(os::ListDirectory(dir.path(), "*.tmp").empty());
}

}  // namespace
