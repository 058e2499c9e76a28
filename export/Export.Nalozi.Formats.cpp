// The line and record builders of the bank formats and their file writers.
#include "Export.Nalozi.h"
#include "Export.Nalozi.Internal.h"

namespace ExportNalozi {

using detail::AppendFit;
using detail::AppendZeros;
using detail::Column;

namespace {

// The amount as the decimal digits of CurrencyToCents, with no padding of its own; a NULL amount
// becomes a default Money first.
std::string Cents(const db::Query& ds) { return FormatAmountCents(GetFieldAmount(ds, "iznos")); }
// Bare digits from the account normalizer; an invalid account throws EExportValidation with the
// normalizer's message.
std::string Account(const db::Query& ds, std::string_view column) {
  return NormalizeExportAccount(GetFieldText(ds, column));
}
// Both dates fall back to today when the column is NULL and are checked for years 1 to 9999.
TDateTime IssueDate(const db::Query& ds) { return GetFieldDateOrToday(ds, "datum"); }
TDateTime ValueDate(const db::Query& ds) { return GetFieldDateOrToday(ds, "d_valute"); }

// Builds a one-character view of sep for FormatDayMonthYear: '/' without a four-digit year gives
// dd/mm/yy, '.' with one gives dd.mm.yyyy.
std::string DateSeparated(TDateTime date, char sep, bool fourDigitYear) {
  return detail::FormatDayMonthYear(date, std::string_view(&sep, 1), fourDigitYear);
}

}  // namespace

// ------------------------------------------------------- one line per order

namespace {
// ERSTE/HALCOM and HALCOM NOVI differ only in the recipient's address field
// and the closing mark.
std::string BuildHalcomFamilyLine(const db::Query& ds, bool withAddress, std::string_view mark) {
  // Empty when mod_2 is NULL or 0; the place field then gets a trailing space that AppendFit
  // trims, and the model field below becomes "00000".
  const std::string model2 = GetFieldIntText(ds, "mod_2");
  std::string line;
  line.reserve(217);
  line += Account(ds, "rn_pr");
  AppendFit(line, GetRecipientName(ds), 35);
  // Only the newer variant carries the 35-wide address, which shifts every later field by 35
  // places.
  if (withAddress) AppendFit(line, GetRecipientAddress(ds), 35);
  AppendFit(line, GetRecipientPlace(ds) + " " + model2, 35);
  AppendFit(line, GetPurposeText(ds), 35);
  // Zero-padded to five, e.g. model "97" gives "00097".
  AppendZeros(line, model2, 5);
  line += " ";
  AppendFit(line, GetFieldText(ds, "sif_pl"), 5);
  // Thirteen zero-padded cents; a longer number throws before the line is finished.
  AppendZeros(line, Cents(ds), 13);
  line += "  ";
  AppendFit(line, GetFieldText(ds, "poz_2"), 24);
  line += FormatDateDdMmYy(IssueDate(ds));
  // The two variants end in "01" or "010".
  line += mark;
  return line;
}
}  // namespace

std::string BuildErsteHalcomLine(const db::Query& ds) { return BuildHalcomFamilyLine(ds, false, "01"); }

std::string BuildHalcomNoviLine(const db::Query& ds) { return BuildHalcomFamilyLine(ds, true, "010"); }

std::string BuildOfficeBankingTxtLine(const db::Query& ds) {
  std::string line;
  line.reserve(217);
  line += Account(ds, "rn_pr");
  AppendFit(line, GetRecipientName(ds), 35);
  AppendFit(line, GetRecipientAddress(ds), 40);
  AppendFit(line, GetRecipientPlace(ds), 40);
  AppendFit(line, GetFieldText(ds, "sif_pl"), 3);
  AppendFit(line, GetPurposeText(ds), 35);
  AppendZeros(line, Cents(ds), 13);
  line += "  ";
  AppendFit(line, GetFieldText(ds, "poz_2"), 20);
  // The eight-character ddmmyyyy date fitted in nine, leaving one blank before the closing "31".
  AppendFit(line, FormatDateDdMmYyyy(IssueDate(ds)), 9);
  line += "31";
  return line;
}

std::string BuildSocieteGeneraleLine(const db::Query& ds, std::string_view registrationNumber) {
  // Digits only; an empty or digit-free number becomes "0". It is then zero-padded to ten and
  // fitted in fifteen, e.g. "12-345" gives "0000012345" followed by five spaces.
  std::string reg = KeepDigits(registrationNumber);
  if (reg.empty()) reg = "0";
  std::string line;
  line.reserve(818);
  // Forty-three zeros, from AppendZeros on an empty text.
  AppendZeros(line, "", 43);
  AppendFit(line, ZeroPadLeft(reg, 10), 15);
  AppendZeros(line, "", 32);
  AppendFit(line, GetFieldText(ds, "sif_pl"), 3);
  AppendFit(line, GetPurposeText(ds), 100);
  AppendFit(line, GetFieldText(ds, "valuta"), 19);
  // Only six places for the cents, so an amount above 999999 cents is refused, already during
  // validation since ValidateRow builds this line.
  AppendFit(line, Cents(ds), 6);
  line += DateSeparated(IssueDate(ds), '/', false);
  // A fixed all-zero second date follows the issue date.
  line += "00/00/00";
  line += Account(ds, "rn_pl");
  line += Account(ds, "rn_pr");
  // Twenty-four blanks.
  AppendFit(line, "", 24);
  AppendFit(line, GetFieldText(ds, "poz_2"), 20);
  AppendFit(line, GetPayerName(ds), 104);
  AppendFit(line, GetPayerAddress(ds), 128);
  AppendFit(line, GetRecipientName(ds), 104);
  AppendFit(line, GetRecipientAddress(ds), 128);
  AppendZeros(line, "", 35);
  line += "20000";
  return line;
}

std::string BuildPostanskaLine(const db::Query& ds) {
  std::string line;
  line.reserve(400);
  // Appends key=value; with no escaping, which is why validation refuses ';' in any text column
  // for this format.
  auto pair = [&line](std::string_view key, std::string_view value) {
    line += key;
    line += '=';
    line += value;
    line += ';';
  };
  // Name and address share one value joined by a comma; transliteration replaces only the ten
  // listed letters, other bytes pass unchanged and no width is enforced.
  pair("naziv_dug",
       TransliterateSerbian(GetPayerName(ds)) + "," + TransliterateSerbian(GetPayerAddress(ds)));
  pair("mesto_dug", TransliterateSerbian(GetPayerPlace(ds)));
  pair("svrha", TransliterateSerbian(GetPurposeText(ds)));
  pair("svrha1", "");
  pair("naziv_pot", TransliterateSerbian(GetRecipientName(ds)) + "," +
                        TransliterateSerbian(GetRecipientAddress(ds)));
  pair("mesto_pot", TransliterateSerbian(GetRecipientPlace(ds)));
  pair("ziro_dug", FormatAccountDashed(GetFieldText(ds, "rn_pl")));
  pair("ziro_pot", FormatAccountDashed(GetFieldText(ds, "rn_pr")));
  pair("iznos", FormatAmountDot(GetFieldAmount(ds, "iznos")));
  pair("sifosnpl", GetFieldText(ds, "sif_pl"));
  pair("model_dug", GetFieldIntText(ds, "mod_1"));
  pair("poziv_dug", GetFieldText(ds, "poz_1"));
  pair("model_pot", GetFieldIntText(ds, "mod_2"));
  pair("poziv_pot", GetFieldText(ds, "poz_2"));
  // Value date as dd.mm.yyyy, today when d_valute is NULL.
  pair("datval", DateSeparated(ValueDate(ds), '.', true));
  const db::Field urgent = Column(ds, "hitno");
  // NULL and 0 both give "0"; any other integer gives "1".
  pair("hitan", !urgent.IsNull() && urgent.AsInteger() != 0 ? "1" : "0");
  return line;
}

void WriteLinePerOrderFile(db::Query& ds, const std::string& fileName, int format,
                           std::string_view registrationNumber) {
  // All lines are built before SaveListAtomic is called, so a builder that throws writes nothing.
  std::vector<std::string> lines;
  lines.reserve(ds.RecordCount());
  for (ds.First(); !ds.Eof(); ds.Next()) {
    switch (format) {
      case kErste:
      // Both format codes share one builder.
      case kHalcom: lines.push_back(BuildErsteHalcomLine(ds)); break;
      case kHalcomNovi: lines.push_back(BuildHalcomNoviLine(ds)); break;
      case kOfficeBankingTxt: lines.push_back(BuildOfficeBankingTxtLine(ds)); break;
      case kPostanska: lines.push_back(BuildPostanskaLine(ds)); break;
      case kSocieteGenerale:
        lines.push_back(BuildSocieteGeneraleLine(ds, registrationNumber));
        break;
      // Any other code adds no line, which would give an empty file; ExportOrders routes only the
      // six codes above here.
      default: break;
    }
  }
  SaveListAtomic(lines, fileName);
}

// ------------------------------------------------------------------------ FX

std::string BuildFxHeaderLine(db::Query& ds) {
  // SumAmountCents walks every row and restores the cursor, so the fields below still come from
  // the first row.
  const std::string total = SumAmountCents(ds);
  const int64_t count = CountRecords(ds);
  std::string line;
  line.reserve(163);
  line += Account(ds, "rn_pl");
  AppendFit(line, GetPayerName(ds), 35);
  AppendFit(line, "", 35);
  // The total of all rows as left-aligned digits padded with spaces to ten, e.g. 150000 cents
  // gives "150000" and four spaces; ValidateRow fits the running total the same way.
  AppendFit(line, total, 10);
  // Count in four places, so a list of 10000 or more orders is refused during validation.
  AppendFit(line, std::to_string(count), 4);
  AppendFit(line, GetFieldText(ds, "valuta"), 3);
  AppendFit(line, "", 56);
  line += "39";
  return line;
}

std::string BuildFxOrderLine(const db::Query& ds) {
  std::string line;
  line.reserve(172);
  line += Account(ds, "rn_pr");
  AppendFit(line, GetRecipientName(ds), 35);
  // Place is 39 wide here, purpose 38 and the cents only 8.
  AppendFit(line, GetRecipientPlace(ds), 39);
  AppendFit(line, GetFieldText(ds, "sif_pl"), 3);
  AppendFit(line, GetPurposeText(ds), 38);
  AppendFit(line, Cents(ds), 8);
  AppendFit(line, GetFieldText(ds, "poz_2"), 20);
  AppendFit(line, FormatDateDdMmYyyy(IssueDate(ds)), 9);
  line += "31";
  return line;
}

void WriteFxFile(db::Query& ds, const std::string& fileName) {
  std::vector<std::string> lines;
  lines.reserve(ds.RecordCount() + 1);
  // The header reads the current row, so the cursor must be on the first one; with no rows there
  // is no header and the file is empty.
  ds.First();
  if (!ds.Eof()) lines.push_back(BuildFxHeaderLine(ds));
  for (ds.First(); !ds.Eof(); ds.Next()) lines.push_back(BuildFxOrderLine(ds));
  SaveListAtomic(lines, fileName);
}

// -------------------------------------------------------------- HALCOM MULTI

TDateTime HalcomMultiValueDate(const db::Query& ds) {
  // The value date, falling back to the issue date when it is NULL, and to today when both are
  // NULL.
  if (!Column(ds, "d_valute").IsNull()) return GetFieldDateOrToday(ds, "d_valute");
  return GetFieldDateOrToday(ds, "datum");
}

std::string BuildHalcomMultiHeaderLine(const db::Query& ds, TDateTime valueDate) {
  std::string line;
  line.reserve(180);
  line += Account(ds, "rn_pl");
  AppendFit(line, GetPayerName(ds), 35);
  AppendFit(line, GetPayerPlace(ds), 10);
  line += FormatDateDdMmYy(valueDate);
  // Ninety-eight blanks, then the fixed marker and the record type "0".
  AppendFit(line, "", 98);
  line += "MULTI E-BANK";
  line += "0";
  return line;
}

std::string BuildHalcomMultiSummaryLine(const db::Query& ds, std::string_view totalCents,
                                        int64_t count) {
  std::string line;
  line.reserve(180);
  line += Account(ds, "rn_pl");
  AppendFit(line, GetPayerName(ds), 35);
  AppendFit(line, GetPayerPlace(ds), 10);
  // The total of all rows zero-padded to fifteen and the count to five; this record type is "9".
  AppendZeros(line, totalCents, 15);
  AppendZeros(line, std::to_string(count), 5);
  AppendFit(line, "", 96);
  line += "9";
  return line;
}

std::string BuildHalcomMultiOrderLine(const db::Query& ds) {
  // Digits only, and at most the last three: "12345" gives "345", while "21" becomes "021" below.
  std::string code = KeepDigits(GetFieldText(ds, "sif_pl"));
  if (code.size() > 3) code = code.substr(code.size() - 3);
  std::string line;
  line.reserve(180);
  line += Account(ds, "rn_pr");
  // Name and address joined by ", " and trimmed; with an empty address the text ends in a bare
  // comma.
  AppendFit(line, TrimControl(GetRecipientName(ds) + ", " + GetRecipientAddress(ds)), 35);
  AppendFit(line, GetRecipientPlace(ds), 10);
  line += "0";
  // Two-digit payer model, or two blanks when it is empty or zero.
  line += ZeroPadOrBlank(GetFieldIntText(ds, "mod_1"), 2);
  AppendFit(line, GetFieldText(ds, "poz_1"), 22);
  AppendFit(line, GetPurposeText(ds), 36);
  // A fixed zero field and one blank before the three-digit code.
  line += "00000";
  line += " ";
  AppendZeros(line, code, 3);
  line += "  ";
  AppendZeros(line, Cents(ds), 13);
  line += ZeroPadOrBlank(GetFieldIntText(ds, "mod_2"), 2);
  AppendFit(line, GetFieldText(ds, "poz_2"), 22);
  // Each order line carries its own value date, while the header uses only the first row's.
  line += FormatDateDdMmYy(HalcomMultiValueDate(ds));
  line += "0";
  // Closing fields "0" and "1".
  line += "1";
  return line;
}

void WriteHalcomMultiFile(db::Query& ds, const std::string& fileName) {
  std::vector<std::string> lines;
  // An empty list saves an empty file, with neither header nor summary.
  ds.First();
  if (ds.Eof()) {
    SaveListAtomic(lines, fileName);
    return;
  }
  lines.reserve(ds.RecordCount() + 2);
  // Both summary values come from full passes before any order line is written; the First call
  // puts the cursor back on the row the header and summary read.
  const int64_t count = CountRecords(ds);
  const std::string total = SumAmountCents(ds);
  ds.First();
  lines.push_back(BuildHalcomMultiHeaderLine(ds, HalcomMultiValueDate(ds)));
  lines.push_back(BuildHalcomMultiSummaryLine(ds, total, count));
  for (ds.First(); !ds.Eof(); ds.Next()) lines.push_back(BuildHalcomMultiOrderLine(ds));
  SaveListAtomic(lines, fileName);
}

// ----------------------------------------------------------------------- XML

namespace {
// text is inserted as given; callers pass it through EscapeXmlText unless it holds only digits,
// dots, dashes or fixed values.
std::string Element(std::string_view indent, std::string_view tag, std::string_view text) {
  std::string s(indent);
  s += '<';
  s += tag;
  s += '>';
  s += text;
  s += "</";
  s += tag;
  s += '>';
  return s;
}
}  // namespace

void WriteOfficeBankingXml(db::Query& ds, const std::string& fileName) {
  // Indents of three, six and nine spaces for the three nesting levels.
  static constexpr std::string_view i3 = "   ", i6 = "      ", i9 = "         ";
  std::vector<std::string> lines;
  // Thirty-two lines per order plus the opening and closing root tags.
  lines.reserve(ds.RecordCount() * 32 + 2);
  lines.emplace_back("<pmtorderrq>");
  for (ds.First(); !ds.Eof(); ds.Next()) {
    lines.push_back(std::string(i3) + "<pmtorder>");
    lines.push_back(std::string(i6) + "<companyinfo>");
    lines.push_back(Element(i9, "name", EscapeXmlText(GetPayerName(ds))));
    // The payer's city element holds address and place joined by ", ".
    lines.push_back(
        Element(i9, "city", EscapeXmlText(GetPayerAddress(ds) + ", " + GetPayerPlace(ds))));
    lines.push_back(std::string(i6) + "</companyinfo>");
    lines.push_back(std::string(i6) + "<accountinfo>");
    // The account as dashed text cut 3-13-2; an invalid account throws.
    lines.push_back(Element(i9, "acctid", FormatAccountDashed(GetFieldText(ds, "rn_pl"))));
    lines.push_back(std::string(i9) + "<bankid />");
    lines.push_back(std::string(i9) + "<bankname />");
    lines.push_back(std::string(i6) + "</accountinfo>");
    lines.push_back(std::string(i6) + "<payeecompanyinfo>");
    lines.push_back(Element(i9, "name", EscapeXmlText(GetRecipientName(ds))));
    lines.push_back(Element(i9, "address", EscapeXmlText(GetRecipientAddress(ds))));
    lines.push_back(std::string(i9) + "<postalcode></postalcode>");
    lines.push_back(Element(i9, "city", EscapeXmlText(GetRecipientPlace(ds))));
    lines.push_back(std::string(i6) + "</payeecompanyinfo>");
    lines.push_back(std::string(i6) + "<payeeaccountinfo>");
    lines.push_back(Element(i9, "acctid", FormatAccountDashed(GetFieldText(ds, "rn_pr"))));
    lines.push_back(std::string(i9) + "<bankid />");
    lines.push_back(std::string(i9) + "<bankname />");
    lines.push_back(std::string(i6) + "</payeeaccountinfo>");
    lines.push_back(std::string(i6) + "<trnuid />");
    // The value date as an ISO date with a fixed 08:00:00 time.
    lines.push_back(Element(i6, "dtdue", FormatIsoDateTime(ValueDate(ds))));
    lines.push_back(Element(i6, "trnamt", FormatAmountDot(GetFieldAmount(ds, "iznos"))));
    lines.push_back(Element(i6, "purpose", EscapeXmlText(GetPurposeText(ds))));
    lines.push_back(Element(i6, "purposecode", EscapeXmlText(GetFieldText(ds, "sif_pl"))));
    lines.push_back(Element(i6, "curdef", EscapeXmlText(GetFieldText(ds, "valuta"))));
    lines.push_back(Element(i6, "refmodel", EscapeXmlText(GetFieldIntText(ds, "mod_1"))));
    lines.push_back(Element(i6, "refnumber", EscapeXmlText(GetFieldText(ds, "poz_1"))));
    lines.push_back(Element(i6, "payeerefmodel", EscapeXmlText(GetFieldIntText(ds, "mod_2"))));
    lines.push_back(Element(i6, "payeerefnumber", EscapeXmlText(GetFieldText(ds, "poz_2"))));
    lines.push_back(std::string(i3) + "</pmtorder>");
  }
  lines.emplace_back("</pmtorderrq>");
  SaveListAtomic(lines, fileName);
}

void WriteRaiffeisenXml(db::Query& ds, const std::string& fileName,
                        std::string_view registrationNumber) {
  static constexpr std::string_view t2 = "\t\t";
  // Reduced to digits; it may be empty, and then every order carries an empty element.
  const std::string reg = EscapeXmlText(KeepDigits(registrationNumber));
  std::vector<std::string> lines;
  // Twenty-five lines per order plus the root tags.
  lines.reserve(ds.RecordCount() * 25 + 2);
  lines.emplace_back("<Nalog>");
  // Orders are numbered from 1 in dataset order.
  int64_t number = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ++number;
    // The same date fills both the from and the to value date.
    const std::string valueDate = DateSeparated(ValueDate(ds), '.', true);
    lines.emplace_back("\t<Data>");
    lines.push_back(std::string(t2) + "<SifraProizvodaCORE>501</SifraProizvodaCORE>");
    lines.push_back(std::string(t2) + "<TransakcijaID/>");
    lines.push_back(std::string(t2) + "<PlacanjeID/>");
    lines.push_back(std::string(t2) + "<DatumPrijema/>");
    lines.push_back(Element(t2, "RedniBrojNaloga", std::to_string(number)));
    lines.push_back(Element(t2, "MaticniBrojNalogodavca", reg));
    lines.push_back(std::string(t2) + "<VasBrojNaloga></VasBrojNaloga>");
    lines.push_back(Element(t2, "SifraPlacanja", EscapeXmlText(GetFieldText(ds, "sif_pl"))));
    lines.push_back(Element(t2, "SvrhaDoznake", EscapeXmlText(GetPurposeText(ds))));
    // A fixed currency code; validation lets only RSD orders into this format.
    lines.push_back(std::string(t2) + "<SifraValute>941</SifraValute>");
    lines.push_back(Element(t2, "Iznos", FormatAmountDot(GetFieldAmount(ds, "iznos"))));
    lines.push_back(Element(t2, "DatumValute", valueDate));
    lines.push_back(Element(t2, "DatumValuteDo", valueDate));
    lines.push_back(Element(t2, "RacunNalogodavca", Account(ds, "rn_pl")));
    lines.push_back(Element(t2, "RacunKorisnika", Account(ds, "rn_pr")));
    lines.push_back(Element(t2, "ModelNalogodavca", EscapeXmlText(GetFieldIntText(ds, "mod_1"))));
    lines.push_back(
        Element(t2, "PozivNaBrojNalogodavca", EscapeXmlText(GetFieldText(ds, "poz_1"))));
    lines.push_back(Element(t2, "ModelKorisnika", EscapeXmlText(GetFieldIntText(ds, "mod_2"))));
    lines.push_back(Element(t2, "PozivNaBrojKorisnika", EscapeXmlText(GetFieldText(ds, "poz_2"))));
    lines.push_back(Element(t2, "NazivNalogodavca", EscapeXmlText(GetPayerName(ds))));
    lines.push_back(Element(t2, "MestoNalogodavca", EscapeXmlText(GetPayerAddress(ds))));
    lines.push_back(Element(t2, "NazivKorisnika", EscapeXmlText(GetRecipientName(ds))));
    lines.push_back(Element(t2, "MestoKorisnika", EscapeXmlText(GetRecipientPlace(ds))));
    lines.emplace_back("\t</Data>");
  }
  lines.emplace_back("</Nalog>");
  SaveListAtomic(lines, fileName);
}

}  // namespace ExportNalozi
