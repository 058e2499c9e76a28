// The 22 plain-text lines of an order of the third kind.
#include <gtest/gtest.h>

#include "Money.h"
#include "PrintingTestSupport.h"
#include "TextPrint.h"

namespace {

using db::Value;
using printing_test::OrderDb;

// Spells column padding in expected lines as counts of spaces.
std::string Sp(size_t n) { return std::string(n, ' '); }

struct TextLines : ::testing::Test {
  // Amounts are expected with "." grouping and "," decimals, such as "1.234,51"; TearDown restores
  // the separators.
  void SetUp() override { SetNumberSeparators({".", ","}); }
  void TearDown() override { ResetNumberSeparators(); }
};

TEST_F(TextLines, FullOrder) {
  OrderDb o;
  o.Set({{"platilac", Value::Text("Firma d.o.o.\r\nUlica 2\r\n21000 Novi Sad\r\n")},
         {"primalac", Value::Text("Primalac\r\nBulevar 1\r\n11000 Beograd\r\n")},
         {"opis", Value::Text("Svrha 1\r\nSvrha 2\r\nSvrha 3\r\n")},
         {"iznos", Value::Real(1234.505)},
         {"sif_pl", Value::Integer(289)},
         {"mod_1", Value::Integer(97)},
         {"poz_1", Value::Text("51-1234567")},
         {"rn_pl", Value::Text("160-123-45")},
         {"mod_2", Value::Integer(11)},
         {"poz_2", Value::Text("777")},
         {"rn_pr", Value::Text("123-1234-76")},
         {"mesto", Value::Text("Beograd")},
         {"datum", Value::Real(2461390.5)},
         {"d_valute", Value::Real(2461391.5)},
         {"hitno", Value::Integer(1)}});
  // OrderTextLines works from the database row directly, not from a filled print job.
  const auto lines = textprint::OrderTextLines(o.Row());
  ASSERT_EQ(lines.size(), 22u);
  // Right-aligned fields are written as end column minus width. The account ends at column 74, the
  // amount at column 62 (1234.505 shows as "1.234,51"), and the place and dates at column 78. Name
  // lines are padded to 38 columns, and the X sits at column 40.
  const std::vector<std::string> expected = {
      Sp(39) + "X",
      "",
      Sp(74 - 10) + "160-123-45",
      "",
      "Firma d.o.o." + Sp(26),
      "Ulica 2, 21000 Novi Sad" + Sp(15) + Sp(7) + "97" + Sp(20) + "51-1234567",
      "",
      "",
      Sp(62 - 8) + "1.234,51" + Sp(14) + "289",
      "Svrha 1" + Sp(31),
      "Svrha 2" + Sp(31),
      "Svrha 3" + Sp(31) + Sp(36 - 11) + "123-1234-76",
      "",
      "",
      "Primalac" + Sp(30) + Sp(7) + "11" + Sp(27) + "777",
      "Bulevar 1, 11000 Beograd" + Sp(14),
      "",
      Sp(78 - 11) + "17.12.2026.",
      "",
      Sp(78 - 20) + "Beograd, 16.12.2026.",
      "",
      "",
  };
  for (size_t i = 0; i < 22; ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // Every line, empty ones included, ends with CRLF.
  EXPECT_EQ(textprint::TextFileBytes({"a", "", "č"}), "a\r\n\r\nč\r\n");
}

TEST_F(TextLines, EdgeCases) {
  // Width is counted in characters, not bytes: Đ, đ and ć are multi-byte in UTF-8 but count as one
  // each.
  const std::string name50 = "Đorđe Petrović " + std::string(35, 'x');  // 50 characters
  const std::string name38(38, 'n');
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Value>> set;
    size_t line;
    std::string expected;
  } cases[] = {
      {"50 characters keep 39", {{"platilac", Value::Text(name50 + "\r\n\r\n\r\n")}}, 5,
       "Đorđe Petrović " + std::string(24, 'x')},
      {"38 characters stay", {{"platilac", Value::Text(name38 + "\r\n")}}, 5, name38},
      {"model 0", {{"mod_1", Value::Integer(0)}}, 6, ", " + Sp(36) + Sp(9) + Sp(30)},
      {"model NULL", {{"mod_1", Value::Null()}}, 6, ", " + Sp(36) + Sp(9) + Sp(30)},
      {"no hitno", {{"hitno", Value::Integer(0)}}, 1, ""},
      {"empty mesto", {{"mesto", Value::Text("")}, {"datum", Value::Real(2461390.5)}}, 20,
       Sp(67) + "16.12.2026."},
      {"no date, no place", {{"mesto", Value::Null()}}, 20, Sp(78)},
      {"zero amount", {{"iznos", Value::Real(0)}, {"sif_pl", Value::Null()}}, 9, Sp(58) + "0,00" + Sp(17)},
  };
  for (const auto& c : cases) {
    OrderDb o;
    o.Set(c.set);
    const auto lines = textprint::OrderTextLines(o.Row());
    // at() throws if an expected line number is beyond the 22 lines, rather than reading past the
    // end.
    EXPECT_EQ(lines.at(c.line - 1), c.expected) << c.what;
  }
}

// Control characters of the texts (CR, LF inside a one-line column, TAB,
// FF, ESC, SOH, DEL) print as spaces, one for one, so the fields keep their
// columns and "rorizer.txt" has exactly its 22 lines; the stored three-line
// texts still part at their own line breaks.
TEST_F(TextLines, ControlCharactersPrintAsSpaces) {
  OrderDb o;
  o.Set({{"platilac", Value::Text("Firma\x1B@\x0C\r\nUlica\t2\r\n21000 Novi\x01Sad\r\n")},
         {"primalac", Value::Text("Primalac\x7F\rBulevar\x0B 1\n11000 Beograd")},
         {"opis", Value::Text("Svrha\x0C" "1\r\n\r\nkraj\x1B")},
         {"iznos", Value::Real(1)},
         {"poz_1", Value::Text("51\r\n12")},
         {"rn_pr", Value::Text("123\x0C" "4")},
         {"mesto", Value::Text("Beo\ngrad\r")}});
  const auto lines = textprint::OrderTextLines(o.Row());
  ASSERT_EQ(lines.size(), 22u);
  const std::pair<size_t, std::string> expected[] = {
      {5, "Firma @ " + Sp(30)},
      {6, "Ulica 2, 21000 Novi Sad" + Sp(15) + Sp(9) + Sp(24) + "51  12"},
      {10, "Svrha 1" + Sp(31)},
      {11, Sp(38)},
      {12, "kraj " + Sp(33) + Sp(31) + "123 4"},
      {15, "Primalac " + Sp(29) + Sp(9) + Sp(30)},
      {16, "Bulevar  1, 11000 Beograd" + Sp(13)},
      {20, Sp(78 - 11) + "Beo grad , "},
  };
  for (const auto& [line, text] : expected) EXPECT_EQ(lines[line - 1], text) << "line " << line;
  // Once every text control byte is a space, the file's only control bytes are the 22 CRLF line
  // ends.
  std::string controls;
  for (const char c : textprint::TextFileBytes(lines))
    if (static_cast<unsigned char>(c) < 32 || c == '\x7F') controls += c;
  std::string crlf22;
  for (int i = 0; i < 22; ++i) crlf22 += "\r\n";
  EXPECT_EQ(controls, crlf22);
}

}  // namespace
