// Whole bank files from a small database of real orders, compared byte for
// byte with committed golden files; XML files parsed; the atomic write.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <cstring>
#include <filesystem>

#include "Export.Nalozi.h"
#include "ExportFixture.h"
#include "os/Files.h"

using namespace ExportNalozi;
using namespace export_test;

namespace {

// Three CR LF-terminated lines with Serbian letters, used as the payer text of every live golden
// order.
const char* kPayer = "Žuta kuća d.o.o.\r\nBulevar 1\r\n18000 Niš\r\n";

// Three orders of one payer account (typed two ways) in RSD under 10,000.00,
// so that every format takes them; inserted out of id order, plus one deleted.
std::vector<Row> GoldenOrders() {
  // Inserted with ids 3, 1, 4, 2. Open drops id 4, which has obrisan = 1, and sorts by id, so
  // exports carry ids 1, 2, 3 in that order. Order 2 uses the plain payer account, the currency
  // "RSD " with a trailing blank, and kOtherAccount as recipient.
  return {
      {{"id", I(3)}, {"id_vrste", I(1)}, {"platilac", T(kPayer)},
       {"primalac", T("Elektro's \"Mreža\"\r\n\r\nBeograd\r\n")}, {"sif_pl", I(253)},
       {"opis", T("Struja za novembar")}, {"valuta", T("RSD")}, {"iznos", R(300.5)},
       {"mod_1", N()}, {"poz_1", T("")}, {"rn_pl", T(kPayerAccount)}, {"mod_2", I(5)},
       {"poz_2", T("12345")}, {"rn_pr", T(kRecipientAccount)}, {"mesto", T("Beograd")},
       {"datum", Day(2026, 1, 31)}, {"d_valute", N()}, {"hitno", N()}},
      {{"id", I(1)}, {"id_vrste", I(1)}, {"platilac", T(kPayer)},
       {"primalac", T("Đorđe Šuć\r\nNjegoševa 5\r\nNovi Sad\r\n")}, {"sif_pl", I(221)},
       {"opis", T("Račun & <ugovor>\r\nbr. 5\r\n")}, {"valuta", T("RSD")}, {"iznos", R(1234.56)},
       {"mod_1", N()}, {"poz_1", N()}, {"rn_pl", T(kPayerAccount)}, {"mod_2", I(97)},
       {"poz_2", T("38 2026-000123")}, {"rn_pr", T(kRecipientAccount)}, {"mesto", T("Niš")},
       {"datum", Day(2026, 3, 5)}, {"d_valute", Day(2026, 3, 6)}, {"hitno", I(1)}},
      {{"id", I(4)}, {"id_vrste", I(1)}, {"platilac", T("Obrisan\r\n")},
       {"primalac", T("Obrisan\r\n")}, {"opis", T("Obrisan")}, {"valuta", T("EUR")},
       {"iznos", R(1)}, {"obrisan", I(1)}},
      {{"id", I(2)}, {"id_vrste", I(1)}, {"platilac", T(kPayer)},
       {"primalac", T("Ana Petrović\r\nKralja Petra 12\r\n")}, {"sif_pl", I(289)},
       {"opis", T("Zakup\r\nza decembar\r\n")}, {"valuta", T("RSD ")}, {"iznos", R(1500)},
       {"mod_1", I(11)}, {"poz_1", T("123-45")}, {"rn_pl", T(kPayerAccountPlain)},
       {"mod_2", N()}, {"poz_2", T("Faktura 7")}, {"rn_pr", T(kOtherAccount)},
       {"mesto", T("Niš")}, {"datum", N()}, {"d_valute", N()}, {"hitno", I(0)}},
  };
}

// lines counts every CR LF-terminated line of the file. width, when not 0, is the length required
// of each of those lines.
struct GoldenCase {
  int format;
  const char* golden;
  size_t lines;
  size_t width;  // of every order line; 0 when the lines vary
};

class GoldenFile : public ::testing::TestWithParam<GoldenCase> {};

// After the byte-for-byte comparison, the output must not start with a UTF-8 BOM and must end in
// CR LF. It must split into exactly c.lines lines, with no stray CR or LF inside any of them, and
// no .tmp file may be left in the folder.
TEST_P(GoldenFile, MatchesByteForByte) {
  const GoldenCase& c = GetParam();
  Db db;
  db.InsertAll(GoldenOrders());
  db::Query& q = db.Open();
  const std::string out = db.dir().file("out.txt");
  ExportOrders(q, out, c.format, "");

  const std::string got = os::ReadFile(out);
  const std::string want = os::ReadFile(testing_support::TestDataDir() + "export/data/" + c.golden);
  EXPECT_EQ(got, want);
  ASSERT_GE(got.size(), 2u);
  EXPECT_NE(got.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(got.substr(got.size() - 2), "\r\n");

  // Every line ends with CR LF and there are no other line breaks.
  size_t count = 0, pos = 0;
  // Each piece must end at a CR LF; the ASSERT stops the loop on a trailing piece that has none.
  while (pos < got.size()) {
    const size_t end = got.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string line = got.substr(pos, end - pos);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    if (c.width) {
      EXPECT_EQ(line.size(), c.width) << "line " << count;
    }
    ++count;
    pos = end + 2;
  }
  EXPECT_EQ(count, c.lines);
  for (const auto& e : std::filesystem::directory_iterator(db.dir().path()))
    EXPECT_NE(e.path().extension(), ".tmp");
}

// The XML cases count a fixed number of lines per order plus two more: 32 × 3 + 2 = 98 for Office
// Banking and 25 × 3 + 2 = 77 for Raiffeisen.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, GoldenFile,
    ::testing::Values(GoldenCase{kErste, "erste.txt", 3, 181}, GoldenCase{kFx, "fx.txt", 4, 0},
                      GoldenCase{kHalcom, "halcom.txt", 3, 181},
                      GoldenCase{kHalcomMulti, "halcom_multi.txt", 5, 180},
                      GoldenCase{kHalcomNovi, "halcom_novi.txt", 3, 217},
                      GoldenCase{kOfficeBankingTxt, "office_banking.txt", 3, 217},
                      GoldenCase{kOfficeBankingXml, "office_banking.xml", 32 * 3 + 2, 0},
                      GoldenCase{kPostanska, "postanska.txt", 3, 0},
                      GoldenCase{kRaiffeisenXml, "raiffeisen.xml", 25 * 3 + 2, 0},
                      GoldenCase{kSocieteGenerale, "societe_generale.txt", 3, 818}));

// Each call reopens the export query and overwrites the same output file, so calls can follow one
// another on one Db.
std::string ExportToText(Db& db, int format, std::string_view reg) {
  const std::string out = db.dir().file("out");
  ExportOrders(db.Open(), out, format, reg);
  return os::ReadFile(out);
}

// Office Banking XML: purposes come in id order with diacritics transliterated (č to c) and line
// breaks turned into two blanks. The &, < and quotes in the texts must come back through the
// parser as plain text.
TEST(XmlFiles, ParseAndCarryOneBlockPerOrder) {
  Db db;
  db.InsertAll(GoldenOrders());
  {
    pugi::xml_document doc;
    const std::string text = ExportToText(db, kOfficeBankingXml, "");
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    const auto orders = doc.child("pmtorderrq").children("pmtorder");
    std::vector<std::string> purposes;
    for (const auto& o : orders) purposes.push_back(o.child_value("purpose"));
    EXPECT_EQ(purposes, (std::vector<std::string>{"Racun & <ugovor>  br. 5", "Zakup  za decembar",
                                                  "Struja za novembar"}));
    EXPECT_STREQ(doc.select_node("//pmtorder[3]/payeecompanyinfo/name").node().child_value(),
                 "Elektro's \"Mreza\"");
  }
  {
    pugi::xml_document doc;
    // Raiffeisen numbers the orders 1 to 3 in export order and repeats the registration number in
    // every Data block.
    const std::string text = ExportToText(db, kRaiffeisenXml, "0012345");
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    std::vector<std::string> numbers, regs;
    for (const auto& d : doc.child("Nalog").children("Data")) {
      numbers.push_back(d.child_value("RedniBrojNaloga"));
      regs.push_back(d.child_value("MaticniBrojNalogodavca"));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(regs, (std::vector<std::string>(3, "0012345")));
  }
}

TEST(SocieteGenerale, RegistrationNumberInPositions44To58) {
  Db db;
  db.Insert(ValidOrder());
  // substr(43, 15) covers 1-based positions 44–58. The number is zero-padded to 10 digits and
  // followed by five blanks, so an empty number gives ten zeros.
  EXPECT_EQ(ExportToText(db, kSocieteGenerale, "").substr(43, 15), "0000000000     ");
  EXPECT_EQ(ExportToText(db, kSocieteGenerale, "123456").substr(43, 15), "0000123456     ");
}

// Format 10 is not a known format. It must raise a general error, not a validation one, and no
// file may be created.
TEST(ExportOrders, UnknownFormatIsAGeneralErrorAfterValidation) {
  Db db;
  db.Insert(ValidOrder());
  const std::string out = db.dir().file("out.txt");
  try {
    ExportOrders(db.Open(), out, 10, "");
    FAIL();
  } catch (const EExportValidation&) {
    FAIL() << "not a validation error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Nepodrzan format izvoza naloga.");
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  // The validation runs first, with the rules of that number.
  db.Insert(With(ValidOrder(), {{"valuta", T("EUR")}}));
  // An EUR order is enough to make format 10 fail validation, so validation runs before the format
  // is looked up.
  EXPECT_THROW(ExportOrders(db.Open(), out, 10, ""), EExportValidation);
}

TEST(ExportOrders, RefusedExportLeavesExistingFileAndCreatesNone) {
  Db db;
  db.Insert(ValidOrder());
  // The second order's recipient account differs only in its last control digit (79 becomes 78).
  db.Insert(With(ValidOrder(), {{"rn_pr", T("205-9876543-78")}}));
  const std::string existing = db.dir().file("old.txt");
  os::WriteFile(existing, "old content");
  // Every format, 0 to 9, must refuse the order without replacing an existing target or creating a
  // new one.
  for (int format = 0; format <= 9; ++format) {
    EXPECT_THROW(ExportOrders(db.Open(), existing, format, ""), EExportValidation);
    EXPECT_THROW(ExportOrders(db.Open(), db.dir().file("new.txt"), format, ""), EExportValidation);
  }
  EXPECT_EQ(os::ReadFile(existing), "old content");
  EXPECT_FALSE(std::filesystem::exists(db.dir().file("new.txt")));
  for (const auto& e : std::filesystem::directory_iterator(db.dir().path()))
    EXPECT_NE(e.path().extension(), ".tmp");
}

// ------------------------------------------------------------ atomic write

class AtomicWrite : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::vector<std::string> lines{"prvi", "drugi red", "treći"};

  void ExpectNoTemporaryFile(const std::string& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
  // The message must be "System error, (OS Code N):" followed by a newline and the strerror text
  // for N.
  void ExpectOsError(const std::function<void()>& f, int code) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const EOSError& e) {
      EXPECT_EQ(e.code(), code);
      EXPECT_EQ(std::string(e.what()),
                "System error, (OS Code " + std::to_string(code) + "):\n" + std::strerror(code));
    }
  }
};

