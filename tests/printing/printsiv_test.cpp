// Dot-matrix jobs: whole jobs byte for byte, the letter table, the copy of
// the last job in the data folder and the raw send with the printer state
// restored.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DataStore.h"
#include "Money.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"
#include "os/Files.h"
#include "printSiv.h"

using db::Value;
using printing_test::Hex;
using printing_test::OrderDb;
using printing_test::RecordingBackend;
using printSiv::TLetterTables;
using printSiv::TNalogSivlek;

namespace {

const std::string kLatinSetup("\x1B\x40\x1B\x28\x74\x03\x00\x31\x0A\x00\x1B\x43\x00\x04\x1B\x6C\x01\x1B\x78\x31", 20);
const std::string kCyrillicSetup("\x1B\x40\x1B\x28\x74\x03\x00\x31\x06\x00\x1B\x43\x00\x04\x1B\x6C\x01\x1B\x78\x31", 20);

std::string Sp(size_t n) { return std::string(n, ' '); }

double Day(int y, int m, int d) { return dt::ToJulian(dt::EncodeDate(y, m, d)); }

// Lines of a job after its set-up sequence (each preceded by LF), without the
// final form feed.
std::vector<std::string> JobLines(const std::string& job, const std::string& setup) {
  // These checks do not stop the test, so a job with a wrong prefix or ending is still split into
  // lines and the caller's comparisons still run.
  EXPECT_EQ(job.substr(0, setup.size()), setup);
  EXPECT_EQ(job.back(), '\f');
  std::vector<std::string> lines;
  // The body drops the set-up bytes and the single trailing form feed, so every remaining byte
  // belongs to some line.
  const std::string body = job.substr(setup.size(), job.size() - setup.size() - 1);
  for (size_t i = 0; i < body.size(); ++i) {
    // Each line of a job starts with LF, so an LF opens a new entry and every other byte goes to
    // the current one; a job of 17 lines gives 17 entries.
    if (body[i] == '\n') lines.emplace_back();
    else lines.back() += body[i];
  }
  return lines;
}

// Each test starts from the same order row, filled in SetUp; tests change only the columns they
// need with order.Set before calling Job().
class PrintSivTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "." groups thousands and "," marks decimals, so an amount of 1234.5 is expected as
    // "1.234,50"; TearDown puts the separators back.
    SetNumberSeparators({".", ","});
    order.Set({
        {"id_vrste", Value::Integer(1)},
        {"platilac", Value::Text("Žarko Ćosić\r\nŠabačka 5\r\n11000 Beograd\r\n")},
        {"primalac", Value::Text("Čistoća d.o.o.\r\nBulevar 1\r\n21000 Novi Sad\r\n")},
        {"sif_pl", Value::Integer(221)},
        {"opis", Value::Text("Uplata po računu\r\nbr. 15/2026\r\nnovembar\r\n")},
        {"valuta", Value::Text("RSD")},
        {"iznos", Value::Real(1234.5)},
        {"mod_1", Value::Integer(0)},
        {"poz_1", Value::Text("")},
        {"rn_pl", Value::Text("160-0000000123456-12")},
        {"mod_2", Value::Integer(97)},
        {"poz_2", Value::Text("51-1234567")},
        {"rn_pr", Value::Text("123-0000000001234-76")},
        {"mesto", Value::Text("Beograd")},
        {"datum", Value::Real(Day(2026, 12, 15))},
        {"d_valute", Value::Real(Day(2026, 12, 16))},
        {"hitno", Value::Integer(1)},
    });
  }
  // Undoes every process-wide setting the tests touch: separators, program folder and
  // LOCALAPPDATA. Without this, later tests would see this test's paths.
  void TearDown() override {
    ResetNumberSeparators();
    os::SetProgramDir("");
    unsetenv("LOCALAPPDATA");
  }
  // An installed program: no database beside it, the data in the per-user
  // folder (made when `makeDataDir`).
  std::string Installed(bool makeDataDir = true) {
    // With the program folder set and LOCALAPPDATA pointing at a temporary home, the last-print
    // file resolves under that home rather than beside the program.
    os::SetProgramDir(programDir.path());
    setenv("LOCALAPPDATA", home.path().c_str(), 1);
    const std::string data = home.path() + "Bravon/DUVADIZ UDU/data/";
    if (makeDataDir) os::ForceDirectories(data);
    return data;
  }
  // Always targets printer "Matricni" at position 1. The job is filled from the row as it is at
  // the time of the call, so it picks up earlier order.Set changes.
  TNalogSivlek Job() {
    TNalogSivlek job;
    job.stampac = "Matricni";
    job.stampacIndex = 1;
    printSiv::FillNalogSivlek(job, order.Row());
    return job;
  }
  OrderDb order;
  testing_support::TempDir programDir, home;
};

