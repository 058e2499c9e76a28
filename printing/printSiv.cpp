/*
 * Builds and sends dot-matrix jobs for payment orders. PrintOrdersMatrix walks the query and
 * refills one TNalogSivlek per order and copy with FillNalogSivlek. It then chooses layout A or B,
 * which place the fields by byte widths after mapping letters to printer codes. Assemble wraps the
 * lines in the set-up sequence and a form feed. SaveAndSend writes the bytes to the last-print
 * file and then hands them to SendRawToPrinter, which restores the printer object's state on every
 * exit.
 */
#include "printSiv.h"

#include <array>
#include <cstdio>
#include <vector>

#include "DataStore.h"
#include "Display.h"
#include "ListQueries.h"
#include "Money.h"
#include "os/AsciiText.h"
#include "os/Files.h"
#include "printer/RawPrinter.h"

namespace printSiv {

namespace {

struct LetterCode {
  const char* letter;  // UTF-8
  unsigned char code;
};

// PC852 for the Latin letters, PC855 for the Cyrillic ones. Ž, ž and Ц are
// deliberately not the code pages' own bytes (A6, A7, A5): the printers in use
// expect BD, BE and 82.
constexpr std::array<LetterCode, 70> kLetters{{
    {"Š", 0xE6}, {"š", 0xE7}, {"Č", 0xAC}, {"č", 0x9F}, {"Ć", 0x8F}, {"ć", 0x86},
    {"Ž", 0xBD}, {"ž", 0xBE}, {"Đ", 0xD1}, {"đ", 0xD0},
    {"а", 0xA0}, {"А", 0xA1}, {"б", 0xA2}, {"Б", 0xA3}, {"ц", 0xA4}, {"Ц", 0x82},
    {"д", 0xA6}, {"Д", 0xA7}, {"е", 0xA8}, {"Е", 0xA9}, {"ф", 0xAA}, {"Ф", 0xAB},
    {"г", 0xAC}, {"Г", 0xAD}, {"х", 0xB5}, {"Х", 0xB6}, {"и", 0xB7}, {"И", 0xB8},
    {"к", 0xC6}, {"К", 0xC7}, {"л", 0xD0}, {"Л", 0xD1}, {"м", 0xD2}, {"М", 0xD3},
    {"н", 0xD4}, {"Н", 0xD5}, {"о", 0xD6}, {"О", 0xD7}, {"п", 0xD8}, {"П", 0xDD},
    {"р", 0xE1}, {"Р", 0xE2}, {"с", 0xE3}, {"С", 0xE4}, {"т", 0xE5}, {"Т", 0xE6},
    {"у", 0xE7}, {"У", 0xE8}, {"ж", 0xE9}, {"Ж", 0xEA}, {"в", 0xEB}, {"В", 0xEC},
    {"з", 0xF3}, {"З", 0xF4}, {"ш", 0xF5}, {"Ш", 0xF6}, {"ч", 0xFB}, {"Ч", 0xFC},
    {"ђ", 0x80}, {"Ђ", 0x81}, {"љ", 0x90}, {"Љ", 0x91}, {"њ", 0x92}, {"Њ", 0x93},
    {"ћ", 0x94}, {"Ћ", 0x95}, {"џ", 0x9A}, {"Џ", 0x9B}, {"ј", 0x8E}, {"Ј", 0x8F},
}};

// Every letter of the table is two bytes in UTF-8; index them by those bytes
// so one pass maps the text.
struct LetterIndex {
  // Indexed by lead byte times 256 plus the second byte; -1 marks a pair with no printer code.
  std::array<int, 65536> code{};
  LetterIndex() {
    code.fill(-1);
    for (const auto& l : kLetters) {
      const auto hi = static_cast<unsigned char>(l.letter[0]);
      const auto lo = static_cast<unsigned char>(l.letter[1]);
      const int key = hi << 8 | lo;
      if (code[key] < 0) code[key] = l.code;  // the first pair of a letter wins
    }
  }
};

const LetterIndex& Index() {
  // A function-local static, so it is built once, on the first mapping.
  static const LetterIndex index;
  return index;
}

// Pad and Right count bytes, which is why fields are mapped with M before padding: a mapped letter
// is one byte and one column. Neither function ever shortens a text.
std::string Pad(std::string s, size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}

std::string Right(const std::string& s, size_t w) {
  return s.size() < w ? std::string(w - s.size(), ' ') + s : s;
}

std::string Spaces(size_t n) { return std::string(n, ' '); }

// Blank when the amount is zero, since FillNalogSivlek leaves iznos empty then.
std::string AmountText(const TNalogSivlek& j) { return j.iznos.empty() ? "" : "= " + j.iznos; }

std::string ModelText(const std::string& model) { return model == "0" ? "" : model; }

std::string DateText(TDateTime d) {
  // A zero date prints as nothing. Any other date is two digits each of day, month and year modulo
  // 100, each followed by a dot: nine characters, matching the 9-wide fields of both layouts.
  if (d == 0) return "";
  const dt::DateParts p = dt::Decode(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d.", p.day, p.month, p.year % 100);
  return buf;
}

// A comma follows a place when there is one, otherwise a space, so the date keeps its column
// either way.
std::string PlaceMark(const TNalogSivlek& j) { return j.mesto.empty() ? " " : ","; }

std::string M(const std::string& s) { return MapPrinterLetters(s); }

std::string Assemble(const TLetterTables& tables, const std::vector<std::string>& lines) {
  std::string job = MatrixSetupSequence(tables);
  for (const auto& line : lines) {
    // Each line is preceded by a line feed, so the first line starts after the set-up sequence.
    // Lines "a" and "b" give set-up, LF, a, LF, b, FF.
    job += '\n';
    // Only the job's own sequences, line feeds and form feed command the
    // printer: a control byte pasted into a text prints as a space.
    job += ascii::ControlsToSpaces(line);
  }
  job += '\f';
  return job;
}

void SaveAndSend(const TNalogSivlek& job, const std::string& bytes) {
  // The file is written first; if writing throws, the job is never sent.
  os::WriteFile(DataStore::GetLastPrintPath(), bytes + "\r\n");
  SendRawToPrinter(job, bytes);
}

}  // namespace

void FillNalogSivlek(TNalogSivlek& job, const db::Query& q) {
  auto text = [&q](const char* column) { return q.FieldByName(column).AsString(); };
  std::vector<std::string> lines;
  // One vector is reused for all three texts; each call's three lines are copied out before the
  // next call.
  SetThreeLineText(lines, text("platilac"));
  job.platilac1 = lines[0];
  job.platilac2 = lines[1];
  job.platilac3 = lines[2];
  SetThreeLineText(lines, text("opis"));
  job.opis1 = lines[0];
  job.opis2 = lines[1];
  job.opis3 = lines[2];
  SetThreeLineText(lines, text("primalac"));
  job.primalac1 = lines[0];
  job.primalac2 = lines[1];
  job.primalac3 = lines[2];
  job.sif_pl = text("sif_pl");
  job.valuta = text("valuta");
  const Money amount = StoredAmount(q.FieldByName("iznos"));
  // A zero amount leaves iznos empty, so both layouts print no amount at all.
  job.iznos = amount == Money{} ? "" : FormatAmount(amount);
  job.rn_pl = text("rn_pl");
  job.mod_1 = text("mod_1");
  job.poz_1 = text("poz_1");
  job.rn_pr = text("rn_pr");
  job.mod_2 = text("mod_2");
  job.poz_2 = text("poz_2");
  job.mesto = text("mesto");
  job.datum = q.FieldByName("datum").AsDateTime();
  job.d_valute = q.FieldByName("d_valute").AsDateTime();
  job.hitno = q.FieldByName("hitno").AsInteger() != 0;
}

std::string MapPrinterLetters(std::string_view text) {
  // One pass over the text: a code written for one letter is never read again
  // as part of another letter (in place replacement pair by pair would turn
  // "ли" into "з", since л's code D0 and и's code B7 spell з in UTF-8).
  const auto& index = Index();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto hi = static_cast<unsigned char>(text[i]);
    // Only a lead byte (0xC0 and above) with a following byte is looked up; a lead byte at the
    // very end is copied as it stands.
    if (hi >= 0xC0 && i + 1 < text.size()) {
      const auto lo = static_cast<unsigned char>(text[i + 1]);
      const int code = index.code[hi << 8 | lo];
      if (code >= 0) {
        out += static_cast<char>(code);
        ++i;
        continue;
      }
    }
    // An unknown pair copies its lead byte here, and its continuation byte, being below 0xC0, is
    // copied on the next pass.
    out += text[i];
  }
  return out;
}

std::string MatrixSetupSequence(const TLetterTables& tables) {
  // Explicit lengths keep the embedded zero bytes, which a plain C-string constructor or append
  // would stop at. With both tables chosen, both selections are sent and the second is the last
  // one sent; with neither chosen, no table is selected.
  std::string s("\x1B\x40", 2);
  if (tables.latinica) s.append("\x1B\x28\x74\x03\x00\x31\x0A\x00", 8);
  if (tables.cirilica) s.append("\x1B\x28\x74\x03\x00\x31\x06\x00", 8);
  s.append("\x1B\x43\x00\x04", 4);
  s.append("\x1B\x6C\x01", 3);
  s.append("\x1B\x78\x31", 3);
  return s;
}

std::string BuildMatrixLayoutA(const TNalogSivlek& j, const TLetterTables& tables) {
  std::string line2;
  // A payment code other than "0" adds a code column and right-aligns the amount in 15 bytes: 41 +
  // 1 + 6 + 1 + 10 + 1 + 15 gives a 75-byte line.
  if (j.sif_pl != "0")
    line2 = Pad(M(j.platilac2), 41) + " " + Pad(j.sif_pl, 6) + " " + Pad(j.valuta, 10) + " " +
            Right(AmountText(j), 15);
  else
    line2 = Pad(M(j.platilac2), 43) + Spaces(4) + Pad(j.valuta, 8) + AmountText(j);
  // A model of "0" is 7 or 8 spaces, while a real model is padded to 10, so the reference after it
  // starts at a different column in each case.
  const std::string model1 = j.mod_1 == "0" ? Spaces(7) : Pad(j.mod_1, 10);
  const std::string model2 = j.mod_2 == "0" ? Spaces(8) : Pad(j.mod_2, 10);
  return Assemble(tables, {
      M(j.platilac1),
      line2,
      M(j.platilac3),
      "",
      Spaces(50) + j.rn_pl,
      M(j.opis1),
      M(j.opis2),
      Pad(M(j.opis3), 43) + model1 + j.poz_1,
      "",
      "",
      Pad(M(j.primalac1), 50) + j.rn_pr,
      M(j.primalac2),
      M(j.primalac3),
      Spaces(43) + model2 + j.poz_2,
      "",
      "",
      Spaces(16) + Right(M(j.mesto), 10) + PlaceMark(j) + Pad(DateText(j.datum), 9) + Spaces(6) +
          Right(DateText(j.d_valute), 9) + Spaces(15) + (j.hitno ? "X" : ""),
  });
}

std::string BuildMatrixLayoutB(const TNalogSivlek& j, const TLetterTables& tables) {
  return Assemble(tables, {
      Right(j.rn_pl, 70),
      "",
      M(j.platilac1),
      Pad(M(j.platilac2) + ", " + M(j.platilac3), 40) + " " + Pad(ModelText(j.mod_1), 8) + " " +
          Right(j.poz_1, 18),
      "",
      "",
      Right(AmountText(j), 52) + " " + Right(j.sif_pl, 20),
      M(j.opis1),
      M(j.opis2),
      Pad(M(j.opis3), 40) + " " + Right(j.rn_pr, 29),
      "",
      "",
      Pad(M(j.primalac1), 40) + " " + Pad(ModelText(j.mod_2), 8) + " " + Right(j.poz_2, 18),
      M(j.primalac2) + ", " + M(j.primalac3),
      "",
      Right(DateText(j.d_valute), 72),
      "",
      "",
      Right(M(j.mesto), 60) + PlaceMark(j) + Pad(DateText(j.datum), 9),
  });
}

void PrintMatrixLayoutA(const TNalogSivlek& job, const TLetterTables& tables) {
  SaveAndSend(job, BuildMatrixLayoutA(job, tables));
}

void PrintMatrixLayoutB(const TNalogSivlek& job, const TLetterTables& tables) {
  SaveAndSend(job, BuildMatrixLayoutB(job, tables));
}

int PrintOrdersMatrix(db::Query& orders, int copies, int kindPosition, const std::string& printerName,
                      int32_t printerIndex, const TLetterTables& tables) {
  TNalogSivlek job;
  job.stampac = printerName;
  job.stampacIndex = printerIndex;
  int sent = 0;
  // Every copy refills the job from the same row. With copies below 1 no job is built, and the
  // count stays 0 for that order. The printer name and index are set once above, since
  // FillNalogSivlek leaves them alone.
  for (orders.First(); !orders.Eof(); orders.Next())
    for (int copy = 1; copy <= copies; ++copy) {
      FillNalogSivlek(job, orders);
      if (kindPosition == 2) PrintMatrixLayoutB(job, tables);
      else PrintMatrixLayoutA(job, tables);
      ++sent;
    }
  return sent;
}

void SendRawToPrinter(const TNalogSivlek& job, const std::string& bytes) {
  printer::TPrinter& p = printer::Printer();
  const int previous = p.PrinterIndex();
  // Whatever fails below, no document stays open, raw mode is off and the
  // previous printer is current again.
  struct Restore {
    printer::TPrinter& p;
    int previous;
    ~Restore() {
      p.Abort();
      p.SetRawMode(false);
      try {
        // If the old index is rejected with EPrinter, index -1 is set instead.
        p.SetPrinterIndex(previous);
      } catch (const printer::EPrinter&) {
        // The previous position is gone from a refreshed list: the default.
        p.SetPrinterIndex(-1);
      }
    }
  } restore{p, previous};
  p.SetPrinterIndex(job.stampacIndex);
  p.SetRawMode(true);
  p.BeginDoc("DUVADIZ UDU");
  p.Write(bytes);
  p.EndDoc();
}

}  // namespace printSiv
