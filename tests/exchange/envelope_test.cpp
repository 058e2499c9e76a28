// The .dat address list for the envelope program, bytes compared exactly.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "EnvelopeList.h"
#include "TestSupport.h"
#include "os/Files.h"

using namespace EnvelopeList;

TEST(EnvelopeList, PostalCodeAndPlaceFromTheThirdLine) {
  struct Case {
    const char* line;
    int32_t code;
    const char* place;
  } cases[] = {
      {"11000 Beograd", 11000, "Beograd"},
      {"Beograd", 0, "Beograd"},
      {"1100 Novi Sad", 0, "1100 Novi Sad"},
      {"00000 Test", 0, "00000 Test"},
      {"21000", 21000, ""},
      {"  21000   Novi Sad  ", 21000, "Novi Sad"},
      {"11000Beograd", 11000, "Beograd"},
      {"-1234 X", -1234, "X"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(GetLeadingPostalCode(c.line), c.code);
    EXPECT_EQ(StripPostalCode(c.line), c.place);
  }
}

TEST(EnvelopeList, LinesOfPartyTexts) {
  EXPECT_EQ(BuildEnvelopeLine("Firma\r\nBulevar 1\r\n11000 Beograd\r\n"),
            "Firma|Bulevar 1|11000|Beograd||0\r\n");
  EXPECT_EQ(BuildEnvelopeLine("  Dva razmaka\r\n adresa \r\nBeograd\r\n"),
            "  Dva razmaka| adresa ||Beograd||0\r\n");
  EXPECT_EQ(BuildEnvelopeLine("Jedan red"), "Jedan red|||||0\r\n");
  EXPECT_EQ(BuildEnvelopeLine(""), "|||||0\r\n");
}

// Control characters in a party text (a form feed, escape, vertical tab,
// tab, DEL, a lone CR or LF inside the stored text's lines) and a "|" in a
// name or place never split a record or shift its fields: each becomes a
// space, one for one. Line breaks of the stored text still part its lines.
TEST(EnvelopeList, ControlCharactersAndBarsStayInsideTheirFields) {
  struct Case {
    const char* party;
    const char* line;
  } cases[] = {
      {"Firma\x0C" "d.o.o.\r\nBulevar\x1B@1\r\n11000\tBeograd\x7F\r\n",
       "Firma d.o.o.|Bulevar @1|11000|Beograd||0\r\n"},
      {"\x01Ime\x0B\r\n\x0C\r\n\t21000 Novi\x1FSad\t", " Ime | |21000|Novi Sad||0\r\n"},
      {"Ime|s crtom\nA|B\n21000 Novi|Sad", "Ime s crtom|A B|21000|Novi Sad||0\r\n"},
      {"Samo\x0C" "FF", "Samo FF|||||0\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildEnvelopeLine(c.party), c.line) << c.party;

  // Whole file: one record per order whatever the texts hold.
  testing_support::TempDir dir;
  const std::string path = dir.file("baza.db");
  testing_support::CreateDatabase(path);
  testing_support::OpenDb db(path);
  db.exec("INSERT INTO nalozi (id, platilac) VALUES (1, 'Prvi\x0C\r\nA\x0B" "dresa\r\n11000 Beograd\r\n'),"
          " (2, 'Drugi|X\r\nUlica\x1B" "E 2\r\n21000\x7FNovi Sad')");
  db::Query upit(db.tr);
  const std::string file = dir.file("koverte.dat");
  ExportEnvelopeAddresses(upit, {2, 1}, true, file);
  EXPECT_EQ(os::ReadFile(file),
            "Drugi X|Ulica E 2|21000|Novi Sad||0\r\n"
            "Prvi |A dresa|11000|Beograd||0\r\n");
}

TEST(EnvelopeList, FileFollowsTheListOrderAndThePartyChosen) {
  testing_support::TempDir dir;
  const std::string path = dir.file("baza.db");
  testing_support::CreateDatabase(path);
  testing_support::OpenDb db(path);
  for (int i = 1; i <= 4; ++i)
    db.exec("INSERT INTO nalozi (id, platilac, primalac) VALUES (" + std::to_string(i) +
            ", 'Platilac " + std::to_string(i) + "\r\nAdresa\r\n11000 Beograd\r\n', 'Primalac " +
            std::to_string(i) + "\r\n\r\nNiš\r\n')");
  db::Query upit(db.tr);
  const std::string file = dir.file("koverte.dat");
  os::WriteFile(file, "staro");
  ExportEnvelopeAddresses(upit, {3, 1, 99, 2}, true, file);  // 99: no longer there
  EXPECT_EQ(os::ReadFile(file),
            "Platilac 3|Adresa|11000|Beograd||0\r\n"
            "Platilac 1|Adresa|11000|Beograd||0\r\n"
            "Platilac 2|Adresa|11000|Beograd||0\r\n");
  EXPECT_FALSE(upit.Active());

  EXPECT_EQ(BuildEnvelopeFile(upit, {4, 2}, false), "Primalac 4|||Niš||0\r\nPrimalac 2|||Niš||0\r\n");
  EXPECT_FALSE(upit.Active());

  // Nothing selected: no file at all.
  ExportEnvelopeAddresses(upit, {}, true, dir.file("nista.dat"));
  EXPECT_FALSE(os::FileExists(dir.file("nista.dat")));
}

// The list is written beside the old one and moved over it: a write that
// fails midway (here at the file size limit) keeps the previous list whole.
TEST(EnvelopeList, FailedWriteKeepsThePreviousFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("baza.db");
  testing_support::CreateDatabase(path);
  testing_support::OpenDb db(path);
  std::vector<int64_t> ids;
  for (int i = 1; i <= 200; ++i) {
    db.exec("INSERT INTO nalozi (id, platilac) VALUES (" + std::to_string(i) + ", '" +
            std::string(100, 'x') + "\r\nAdresa\r\n11000 Beograd\r\n')");
    ids.push_back(i);
  }
  db::Query upit(db.tr);
  const std::string file = dir.file("koverte.dat");
  os::WriteFile(file, "staro");

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(ExportEnvelopeAddresses(upit, ids, true, file), std::runtime_error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(os::ReadFile(file), "staro");
  EXPECT_TRUE(os::ListDirectory(dir.path(), "*.tmp").empty());
  EXPECT_FALSE(upit.Active());
}