TEST_F(PrintSivTest, LayoutAWholeJobLatin) {
  const std::string expected =
      kLatinSetup +
      "\n\xBD" "arko \x8Fosi\x86" +
      "\n\xE6" "aba\x9F" "ka 5" + Sp(32) + " 221   " + " RSD       " + " " + Sp(5) + "= 1.234,50" +
      "\n11000 Beograd" +
      "\n" +
      "\n" + Sp(50) + "160-0000000123456-12" +
      "\nUplata po ra\x9Funu" +
      "\nbr. 15/2026" +
      "\nnovembar" + Sp(35) + Sp(7) +
      "\n" +
      "\n" +
      "\n\xAC" "isto\x86" "a d.o.o." + Sp(36) + "123-0000000001234-76" +
      "\nBulevar 1" +
      "\n21000 Novi Sad" +
      "\n" + Sp(43) + "97" + Sp(8) + "51-1234567" +
      "\n" +
      "\n" +
      "\n" + Sp(16) + "   Beograd" + "," + "15.12.26." + Sp(6) + "16.12.26." + Sp(15) + "X" +
      "\f";
  // Comparing hex dumps makes a failure show exactly which bytes differ, including the non-ASCII
  // letter codes.
  EXPECT_EQ(Hex(printSiv::BuildMatrixLayoutA(Job(), TLetterTables{true, false})), Hex(expected));
}

// Line 2 of layout A and the last line, for the code, the amount and the
// urgent flag; columns counted as the form has them.
TEST_F(PrintSivTest, LayoutAAmountLineAndUrgentMark) {
  struct Case {
    Value code, amount, urgent;
    std::string line2, line17;
  };
  const std::string addr = "\xE6" "aba\x9F" "ka 5";
  const std::string place = Sp(16) + "   Beograd," + "15.12.26." + Sp(6) + "16.12.26." + Sp(15);
  // Worked columns: the address "Šabačka 5" maps to 9 bytes. With code 221, 9 + 32 + " 221    "
  // puts RSD at index 49. With code 0 the code is left out and RSD starts at index 47. A NULL code
  // still prints a blank code field. The amount is right-aligned in 16 columns: Sp(6) plus "=
  // 1.234,50" (10) is 16, and Sp(2) plus "= 1.234.567,89" (14) is 16. Zero, or 0.004 (which rounds
  // to zero), prints 16 blanks; a NULL amount prints nothing. Any non-zero urgent value, such as
  // 2, adds the X.
  const Case cases[] = {
      {Value::Integer(0), Value::Real(1234.5), Value::Integer(0),
       addr + Sp(34) + Sp(4) + "RSD     " + "= 1.234,50", place},
      {Value::Integer(221), Value::Real(0), Value::Integer(1),
       addr + Sp(32) + " 221    RSD       " + " " + Sp(15), place + "X"},
      {Value::Integer(0), Value::Null(), Value::Null(), addr + Sp(34) + Sp(4) + "RSD     ", place},
      {Value::Null(), Value::Real(0.004), Value::Integer(0),
       addr + Sp(32) + " " + Sp(6) + " RSD       " + " " + Sp(15), place},
      {Value::Integer(221), Value::Real(1234567.891), Value::Integer(2),
       addr + Sp(32) + " 221    RSD       " + " " + Sp(1) + "= 1.234.567,89", place + "X"},
  };
  for (const auto& c : cases) {
    order.Set({{"sif_pl", c.code}, {"iznos", c.amount}, {"hitno", c.urgent}});
    // Even with default letter tables the job starts with the Latin set-up, and layout A always
    // has 17 lines.
    const auto lines = JobLines(printSiv::BuildMatrixLayoutA(Job(), {}), kLatinSetup);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], c.line2) << Hex(lines[1]);
    EXPECT_EQ(lines[16], c.line17);
  }
  // The currency starts at the 50th character with a code, at the 48th without.
  order.Set({{"sif_pl", Value::Integer(221)}});
  // Index 49 is the 50th character, which matches the code case traced above.
  EXPECT_EQ(JobLines(printSiv::BuildMatrixLayoutA(Job(), {}), kLatinSetup)[1].find("RSD"), 49u);
}

