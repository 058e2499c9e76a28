/*
 * Lays out one order as 22 lines of plain text, placing each field by padding it to a column width
 * counted in code points rather than bytes. Each line then has its control characters replaced by
 * spaces. TextFileBytes joins the lines with CR LF.
 */
#include "TextPrint.h"

#include "Display.h"
#include "ListQueries.h"
#include "os/AsciiText.h"

namespace textprint {

namespace {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "Šx" is 3 bytes but 2 code
// points.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The first n characters (code points) of s.
std::string FirstChars(const std::string& s, size_t n) {
  // The loop stops at the lead byte of character n + 1, so i is where that character starts. For
  // "abc" with n = 2, it stops at i = 2 and gives "ab".
  size_t i = 0;
  for (size_t seen = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return s.substr(0, i);
}

// Padded to 38 characters, then cut after the 39th.
std::string LeftField(const std::string& s) {
  // Widths 38 and 39 are returned unchanged, and 40 or more are cut to 39. The columns that follow
  // therefore start after 38 or 39 characters.
  const size_t n = CodePoints(s);
  if (n < 38) return s + std::string(38 - n, ' ');
  return n > 39 ? FirstChars(s, 39) : s;
}

std::string RightField(const std::string& s, size_t w) {
  const size_t n = CodePoints(s);
  // A text longer than w is kept whole, which pushes later columns of the line to the right.
  return n < w ? std::string(w - n, ' ') + s : s;
}

std::string ModelText(const db::Field& f) {
  const std::string s = f.AsString();
  // A model of "0" prints as blank.
  return s == "0" ? "" : s;
}

}  // namespace

std::vector<std::string> OrderTextLines(const db::Query& q) {
  auto text = [&q](const char* column) { return q.FieldByName(column).AsString(); };
  std::vector<std::string> payer, purpose, recipient;
  SetThreeLineText(payer, text("platilac"));
  SetThreeLineText(purpose, text("opis"));
  SetThreeLineText(recipient, text("primalac"));
  const std::string amount = FormatAmount(StoredAmount(q.FieldByName("iznos")));
  const std::string issued = FormatStoredDate(q.FieldByName("datum"));
  const std::string mesto = text("mesto");
  // A mesto value gives "mesto, date"; without one, only the issue date is printed.
  std::vector<std::string> lines{
      q.FieldByName("hitno").AsInteger() != 0 ? RightField("X", 40) : "",
      "",
      RightField(text("rn_pl"), 74),
      "",
      LeftField(payer[0]),
      LeftField(payer[1] + ", " + payer[2]) + RightField(ModelText(q.FieldByName("mod_1")), 9) +
          RightField(text("poz_1"), 30),
      "",
      "",
      RightField(amount, 62) + RightField(text("sif_pl"), 17),
      LeftField(purpose[0]),
      LeftField(purpose[1]),
      LeftField(purpose[2]) + RightField(text("rn_pr"), 36),
      "",
      "",
      LeftField(recipient[0]) + RightField(ModelText(q.FieldByName("mod_2")), 9) +
          RightField(text("poz_2"), 30),
      LeftField(recipient[1] + ", " + recipient[2]),
      "",
      RightField(FormatStoredDate(q.FieldByName("d_valute")), 78),
      "",
      RightField(mesto.empty() ? issued : mesto + ", " + issued, 78),
      "",
      "",
  };
  // A control character of a text would break the line or act on the
  // printer: a space in its place keeps the columns.
  for (std::string& line : lines) line = ascii::ControlsToSpaces(std::move(line));
  return lines;
}

std::string TextFileBytes(const std::vector<std::string>& lines) {
  std::string out;
  // Every line gets CR LF, the last one included; an empty list gives an empty string.
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace textprint