// Each line gets its own CR LF, so an empty list yields an empty file with no line break.
TEST_F(AtomicWrite, ReplacesTargetWithLinesEachEndingInCrLf) {
  const std::string target = dir.file("izvoz.txt");
  os::WriteFile(target, "staro");
  SaveListAtomic(lines, target);
  EXPECT_EQ(os::ReadFile(target), "prvi\r\ndrugi red\r\ntreći\r\n");
  SaveListAtomic({}, target);
  EXPECT_EQ(os::ReadFile(target), "");
  ExpectNoTemporaryFile(dir.path());
}

// A relative name is resolved against the current folder, which is changed for the call and then
// set back.
TEST_F(AtomicWrite, RelativeNameIsTakenFromTheCurrentFolder) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  SaveListAtomic(lines, "rel.txt");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(os::ReadFile(dir.file("rel.txt")), "prvi\r\ndrugi red\r\ntreći\r\n");
}

TEST_F(AtomicWrite, MissingFolderFailsAndCreatesNothing) {
  // A missing parent folder gives ENOENT, and the folder is not created.
  ExpectOsError([&] { SaveListAtomic(lines, dir.file("nema/izvoz.txt")); }, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(dir.file("nema")));
}

TEST_F(AtomicWrite, FailedRenameKeepsTargetAndRemovesTemporaryFile) {
  // A target that is a folder with a file in it cannot be replaced, even by root.
  const std::string target = dir.file("izvoz.txt");
  // Renaming onto a non-empty folder fails with EISDIR; the folder's file must stay as it was.
  std::filesystem::create_directory(target);
  os::WriteFile(target + "/unutra", "x");
  ExpectOsError([&] { SaveListAtomic(lines, target); }, EISDIR);
  EXPECT_EQ(os::ReadFile(target + "/unutra"), "x");
  ExpectNoTemporaryFile(dir.path());
}