TEST_F(PrintSivTest, LayoutAModelsWithoutPlace) {
  order.Set({{"mod_1", Value::Integer(97)}, {"poz_1", Value::Text("12345")},
             {"mod_2", Value::Integer(0)}, {"mesto", Value::Null()},
             {"datum", Value::Null()}, {"d_valute", Value::Null()}});
  const auto lines = JobLines(printSiv::BuildMatrixLayoutA(Job(), {}), kLatinSetup);
  EXPECT_EQ(lines[7], "novembar" + Sp(35) + "97" + Sp(8) + "12345");
  EXPECT_EQ(lines[13], Sp(43) + Sp(8) + "51-1234567");
  // The place is right-aligned in 10 columns ("Beograd" becomes "   Beograd"). With no place, the
  // separating comma also turns into a space, and each missing date leaves 9 blanks.
  EXPECT_EQ(lines[16], Sp(16) + Sp(10) + " " + Sp(9) + Sp(6) + Sp(9) + Sp(15) + "X");
}

// This order has kind 3, LF-only breaks and no trailing break. Layout B joins the second and third
// address lines with ", " onto one line, prints the value date alone at column 63, and puts the
// place and order date on the last line.
TEST_F(PrintSivTest, LayoutBWholeJobCyrillic) {
  order.Set({
      {"id_vrste", Value::Integer(3)},
      {"platilac", Value::Text("Ђорђе Ђукић\r\nЦара Душана 5\r\nНови Сад")},
      {"primalac", Value::Text("Јавно предузеће\nБулевар 1\n11000 Београд")},
      {"opis", Value::Text("Уплата\r\nза јун\r\nљ")},
      {"sif_pl", Value::Integer(0)},
      {"mod_1", Value::Integer(0)},
      {"poz_1", Value::Text("123")},
      {"mod_2", Value::Integer(97)},
      {"mesto", Value::Text("Шабац")},
  });
  const std::string expected =
      kCyrillicSetup +
      "\n" + Sp(50) + "160-0000000123456-12" +
      "\n" +
      "\n\x81\xD6\xE1\x80\xA8 \x81\xE7\xC6\xB7\x94" +
      "\n\x82\xA0\xE1\xA0 \xA7\xE7\xF5\xA0\xD4\xA0 5, \xD5\xD6\xEB\xB7 \xE4\xA0\xA6" + Sp(17) +
          " " + Sp(8) + " " + Sp(15) + "123" +
      "\n" +
      "\n" +
      "\n" + Sp(42) + "= 1.234,50" + " " + Sp(19) + "0" +
      "\n\xE8\xD8\xD0\xA0\xE5\xA0" +
      "\n\xF3\xA0 \x8E\xE7\xD4" +
      "\n\x90" + Sp(39) + " " + Sp(9) + "123-0000000001234-76" +
      "\n" +
      "\n" +
      "\n\x8F\xA0\xEB\xD4\xD6 \xD8\xE1\xA8\xA6\xE7\xF3\xA8\x94\xA8" + Sp(25) + " " + "97" + Sp(6) +
          " " + Sp(8) + "51-1234567" +
      "\n\xA3\xE7\xD0\xA8\xEB\xA0\xE1 1, 11000 \xA3\xA8\xD6\xAC\xE1\xA0\xA6" +
      "\n" +
      "\n" + Sp(63) + "16.12.26." +
      "\n" +
      "\n" +
      "\n" + Sp(55) + "\xF6\xA0\xA2\xA0\xA4" + "," + "15.12.26." +
      "\f";
  // Cyrillic letter tables give the Cyrillic set-up prefix, and Cyrillic text is written with the
  // table codes that TableCodes checks.
  EXPECT_EQ(Hex(printSiv::BuildMatrixLayoutB(Job(), TLetterTables{false, true})), Hex(expected));
}

