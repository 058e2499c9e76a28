/*
 * Moves the stored options to and from an ini snapshot, using a Program section for window and
 * default-selection values and an Opcije section for printing options. The defaults all come from
 * one default-constructed StoredOptions. The file also reads and writes the print margins of the
 * two layouts, and formats and parses the last-backup time as day.month.year hour:minute:second.
 * It maps the retention days to a choice position and back, and holds the list of paper-size
 * names.
 */
#include "Options.h"

#include <cstdio>

#include "os/DateTime.h"

namespace {
constexpr char kProgram[] = "Program";
constexpr char kOpcije[] = "Opcije";
}  // namespace

StoredOptions ReadStoredOptions(const ini::IniSnapshot& ini) {
  StoredOptions o;
  // A default-constructed StoredOptions supplies every missing key's value, so the read defaults
  // live only in StoredOptions.
  const StoredOptions d;
  o.ActivePage = ini.ReadInteger(kProgram, "ActivePage", d.ActivePage);
  o.IdFirmeDef = ini.ReadInteger(kProgram, "IdFirmeDef", d.IdFirmeDef);
  o.IdJediniceDef = ini.ReadInteger(kProgram, "IdJediniceDef", d.IdJediniceDef);
  o.idBankaPMDef = ini.ReadInteger(kProgram, "idBankaPMDef", d.idBankaPMDef);
  o.BrKopija = ini.ReadInteger(kProgram, "BrKopija", d.BrKopija);
  o.AutoFil = ini.ReadBool(kProgram, "AutoFil", d.AutoFil);
  o.BezDatuma = ini.ReadBool(kProgram, "BezDatuma", d.BezDatuma);
  o.id_vrste = ini.ReadInteger(kProgram, "id_vrste", d.id_vrste);
  o.id_statusa = ini.ReadInteger(kProgram, "id_statusa", d.id_statusa);
  o.id_onprintstatus = ini.ReadInteger(kProgram, "id_onprintstatus", d.id_onprintstatus);
  o.id_onexportstatus = ini.ReadInteger(kProgram, "id_onexportstatus", d.id_onexportstatus);
  // Width and Height are read even when WS is set, so the last normal size is still there.
  o.WS = ini.ReadBool(kProgram, "WS", d.WS);
  o.Height = ini.ReadInteger(kProgram, "Height", d.Height);
  o.Width = ini.ReadInteger(kProgram, "Width", d.Width);

  o.PrinterSiv = ini.ReadInteger(kOpcije, "PrinterSiv", d.PrinterSiv);
  o.PrinterSivTip = ini.ReadInteger(kOpcije, "PrinterSivTip", d.PrinterSivTip);
  o.valuta = ini.ReadString(kOpcije, "valuta", d.valuta);
  o.sifPlUplata = ini.ReadString(kOpcije, "sifPlUplata", d.sifPlUplata);
  o.sifPlPrenos = ini.ReadString(kOpcije, "sifPlPrenos", d.sifPlPrenos);
  o.PapirTip = ini.ReadInteger(kOpcije, "PapirTip", d.PapirTip);
  o.PapirVel = ini.ReadInteger(kOpcije, "PapirVel", d.PapirVel);
  o.PapirOrent = ini.ReadInteger(kOpcije, "PapirOrent", d.PapirOrent);
  o.PlatilacPrimalac = ini.ReadInteger(kOpcije, "PlatilacPrimalac", d.PlatilacPrimalac);
  o.BlankoNalog = ini.ReadBool(kOpcije, "BlankoNalog", d.BlankoNalog);
  o.BrKopijaNaloga = ini.ReadBool(kOpcije, "BrKopijaNaloga", d.BrKopijaNaloga);
  o.AutoKorekcijaRN = ini.ReadBool(kOpcije, "AutoKorekcijaRN", d.AutoKorekcijaRN);
  o.StampajIpsQr = ini.ReadBool(kOpcije, "StampajIpsQr", d.StampajIpsQr);
  o.VrstaPismaMatricniLatinica =
      ini.ReadBool(kOpcije, "VrstaPismaMatricniLatinica", d.VrstaPismaMatricniLatinica);
  o.VrstaPismaMatricniCirilica =
      ini.ReadBool(kOpcije, "VrstaPismaMatricniCirilica", d.VrstaPismaMatricniCirilica);
  return o;
}