TEST_F(AtomicWrite, ReadOnlyTargetIsKept) {
  const std::string target = dir.file("izvoz.txt");
  os::WriteFile(target, "staro");
  // A read-only target file must be refused with EACCES and left unchanged.
  chmod(target.c_str(), 0444);
  ExpectOsError([&] { SaveListAtomic(lines, target); }, EACCES);
  EXPECT_EQ(os::ReadFile(target), "staro");
  ExpectNoTemporaryFile(dir.path());
}

// Limits written files to 4,096 bytes, while the 100 lines of 100 bytes plus CR LF need 10,200.
// SIGXFSZ is ignored so the process is not killed and the write fails with EFBIG instead. The
// limit and handler are restored before any EXPECT runs.
TEST_F(AtomicWrite, FailedWriteKeepsTargetAndRemovesTemporaryFile) {
  // A file-size limit makes the write itself fail, whoever runs the test.
  const std::string target = dir.file("izvoz.txt");
  os::WriteFile(target, "staro");
  const std::vector<std::string> big(100, std::string(100, 'x'));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  int code = 0;
  try {
    SaveListAtomic(big, target);
  } catch (const EOSError& e) {
    code = e.code();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(os::ReadFile(target), "staro");
  ExpectNoTemporaryFile(dir.path());
}

TEST_F(AtomicWrite, ReadOnlyFolderFailsBeforeAnythingIsWritten) {
  // A read-only folder does not stop root, so the test cannot show the refusal when run as root.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string folder = dir.file("ro");
  std::filesystem::create_directory(folder);
  os::WriteFile(folder + "/izvoz.txt", "staro");
  // With mode 0555 no temporary file can be created beside the target. Mode 0755 is restored so
  // the temporary folder can be removed.
  chmod(folder.c_str(), 0555);
  ExpectOsError([&] { SaveListAtomic(lines, folder + "/izvoz.txt"); }, EACCES);
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(os::ReadFile(folder + "/izvoz.txt"), "staro");
  ExpectNoTemporaryFile(folder);
}

TEST(EOSErrorText, CodeZeroHasTheGeneralText) {
  // For code 0 the text is a general one rather than the strerror output.
  EXPECT_STREQ(EOSError(0).what(), "System error, (OS Code 0):\nAn operating system call failed.");
}

}  // namespace