// Unlike layout A, layout B prints code 0 as "0". It never writes an X, even though the fixture's
// urgent flag is 1.
TEST_F(PrintSivTest, LayoutBPrintsNoUrgentMarkAndCodeZero) {
  order.Set({{"sif_pl", Value::Integer(0)}, {"iznos", Value::Real(0)}, {"mesto", Value::Text("")},
             {"mod_1", Value::Null()}, {"datum", Value::Null()}});
  const std::string job = printSiv::BuildMatrixLayoutB(Job(), {});
  const auto lines = JobLines(job, kLatinSetup);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[6], Sp(52) + " " + Sp(19) + "0");
  EXPECT_EQ(lines[3].substr(40), " " + Sp(8) + " " + Sp(18));
  EXPECT_EQ(lines[18], Sp(60) + " " + Sp(9));
  EXPECT_EQ(job.find('X'), std::string::npos);
}

// Only the job's own commands are control bytes: ESC @, a form feed, a
// vertical tab, SOH, DEL, a tab, or a CR or LF inside a one-line column of
// the order print as spaces, one for one, so the columns stay; the stored
// texts' own line breaks still part their lines. Sent and saved as built.
TEST_F(PrintSivTest, ControlBytesOfTheTextsPrintAsSpaces) {
  order.Set({
      {"platilac", Value::Text("Žarko\x1B@ Ćosić\x0C\r\nŠabačka\x0B" "5\x01\r\n11000\tBeograd\x7F\r\n")},
      {"opis", Value::Text("Uplata\x0E po\x1B" "E računu\rbr. 15/2026\nnovembar\x1B\x0C\r\n")},
      {"primalac", Value::Text("Čistoća\x12 d.o.o.\r\nBulevar 1\r\n21000 Novi Sad\r\n")},
      {"rn_pl", Value::Text("160-\x0C" "0000000123456-12")},
      {"poz_2", Value::Text("51\t1234567\r\n")},
      {"mesto", Value::Text("Beo\r\ngrad")},
  });
  // Each control byte becomes one space, so the padding shrinks by the same count. "novembar"
  // followed by ESC and FF is padded with 33 spaces, not 35. A lone CR in the description still
  // breaks the line, and "Beo\r\ngrad" fills exactly the 10-column place field as " Beo  grad".
  const std::string expected =
      kLatinSetup +
      "\n\xBD" "arko @ \x8Fosi\x86 " +
      "\n\xE6" "aba\x9F" "ka 5 " + Sp(31) + " 221   " + " RSD       " + " " + Sp(5) + "= 1.234,50" +
      "\n11000 Beograd " +
      "\n" +
      "\n" + Sp(50) + "160- 0000000123456-12" +
      "\nUplata  po E ra\x9Funu" +
      "\nbr. 15/2026" +
      "\nnovembar  " + Sp(33) + Sp(7) +
      "\n" +
      "\n" +
      "\n\xAC" "isto\x86" "a  d.o.o." + Sp(35) + "123-0000000001234-76" +
      "\nBulevar 1" +
      "\n21000 Novi Sad" +
      "\n" + Sp(43) + "97" + Sp(8) + "51 1234567  " +
      "\n" +
      "\n" +
      "\n" + Sp(16) + " Beo  grad" + "," + "15.12.26." + Sp(6) + "16.12.26." + Sp(15) + "X" +
      "\f";
  const TNalogSivlek job = Job();
  EXPECT_EQ(Hex(printSiv::BuildMatrixLayoutA(job, {})), Hex(expected));

  // Layout B: the same texts; only its own line feeds and form feed.
  const std::string b = printSiv::BuildMatrixLayoutB(job, {});
  // Only the body after the set-up is scanned: exactly 19 LFs and one form feed may be control
  // bytes, none of them taken from the order's texts.
  const std::string bodyB = b.substr(kLatinSetup.size());
  std::string controls;
  for (const char c : bodyB)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7F') controls += c;
  EXPECT_EQ(controls, std::string(19, '\n') + "\f");
  const auto lines = JobLines(b, kLatinSetup);
  ASSERT_EQ(lines.size(), 19u);
  // The joined address shows the vertical tab and SOH turned into spaces, followed by ", " and the
  // third line.
  EXPECT_EQ(lines[3].substr(0, 40), "\xE6" "aba\x9F" "ka 5 , 11000 Beograd " + Sp(14));
  EXPECT_EQ(lines[18], Sp(51) + "Beo  grad," + "15.12.26.");

  // What reaches the printer and "rorizer.txt" is that job, byte for byte.
  const std::string lastPrint = Installed() + "rorizer.txt";
  auto log = printing_test::InstallRecordingPrinter({"Laser", "Matricni"});
  printSiv::PrintMatrixLayoutA(job, {});
  EXPECT_EQ(Hex(log->data), Hex(expected));
  // The saved copy is the job followed by CRLF, while the printer receives the job bytes
  // unchanged.
  EXPECT_EQ(os::ReadFile(lastPrint), expected + "\r\n");
  // The recording backend is global, so it is removed before the next test.
  printer::SetPrinterBackend(nullptr);
}

