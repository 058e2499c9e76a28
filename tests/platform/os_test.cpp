// Dates as day counts, local time, and the file helpers the data store and
// the options file stand on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "os/DateTime.h"
#include "os/Files.h"
#include "os/LatinScript.h"
#include "os/SerbianPlural.h"

using testing_support::TempDir;

namespace {

// Each Serbian Cyrillic letter maps to its Latin form. Љ, Њ and Џ each become two letters: Lj, Nj
// and Dž when alone or before a small letter, and LJ, NJ and DŽ before a capital, as in "ЏDF".
// Non-Serbian Cyrillic letters, Latin text and an incomplete UTF-8 sequence pass through
// unchanged.
TEST(LatinScript, SerbianCyrillicTurnsIntoLatinLetters) {
  const struct {
    const char* text;
    const char* latin;
  } cases[] = {
      {"СКуЛајт3 база података", "SKuLajt3 baza podataka"},  // the system's name of an SQLite file
      {"табела Ексела 2007", "tabela Eksela 2007"},
      {"0 бајтови", "0 bajtovi"},
      {"Ђорђе Ћирић, чаша, жаба, шешир", "Đorđe Ćirić, čaša, žaba, šešir"},
      {"абвгдђежзијклљмнњопрстћуфхцчџш", "abvgdđežzijklljmnnjoprstćufhcčdžš"},
      {"АБВГДЂЕЖЗИЈКЛМНОПРСТЋУФХЦЧШ", "ABVGDĐEŽZIJKLMNOPRSTĆUFHCČŠ"},
      {"Љубав, Њива, Џеп", "Ljubav, Njiva, Džep"},  // a capital before small letters
      {"ЉУБАВ, ЊИВА, ЏЕП", "LJUBAV, NJIVA, DŽEP"},   // inside a word in capitals
      {"Љ Њ Џ", "Lj Nj Dž"},
      {"ЏDF", "DŽDF"},
      {"48,83 KiB", "48,83 KiB"},                       // nothing to do
      {"Šifre plaćanja", "Šifre plaćanja"},             // Latin letters with marks stay
      {"Щука ёж", "Щuka ёž"},                           // not Serbian letters: left as they are
      {"Ð", "Ð"},                                 // a cut sequence passes through
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(os::LatinScript(c.text), c.latin) << c.text;
  // HasCyrillic accepts any Cyrillic letter, so ё counts even though LatinScript leaves it alone.
  // Latin letters with marks do not count, and neither does a lone lead byte.
  EXPECT_TRUE(os::HasCyrillic("Tip: фасцикла"));
  EXPECT_TRUE(os::HasCyrillic("ёж"));
  EXPECT_FALSE(os::HasCyrillic("Tip: fascikla, čćžšđ ČĆŽŠĐ"));
  EXPECT_FALSE(os::HasCyrillic("\xD0"));
}

// The form depends on the last two digits. A last digit of 1 takes the first form and 2–4 the
// second, but 11–14 take the third, as do 0 and 5–9. For example, 1022 ends in 22 and 2 gives
// "bajta", while 1012 ends in 12 and gives "bajtova". Negative numbers go by their magnitude.
// INT64_MAX ends in 07, INT64_MIN in 08 and INT64_MAX - 5 in 02.
TEST(SerbianPlural, TheLastTwoDigitsChooseTheForm) {
  const struct {
    int64_t n;
    const char* form;
  } cases[] = {
      {0, "bajtova"},   {1, "bajt"},      {2, "bajta"},     {3, "bajta"},     {4, "bajta"},
      {5, "bajtova"},   {9, "bajtova"},   {10, "bajtova"},  {11, "bajtova"},  {12, "bajtova"},
      {13, "bajtova"},  {14, "bajtova"},  {15, "bajtova"},  {19, "bajtova"},  {20, "bajtova"},
      {21, "bajt"},     {22, "bajta"},    {23, "bajta"},    {24, "bajta"},    {25, "bajtova"},
      {31, "bajt"},     {99, "bajtova"},  {100, "bajtova"}, {101, "bajt"},    {102, "bajta"},
      {104, "bajta"},   {111, "bajtova"}, {112, "bajtova"}, {114, "bajtova"}, {121, "bajt"},
      {1001, "bajt"},   {1011, "bajtova"}, {1012, "bajtova"}, {1022, "bajta"}, {1023, "bajta"},
      {-1, "bajt"},     {-2, "bajta"},    {-11, "bajtova"}, {-22, "bajta"},
      {INT64_MAX, "bajtova"},  // ...807
      {INT64_MIN, "bajtova"},  // ...808
      {INT64_MAX - 5, "bajta"},
  };
  for (const auto& c : cases) EXPECT_EQ(os::SerbianPlural(c.n, "bajt", "bajta", "bajtova"), c.form) << c.n;
}

// A value counts days from an epoch at 0, with the time of day as a fraction; 18:00 is 0.75.
// Before the epoch the fraction moves away from zero, so noon on day -1 gives -1.5, not -0.5. The
// edge years 1 and 9999 must round-trip too.
TEST(DateTime, DayCountsRoundTripAndTextForms) {
  const struct {
    dt::DateParts parts;
    double value;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2},
      {{1899, 12, 29, 12, 0, 0, 0}, -1.5},  // before the epoch the time adds in magnitude
      {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
      {{2026, 12, 15, 23, 59, 59, 0}, 46371 + 86399.0 / 86400},
      {{1, 1, 1, 0, 0, 0, 0}, -693593},
      {{9999, 12, 31, 0, 0, 0, 0}, 2958465},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_NEAR(dt::EncodeDateTime(c.parts), c.value, 1e-9);
    const dt::DateParts back = dt::Decode(c.value);
    EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
              std::tie(c.parts.year, c.parts.month, c.parts.day, c.parts.hour, c.parts.minute,
                       c.parts.second));
  }
  // A day past the end of its month throws std::invalid_argument instead of rolling over.
  EXPECT_THROW(dt::EncodeDate(2023, 2, 29), std::invalid_argument);
  // The stamp is the date digits, a dash and the time digits, with milliseconds dropped; 999 ms
  // does not round up to the next second.
  EXPECT_EQ(dt::FormatStamp(dt::EncodeDateTime({2026, 2, 3, 23, 4, 5, 999})), "20260203-230405");
  // A day past the month's end, an unpadded month or day, day 32, hour 25, trailing characters and
  // plain words are all refused.
  for (const char* bad : {"", "2024-02-30", "2024-1-5", "32.01.2024.", "2024-03-01 25:00",
                          "2024-03-01x", "01.03.2024.x", "sutra"})
    EXPECT_FALSE(dt::ParseDateText(bad).has_value()) << bad;
}

TEST(DateTime, LocalTimeFollowsTheTimeZone) {
  const char* old = getenv("TZ");
  const std::string saved = old ? old : "";
  // A POSIX rule: one hour ahead of UTC, two in summer, switching on the last Sundays of March and
  // October.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // Belgrade's rule, no zone files needed
  tzset();
  const int64_t summer = 1782864000;  // 2026-07-01 00:00:00 UTC
  const int64_t winter = 1767225600;  // 2026-01-01 00:00:00 UTC
  // Midnight UTC shows as 02:00 local in summer and 01:00 in winter; converting back must give the
  // same seconds.
  EXPECT_EQ(dt::FormatStamp(dt::FromUnixLocal(summer)), "20260701-020000");
  EXPECT_EQ(dt::FormatStamp(dt::FromUnixLocal(winter)), "20260101-010000");
  EXPECT_EQ(dt::ToUnixLocal(dt::FromUnixLocal(summer)), summer);
  EXPECT_EQ(dt::ToUnixLocal(dt::FromUnixLocal(winter)), winter);
  // TZ is restored and tzset runs again so that later tests see the original zone.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(Files, NamesExpandAndCompare) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // When the working directory is the root, here stays empty, so expected relative results start
  // with one slash, not two.
  const std::string here = std::string(cwd) == "/" ? "" : cwd;
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"/a/b/c.db", "/a/b/c.db"}, {"/a//b/./c.db", "/a/b/c.db"}, {"/a/b/../c.db", "/a/c.db"},
      {"/a/b/", "/a/b/"},         {"/../..", "/"},               {"x.db", here + "/x.db"},
      {"./k/../x.db", here + "/x.db"},
  };
  // Empty parts, '.' and '..' are resolved in the text, a trailing slash is kept and '..' above
  // the root stays at the root.
  for (const auto& c : cases) EXPECT_EQ(os::ExpandFileName(c.in), c.out) << c.in;
  // Both names are expanded before comparing, and case is ignored only for ASCII letters, so Š and
  // š differ.
  EXPECT_TRUE(os::SameFileNameIgnoringAsciiCase("/Data/BAZA.db", "/data/./x/../baza.DB"));
  EXPECT_FALSE(os::SameFileNameIgnoringAsciiCase("/data/Šifre.db", "/data/šifre.db"));  // ASCII only
  EXPECT_EQ(os::IncludeTrailingDelimiter("/a"), "/a/");
  EXPECT_EQ(os::IncludeTrailingDelimiter("/a/"), "/a/");
  EXPECT_EQ(os::ExtractFileName("/a/b/auto.db"), "auto.db");
  EXPECT_EQ(os::ExtractFileDir("/a/b/auto.db"), "/a/b");
}