void WriteStoredOptions(ini::IniSnapshot& ini, const StoredOptions& o, bool maximized) {
  ini.WriteInteger(kProgram, "ActivePage", o.ActivePage);
  ini.WriteInteger(kProgram, "IdFirmeDef", o.IdFirmeDef);
  ini.WriteInteger(kProgram, "IdJediniceDef", o.IdJediniceDef);
  ini.WriteInteger(kProgram, "idBankaPMDef", o.idBankaPMDef);
  ini.WriteInteger(kProgram, "BrKopija", o.BrKopija);
  ini.WriteBool(kProgram, "AutoFil", o.AutoFil);
  ini.WriteBool(kProgram, "BezDatuma", o.BezDatuma);
  ini.WriteInteger(kProgram, "id_vrste", o.id_vrste);
  ini.WriteInteger(kProgram, "id_statusa", o.id_statusa);
  ini.WriteInteger(kProgram, "id_onprintstatus", o.id_onprintstatus);
  ini.WriteInteger(kProgram, "id_onexportstatus", o.id_onexportstatus);
  // When maximized, only WS is written, so the stored size stays the last normal one, and o.Width
  // and o.Height are ignored.
  if (maximized) {
    ini.WriteBool(kProgram, "WS", true);
  } else {
    ini.WriteInteger(kProgram, "Width", o.Width);
    ini.WriteInteger(kProgram, "Height", o.Height);
    ini.WriteBool(kProgram, "WS", false);
  }
  ini.WriteInteger(kOpcije, "PrinterSiv", o.PrinterSiv);
  ini.WriteInteger(kOpcije, "PrinterSivTip", o.PrinterSivTip);
  ini.WriteString(kOpcije, "valuta", o.valuta);
  ini.WriteString(kOpcije, "sifPlUplata", o.sifPlUplata);
  ini.WriteString(kOpcije, "sifPlPrenos", o.sifPlPrenos);
  ini.WriteInteger(kOpcije, "PapirTip", o.PapirTip);
  ini.WriteInteger(kOpcije, "PapirVel", o.PapirVel);
  ini.WriteInteger(kOpcije, "PapirOrent", o.PapirOrent);
  ini.WriteInteger(kOpcije, "PlatilacPrimalac", o.PlatilacPrimalac);
  ini.WriteBool(kOpcije, "BlankoNalog", o.BlankoNalog);
  ini.WriteBool(kOpcije, "BrKopijaNaloga", o.BrKopijaNaloga);
  ini.WriteBool(kOpcije, "AutoKorekcijaRN", o.AutoKorekcijaRN);
  ini.WriteBool(kOpcije, "StampajIpsQr", o.StampajIpsQr);
  ini.WriteBool(kOpcije, "VrstaPismaMatricniLatinica", o.VrstaPismaMatricniLatinica);
  ini.WriteBool(kOpcije, "VrstaPismaMatricniCirilica", o.VrstaPismaMatricniCirilica);
}

LayoutMargins ReadLayoutMargins(const ini::IniSnapshot& ini, int layout) {
  LayoutMargins m;
  // Layout 0 uses the keys ending in 1, with defaults top 30, left 40 and no line. Any other
  // layout uses the keys ending in 2, with defaults top 20, left 0 and the line shown.
  if (layout == 0) {
    m.top = ini.ReadInteger(kOpcije, "MariginaTop1", 30);
    m.left = ini.ReadInteger(kOpcije, "MariginaLeft1", 40);
    m.line = ini.ReadBool(kOpcije, "PrikazLinije1", false);
  } else {
    m.top = ini.ReadInteger(kOpcije, "MariginaTop2", 20);
    m.left = ini.ReadInteger(kOpcije, "MariginaLeft2", 0);
    m.line = ini.ReadBool(kOpcije, "PrikazLinije2", true);
  }
  return m;
}

void WriteLayoutMargins(ini::IniSnapshot& ini, int layout, const LayoutMargins& m) {
  // Uses the same mapping as the read: any layout other than 0 writes the keys ending in 2.
  const std::string n = layout == 0 ? "1" : "2";
  ini.WriteInteger(kOpcije, "MariginaTop" + n, m.top);
  ini.WriteInteger(kOpcije, "MariginaLeft" + n, m.left);
  ini.WriteBool(kOpcije, "PrikazLinije" + n, m.line);
}