TEST(PrintSivLetters, TableCodes) {
  struct Case {
    std::string text, hex;
  };
  const Case cases[] = {
      {"ŠšČčĆćŽžĐđ", "E6 E7 AC 9F 8F 86 BD BE D1 D0"},
      {"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ",
       "A1 A3 EC AD A7 81 A9 EA F4 B8 8F C7 D1 91 D3 D5 93 D7 DD E2 E4 E6 95 E8 AB B6 82 FC 9B F6"},
      {"абвгдђежзијклљмнњопрстћуфхцчџш",
       "A0 A2 EB AC A6 80 A8 E9 F3 B7 8E C6 D0 90 D2 D4 92 D6 D8 E1 E3 E5 94 E7 AA B5 A4 FB 9A F5"},
      // Letters outside the table keep their UTF-8 bytes, everything else too.
      {"ö Ä ß ё € a|\t~", "C3 B6 20 C3 84 20 C3 9F 20 D1 91 20 E2 82 AC 20 61 7C 09 7E"},
      // A code written for one letter never joins the next one into another
      // letter: л then и stays D0 B7, not з (F3); đ then Ц stays D0 82.
      {"или", "B7 D0 B7"},
      {"đЦ", "D0 82"},
      {"", ""},
  };
  // Each case prints its text on failure, so the letter that mapped wrongly can be found.
  for (const auto& c : cases) EXPECT_EQ(Hex(printSiv::MapPrinterLetters(c.text)), c.hex) << c.text;
}

TEST(PrintSivLetters, SetupSequenceFollowsTheRadios) {
  EXPECT_EQ(printSiv::MatrixSetupSequence({true, false}), kLatinSetup);
  EXPECT_EQ(printSiv::MatrixSetupSequence({false, true}), kCyrillicSetup);
  // When neither table is chosen, the eight-byte table-selection part is left out and the rest of
  // the Latin prefix stays.
  EXPECT_EQ(Hex(printSiv::MatrixSetupSequence({false, false})), "1B 40 1B 43 00 04 1B 6C 01 1B 78 31");
}

// Every column is NULL: texts become empty, the date becomes 0 and urgent is false. Both layouts
// must still keep their full line counts.
TEST_F(PrintSivTest, AllColumnsNullBuildsBothLayouts) {
  OrderDb empty;
  TNalogSivlek job;
  ASSERT_NO_THROW(printSiv::FillNalogSivlek(job, empty.Row()));
  EXPECT_EQ(job.sif_pl, "");
  EXPECT_EQ(job.iznos, "");
  EXPECT_EQ(job.datum, 0);
  EXPECT_FALSE(job.hitno);
  const auto a = JobLines(printSiv::BuildMatrixLayoutA(job, {}), kLatinSetup);
  EXPECT_EQ(a.size(), 17u);
  // Blank fields keep their widths: 41 columns for the address, 6 for the code, 10 for the
  // currency and 15 for the amount, each after a one-space gap.
  EXPECT_EQ(a[1], Sp(41) + " " + Sp(6) + " " + Sp(10) + " " + Sp(15));
  EXPECT_EQ(JobLines(printSiv::BuildMatrixLayoutB(job, {}), kLatinSetup).size(), 19u);
}