TEST(Files, MoveReplacesInOneStepAndListingsMatchMasks) {
  TempDir dir;
  os::WriteFile(dir.file("novo"), "novo");
  os::WriteFile(dir.file("staro"), "staro");
  // 0 means success; the source is gone and the target holds its contents. A missing source
  // returns nonzero and leaves the target untouched.
  EXPECT_EQ(os::MoveFileReplace(dir.file("novo"), dir.file("staro")), 0);
  EXPECT_EQ(os::ReadFile(dir.file("staro")), "novo");
  EXPECT_FALSE(os::FileExists(dir.file("novo")));
  EXPECT_NE(os::MoveFileReplace(dir.file("nema"), dir.file("staro")), 0);
  EXPECT_EQ(os::ReadFile(dir.file("staro")), "novo");

  EXPECT_TRUE(os::ForceDirectories(dir.file("a/b/c")));
  EXPECT_TRUE(os::DirectoryExists(dir.file("a/b/c")));
  // Creating a directory fails when a component on the path is a regular file.
  EXPECT_FALSE(os::ForceDirectories(dir.file("staro/x")));  // a file is in the way
  for (const char* n : {"auto-1.db", "auto-2.DB", "AUTO-3.db", "rucna-4.db", ".auto-5.db"})
    os::WriteFile(dir.file(n), "");
  // The names are sorted, so the assertions do not depend on the order of the listing.
  auto names = [](std::vector<os::DirEntry> v) {
    std::vector<std::string> out;
    for (const auto& e : v) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The plain listing matches case exactly, and the ignoring-case one also takes AUTO-3.db and
  // auto-2.DB. .auto-5.db and rucna-4.db never fit the mask.
  EXPECT_EQ(names(os::ListDirectory(dir.path(), "auto-*.db")), std::vector<std::string>{"auto-1.db"});
  EXPECT_EQ(names(os::ListDirectoryIgnoringCase(dir.path(), "auto-*.db")),
            (std::vector<std::string>{"AUTO-3.db", "auto-1.db", "auto-2.DB"}));
  // Listing a missing directory gives an empty result rather than throwing.
  EXPECT_TRUE(os::ListDirectory(dir.file("nema"), "*").empty());
}

}  // namespace