std::string FormatLastBackupTime(double time) {
  const dt::DateParts p = dt::Decode(time);
  // The fixed pattern gives 19 characters. The 40-byte buffer also leaves room for out-of-range
  // field values, and snprintf truncates anything longer.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                p.minute, p.second);
  return buf;
}

double ParseLastBackupTime(const std::string& text) {
  dt::DateParts p;
  int n = 0;
  // %n records how many characters were consumed, and comparing it with the text size rejects
  // trailing text. Field widths are maxima, so one-digit fields also parse.
  if (std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%n", &p.day, &p.month, &p.year, &p.hour,
                  &p.minute, &p.second, &n) != 6 ||
      static_cast<size_t>(n) != text.size())
    return 0;
  // Returns 0 for any text that fails to parse or holds an invalid date or time, so 0 stands for
  // no time.
  if (!dt::IsValidDate(p.year, p.month, p.day) || p.hour > 23 || p.minute > 59 || p.second > 59)
    return 0;
  return dt::EncodeDateTime(p);
}

// 7 maps to position 0, 90 to 2 and 0 to 3. Every other value, 30 included, maps to 1, so an
// unknown stored value shows the second choice.
int RetentionDaysToPosition(int days) {
  switch (days) {
    case 7: return 0;
    case 90: return 2;
    case 0: return 3;
    default: return 1;
  }
}

// The inverse of the mapping above: position 1 gives 30, which maps back to 1. An unknown position
// gives -1.
int RetentionPositionToDays(int position) {
  switch (position) {
    case 0: return 7;
    case 1: return 30;
    case 2: return 90;
    case 3: return 0;
    default: return -1;
  }
}