TEST_F(PrintSivTest, PrintSavesTheJobThenSendsItRawAndRestoresThePrinter) {
  const std::string lastPrint = Installed() + "rorizer.txt";
  // The last-print path sits in the per-user data folder made by Installed().
  EXPECT_EQ(DataStore::GetLastPrintPath(), lastPrint);
  auto log = printing_test::InstallRecordingPrinter({"Laser", "Matricni", "Treci"});
  printer::TPrinter& p = printer::Printer();
  // The user's selection is position 2. Printing must switch to the job's position 1 and then
  // return to 2.
  p.SetPrinterIndex(2);

  const TNalogSivlek job = Job();
  printSiv::PrintMatrixLayoutA(job, {});
  const std::string bytes = printSiv::BuildMatrixLayoutA(job, {});
  EXPECT_EQ(os::ReadFile(lastPrint), bytes + "\r\n");
  // Nothing is written beside the program (read-only when installed).
  EXPECT_FALSE(os::FileExists(programDir.file("rorizer.txt")));
  EXPECT_EQ(log->printer, "Matricni");
  EXPECT_TRUE(log->raw);
  EXPECT_EQ(log->data, bytes);
  // finished counts completed jobs on the backend; one print gives exactly 1.
  EXPECT_EQ(log->finished, 1);
  EXPECT_EQ(p.PrinterIndex(), 2);
  EXPECT_FALSE(p.RawMode());

  // A second print overwrites both the saved file and the backend data with layout B's bytes.
  printSiv::PrintMatrixLayoutB(job, {false, true});
  const std::string bytesB = printSiv::BuildMatrixLayoutB(job, {false, true});
  EXPECT_EQ(log->data, bytesB);
  EXPECT_EQ(os::ReadFile(lastPrint), bytesB + "\r\n");
  printer::SetPrinterBackend(nullptr);
}

// Each failure point runs on a freshly installed backend, where no printer is selected, which
// shows as -1.
TEST_F(PrintSivTest, PrinterFailuresLeaveNoRawModeAndThePreviousPrinter) {
  using FailAt = RecordingBackend::FailAt;
  const std::string lastPrint = Installed() + "rorizer.txt";
  for (const FailAt at : {FailAt::Start, FailAt::Write, FailAt::Finish}) {
    auto log = printing_test::InstallRecordingPrinter({"Laser", "Matricni"});
    log->failAt = at;
    printer::TPrinter& p = printer::Printer();
    EXPECT_EQ(p.PrinterIndex(), -1);
    EXPECT_THROW(printSiv::PrintMatrixLayoutA(Job(), {}), printer::EPrinter);
    EXPECT_EQ(p.PrinterIndex(), -1);
    EXPECT_FALSE(p.RawMode());
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(log->finished, 0);
    // Failing at Start leaves no open job to cancel. Failing at Write or Finish cancels the job
    // exactly once and never counts it as finished.
    EXPECT_EQ(log->cancelled, at == FailAt::Start ? 0 : 1);
    // The job was saved before it was sent.
    EXPECT_TRUE(os::FileExists(lastPrint));
  }

  // A position outside the list: nothing is sent.
  auto log = printing_test::InstallRecordingPrinter({"Laser"});
  // With one printer, the job's position 1 is out of range. The print throws before opening
  // anything, and the selection 0 is kept.
  printer::Printer().SetPrinterIndex(0);
  EXPECT_THROW(printSiv::PrintMatrixLayoutA(Job(), {}), printer::EPrinter);
  EXPECT_EQ(printer::Printer().PrinterIndex(), 0);
  EXPECT_FALSE(printer::Printer().RawMode());
  EXPECT_EQ(log->printer, "");
  printer::SetPrinterBackend(nullptr);
}

TEST_F(PrintSivTest, UnwritableFileStopsTheJobBeforeSending) {
  // Saving comes before sending, so a failed save throws and the printer backend receives nothing.
  Installed(false);  // the data folder is not there: the file cannot be written
  auto log = printing_test::InstallRecordingPrinter({"Laser", "Matricni"});
  EXPECT_ANY_THROW(printSiv::PrintMatrixLayoutA(Job(), {}));
  EXPECT_EQ(log->printer, "");
  EXPECT_EQ(log->data, "");
  printer::SetPrinterBackend(nullptr);
}

}  // namespace