const std::vector<std::string>& PaperSizeNames() {
  // Built once, on the first call, and returned by reference to that one vector. Entry 0 is the
  // default choice.
  static const std::vector<std::string> names = {
      "- default - ",
      "Letter, 8 1/2 x 11\"",
      "Letter small, 8 1/2 x 11\"",
      "Tabloid, 11 x 17\"",
      "Ledger, 17 x 11\"",
      "Legal, 8 1/2 x 14\"'",
      "Statement, 5 1/2 x 8 1/2\"",
      "Executive, 7 1/4 x 10 1/2\"",
      "A3 297 x 420 mm",
      "A4 210 x 297 mm",
      "A4 small sheet, 210 x 297 mm",
      "A5 148 x 210 mm",
      "B4 250 x 354 mm",
      "B5 182 x 257 mm",
      "Folio, 8 1/2 x 13\"",
      "Quarto Sheet, 215 x 275 mm",
      "10 x 14\"",
      "11 x 17\"",
      "Note, 8 1/2 x 11\"",
      "9 Envelope, 3 7/8 x 8 7/8\"",
      "#10 Envelope, 4 1/8  x 9 1/2\"",
      "#11 Envelope, 4 1/2 x 10 3/8\"",
      "#12 Envelope, 4 3/4 x 11\"",
      "#14 Envelope, 5 x 11 1/2\"",
      "C Sheet, 17 x 22\"",
      "D Sheet, 22 x 34\"",
      "E Sheet, 34 x 44\"",
      "DL Envelope, 110 x 220 mm",
      "C5 Envelope, 162 x 229 mm",
      "C3 Envelope,  324 x 458 mm",
      "C4 Envelope,  229 x 324 mm",
      "C6 Envelope,  114 x 162 mm",
      "C65 Envelope, 114 x 229 mm",
      "B4 Envelope,  250 x 353 mm",
      "B5 Envelope,  176 x 250 mm",
      "B6 Envelope,  176 x 125 mm",
      "Italy Envelope, 110 x 230 mm",
      "Monarch Envelope, 3 7/8 x 7 1/2\"",
      "6 3/4 Envelope, 3 5/8 x 6 1/2\"",
      "US Std Fanfold, 14 7/8 x 11\"",
      "German Std Fanfold, 8 1/2 x 12\"",
      "German Legal Fanfold, 8 1/2 x 13\"",
      "B4 (ISO) 250 x 353 mm",
      "Japanese Postcard 100 x 148 mm",
      "9 x 11\"",
      "10 x 11\"",
      "15 x 11\"",
      "Envelope Invite 220 x 220 mm",
      "Letter Extra 9/275 x 12\"",
      "Legal Extra 9/275 x 15\"",
      "Tabloid Extra 11.69 x 18\"",
      "A4 Extra 9.27 x 12.69\"",
      "Letter Transverse 8/275 x 11\"",
      "A4 Transverse 210 x 297 mm",
      "Letter Extra Transverse 9/275 x 12\"",
      "SuperASuperAA4 227 x 356 mm",
      "SuperBSuperBA3 305 x 487 mm",
      "Letter Plus 8.5 x 12.69\"",
      "A4 Plus 210 x 330 mm",
      "A5 Transverse 148 x 210 mm",
      "B5 (JIS) Transverse 182 x 257 mm",
      "A3 Extra 322 x 445 mm",
      "A5 Extra 174 x 235 mm",
      "B5 (ISO) Extra 201 x 276 mm",
      "A2 420 x 594 mm",
      "A3 Transverse 297 x 420 mm",
      "A3 Extra Transverse 322 x 445 mm",
      "Double Japanese Postcard 200 x 148 mm",
      "A6 105x148 mm",
      "DMPAPER_JENV_KAKU2 240X132",
      "DMPAPER_JENV_KAKU3 216X277",
      "DMPAPER_JENV_CHOU3 120X235",
      "DMPAPER_JENV_CHOU4 90X205",
      "DMPAPER_LETTER_ROTATED 279.4x215.9",
      "DMPAPER_A3_ROTATED 420x297",
      "DMPAPER_A4_ROTATED 297X210",
      "DMPAPER_A5_ROTATED 210X148",
      "DMPAPER_B4_JIS_ROTATED 364X257",
      "DMPAPER_B5_JIS_ROTATED 257X182",
      "DMPAPER_JAPANESE_POSTCARD_ROTATED 148X100",
      "DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED 148X200",
      "DMPAPER_A6_ROTATED 148X105",
      "DMPAPER_JENV_KAKU2_ROTATED 332X240",
      "DMPAPER_JENV_KAKU3_ROTATED 277X216",
      "DMPAPER_JENV_CHOU3_ROTATED 235X120",
      "DMPAPER_JENV_CHOU4_ROTATED 205X90",
      "DMPAPER_B6_JIS 128X122",
      "DMPAPER_B6_JIS_ROTATED 182X128",
      "DMPAPER_12X11 304.8X279.4",
      "DMPAPER_JENV_YOU4 105X235",
      "DMPAPER_JENV_YOU4_ROTATED 235X105",
      "DMPAPER_P16K 146X215",
      "DMPAPER_P32K 97X151",
      "DMPAPER_P32KBIG 97X151",
      "DMPAPER_PENV_1 102X165",
      "DMPAPER_PENV_2 102X176",
      "DMPAPER_PENV_3 125X176",
      "DMPAPER_PENV_4 110X208",
      "DMPAPER_PENV_5 110X220",
      "DMPAPER_PENV_6 120X230",
      "DMPAPER_PENV_7 160X230",
      "DMPAPER_PENV_8 120X309",
      "DMPAPER_PENV_9 229X324",
      "DMPAPER_PENV_10 324X458",
      "DMPAPER_P16K_ROTATED 215X146",
      "DMPAPER_P32K_ROTATED 151X97",
      "DMPAPER_P32KBIG_ROTATED 151X97",
      "DMPAPER_PENV_1_ROTATED 165X102",
      "DMPAPER_PENV_2_ROTATED 176X102",
      "DMPAPER_PENV_3_ROTATED 176X125",
      "DMPAPER_PENV_4_ROTATED 208X110",
      "DMPAPER_PENV_5_ROTATED 220X110",
      "DMPAPER_PENV_6_ROTATED 230X120",
      "DMPAPER_PENV_7_ROTATED 230X160",
      "DMPAPER_PENV_8_ROTATED 309X120",
      "DMPAPER_PENV_9_ROTATED 324X229",
      "DMPAPER_PENV_10_ROTATED 458X324",
  };
  return names;
}
