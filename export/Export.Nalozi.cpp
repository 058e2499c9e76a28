// Field access, text fitting, validation and the module's entry.
#include "Export.Nalozi.h"

#include "Export.Nalozi.Internal.h"

#include <cstdio>
#include <limits>

#include "BankAccount.h"
#include "os/Clock.h"
#include "os/AsciiText.h"

namespace ExportNalozi {

using detail::AppendFit;
using detail::AppendZeros;
using detail::Column;
using detail::FieldTextView;
using ascii::Trim;

namespace {


// Builds prefix followed by message, used to name the account or the row in a rethrown validation
// error.
std::string PrefixedMessage(std::string_view prefix, const std::string& msg) {
  std::string out(prefix);
  out += msg;
  return out;
}

// Returns to a bookmarked row whatever happens while the dataset is walked.
class RowKeeper {
 public:
  // The bookmark is taken at construction, before the walk moves the cursor.
  explicit RowKeeper(db::Query& ds) : ds_(ds), mark_(ds.GetBookmark()) {}
  ~RowKeeper() {
    // Runs also when the walk throws, so a validation error leaves the cursor where the caller had
    // it; it returns only while the bookmark does not exceed the record count.
    if (mark_ <= ds_.RecordCount()) ds_.GotoBookmark(mark_);
  }
  RowKeeper(const RowKeeper&) = delete;
  RowKeeper& operator=(const RowKeeper&) = delete;

 private:
  db::Query& ds_;
  db::Query::Bookmark mark_;
};

}  // namespace

// ---------------------------------------------------------------- field reads

std::string GetFieldText(const db::Query& ds, std::string_view column) {
  return Column(ds, column).AsString();
}

Money GetFieldAmount(const db::Query& ds, std::string_view column) {
  const db::Field f = Column(ds, column);
  // NULL becomes a default Money rather than an error; ValidateRow refuses a NULL amount
  // separately.
  if (f.IsNull()) return Money{};
  return Money::FromDouble(f.AsCurrency());
}

std::string GetFieldIntText(const db::Query& ds, std::string_view column) {
  const db::Field f = Column(ds, column);
  // NULL and 0 both give an empty text, so a zero model never prints as "0" here; callers turn the
  // empty text into zeros or blanks.
  if (f.IsNull()) return std::string();
  const int64_t v = f.AsInteger();
  return v == 0 ? std::string() : std::to_string(v);
}

TDateTime GetFieldDateOrToday(const db::Query& ds, std::string_view column) {
  const db::Field f = Column(ds, column);
  // NULL means today, with no range check.
  if (f.IsNull()) return os::Today();
  const TDateTime d = f.AsDateTime();
  // Four-digit years only: the date fields of the formats have fixed widths.
  static const TDateTime kFirst = dt::EncodeDate(1, 1, 1);
  static const TDateTime kPastLast = dt::EncodeDate(9999, 12, 31) + 1;
  // Written negated so a value that compares false against both bounds is refused too; the message
  // names the column and its text.
  if (!(d >= kFirst && d < kPastLast))
    throw db::SqlError("Polje \"" + f.Name() + "\": \"" + f.AsString() +
                       "\" nije ispravan datum.");
  // The time of day is dropped.
  return dt::DateOf(d);
}

namespace {
std::string LineOf(const db::Query& ds, std::string_view column, int line) {
  std::string scratch;
  // scratch lives only inside this call; GetTextLine copies the line out before it goes.
  return GetTextLine(FieldTextView(ds, column, scratch), line);
}
}  // namespace

std::string GetPayerName(const db::Query& ds) { return LineOf(ds, "platilac", 0); }
std::string GetPayerAddress(const db::Query& ds) { return LineOf(ds, "platilac", 1); }
std::string GetPayerPlace(const db::Query& ds) { return LineOf(ds, "platilac", 2); }
std::string GetRecipientName(const db::Query& ds) { return LineOf(ds, "primalac", 0); }
std::string GetRecipientAddress(const db::Query& ds) { return LineOf(ds, "primalac", 1); }
std::string GetRecipientPlace(const db::Query& ds) { return LineOf(ds, "primalac", 2); }
std::string GetPurposeText(const db::Query& ds) {
  std::string scratch;
  // Purpose lines are joined into one, each break becoming a space.
  return FlattenLines(FieldTextView(ds, "opis", scratch));
}

namespace detail {
namespace {
// Where `select *` over `nalozi` puts the column; only a guess, checked by
// the caller, so that a dataset of another shape still works by name.
int UsualPosition(std::string_view n) {
  // Dispatch on length, then on distinguishing characters, e.g. "mod_2": five letters, 'm', second
  // letter not 'e', fifth '2', gives 11.
  switch (n.size()) {
    case 2: return 0;                                   // id
    case 4: return 5;                                   // opis
    case 5:
      switch (n[0]) {
        case 'i': return 7;                             // iznos
        case 'm': return n[1] == 'e' ? 14 : n[4] == '1' ? 8 : 11;  // mesto, mod_1, mod_2
        case 'p': return n[4] == '1' ? 9 : 12;          // poz_1, poz_2
        case 'r': return n[4] == 'l' ? 10 : 13;         // rn_pl, rn_pr
        case 'd': return 15;                            // datum
        case 'h': return 17;                            // hitno
      }
      // -1 means no guess; Column then searches by name.
      return -1;
    case 6: return n[0] == 's' ? 4 : 6;                 // sif_pl, valuta
    case 7: return 19;                                  // obrisan
    case 8:
      switch (n[0]) {
        case 'i': return 1;                             // id_vrste
        case 'p': return n[1] == 'l' ? 2 : 3;           // platilac, primalac
        case 'd': return 16;                            // d_valute
      }
      return -1;
    // "id_statusa" has 't' at index 4, "id_sablona" has 'a'.
    case 10: return n[4] == 't' ? 18 : 20;              // id_statusa, id_sablona
  }
  return -1;
}
}  // namespace

db::Field Column(const db::Query& ds, std::string_view name) {
  const int pos = UsualPosition(name);
  // The guess is used only when the index is in range and the name there matches exactly; another
  // dataset shape or spelling falls back to FieldByName.
  if (pos >= 0 && static_cast<size_t>(pos) < ds.FieldCount() &&
      ds.FieldName(static_cast<size_t>(pos)) == name)
    return ds.Fields(static_cast<size_t>(pos));
  return ds.FieldByName(name);
}

std::string_view FieldTextView(const db::Query& ds, std::string_view column, std::string& scratch) {
  const db::Field f = Column(ds, column);
  const db::Value& v = f.AsValue();
  // Text and blob values are viewed in place with no copy; the view lasts as long as the row's
  // value.
  if (v.type() == db::Value::Type::Text || v.type() == db::Value::Type::Blob) return v.text();
  // Any other type is converted into the caller's scratch, which must outlive every use of the
  // returned view.
  scratch = f.AsString();
  return scratch;
}
}  // namespace detail

std::string SumAmountCents(db::Query& ds) {
  // The walk moves the cursor; RowKeeper puts it back, which the FX header builder relies on to
  // read the first row afterwards.
  RowKeeper keep(ds);
  int64_t total = 0;
  for (ds.First(); !ds.Eof(); ds.Next())
    AddCentsChecked(total, CurrencyToCents(GetFieldAmount(ds, "iznos")));
  return std::to_string(total);
}

// The dataset's record count, read without moving the cursor.
int64_t CountRecords(db::Query& ds) { return static_cast<int64_t>(ds.RecordCount()); }

// ------------------------------------------------------------- text functions

std::string TrimControl(std::string_view text) { return std::string(ascii::Trim(text)); }

std::string GetTextLine(std::string_view text, int line) {
  const std::vector<std::string_view> lines = ascii::SplitLines(text);
  // A negative or out-of-range line number gives an empty text, so a missing address or place line
  // reads as empty.
  if (line < 0 || static_cast<size_t>(line) >= lines.size()) return std::string();
  return std::string(ascii::Trim(lines[static_cast<size_t>(line)]));
}

namespace {
// Appends the text with č ć š đ ž and their capitals replaced. Their UTF-8
// forms are two bytes that never overlap, so one pass in any order gives the
// same result as replacing the ten letters one after another.
const char* Replacement(unsigned char lead, unsigned char next) {
  // Only the ten listed two-byte sequences match; any other pair gives nullptr and is copied
  // unchanged.
  if (lead == 0xC4) {
    switch (next) {
      case 0x8D: return "c";   // č
      case 0x87: return "c";   // ć
      case 0x91: return "dj";  // đ
      case 0x8C: return "C";   // Č
      case 0x86: return "C";   // Ć
      case 0x90: return "DJ";  // Đ
    }
  } else if (lead == 0xC5) {
    switch (next) {
      case 0xA1: return "s";  // š
      case 0xBE: return "z";  // ž
      case 0xA0: return "S";  // Š
      case 0xBD: return "Z";  // Ž
    }
  }
  return nullptr;
}

void AppendTransliterated(std::string& out, std::string_view text) {
  size_t run = 0;  // start of the bytes not yet appended
  // Stops one byte short so text[i + 1] exists; a lone final byte is copied by the append after
  // the loop.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const char* r = Replacement(static_cast<unsigned char>(text[i]),
                                static_cast<unsigned char>(text[i + 1]));
    if (!r) continue;
    out.append(text.data() + run, i - run);
    out += r;
    // Skips the pair's second byte and moves run past it; e.g. "šal" appends "s" at i 0, then "al"
    // after the loop.
    run = ++i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}
}  // namespace

std::string TransliterateSerbian(std::string_view text) {
  std::string out;
  // Each two-byte letter becomes one or two bytes, so the input size is enough.
  out.reserve(text.size());
  AppendTransliterated(out, text);
  return out;
}

std::string FlattenLines(std::string_view text) {
  std::string s(text);
  // CR and LF become spaces one for one, so "a\r\nb" gives "a  b"; only the ends are trimmed.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return TrimControl(s);
}

namespace detail {
void AppendFit(std::string& out, std::string_view text, int width) {
  const size_t start = out.size();
  // Trimmed and transliterated before the checks, so č takes one place and đ two.
  AppendTransliterated(out, Trim(text));
  for (size_t i = start; i < out.size(); ++i) {
    const bool control = ascii::IsControl(out[i]);
    // Checks only the newly appended bytes; any control byte or byte above 126 left after
    // transliteration aborts.
    if (control || static_cast<unsigned char>(out[i]) > 126) {
      // out is cut back to its length on entry before throwing, so a refused field leaves no
      // partial text.
      out.resize(start);
      if (control) throw EExportValidation("Tekst sadrži nedozvoljen kontrolni znak.");
      throw EExportValidation(
          "Tekst sadrži znak koji ovaj TXT format ne podržava. Koristite latinicu bez posebnih "
          "znakova.");
    }
  }
  // A negative width acts as zero.
  const size_t w = width < 0 ? 0 : static_cast<size_t>(width);
  const size_t len = out.size() - start;
  if (len > w) {
    out.resize(start);
    // The message quotes the original text with line breaks flattened, not the transliterated
    // bytes.
    throw EExportValidation("Podatak \"" + FlattenLines(text) +
                            "\" je predugačak za ovaj format (najviše " + std::to_string(width) +
                            " mesta).");
  }
  // Left-aligned: "Ana" at width 5 gives "Ana" and two spaces.
  out.append(w - len, ' ');
}

void AppendZeros(std::string& out, std::string_view text, int width) {
  // Trimmed but not checked for digits; any text is padded.
  const std::string_view s = Trim(text);
  const size_t w = width < 0 ? 0 : static_cast<size_t>(width);
  // Thrown before anything is appended, so out stays unchanged; the message quotes the untrimmed
  // text.
  if (s.size() > w)
    throw EExportValidation("Broj \"" + std::string(text) + "\" ne može stati u polje od " +
                            std::to_string(width) + " mesta.");
  // "97" at width 5 gives "00097"; an empty text gives all zeros.
  out.append(w - s.size(), '0');
  out += s;
}
}  // namespace detail

std::string FitText(std::string_view text, int width) {
  std::string out;
  // These standalone forms start from an empty string; validation calls them to test a field
  // without building a line.
  out.reserve(width < 0 ? 0 : static_cast<size_t>(width));
  AppendFit(out, text, width);
  return out;
}

std::string ZeroPadLeft(std::string_view text, int width) {
  std::string out;
  AppendZeros(out, text, width);
  return out;
}

// Every non-digit byte is dropped, e.g. "12-345/6" gives "123456".
std::string KeepDigits(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string ZeroPadOrBlank(std::string_view text, int width) {
  const std::string digits = KeepDigits(text);
  int64_t value = 0;
  // Accumulated in 64 bits, so the step past the 32-bit maximum is seen before it can overflow.
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<int32_t>::max()) {
      value = 0;  // beyond the integer range: no number
      break;
    }
  }
  // A non-zero value pads its digit text with leading zeros kept: "07" at width 2 gives "07", but
  // "007" has three digits and throws.
  if (value != 0) return ZeroPadLeft(digits, width);
  // Zero, no digits or too large a value gives width blanks: "00" gives two spaces.
  return std::string(width < 0 ? 0 : static_cast<size_t>(width), ' ');
}

std::string EscapeXmlText(std::string_view text) {
  // Flattened and transliterated before escaping; all other bytes, control bytes included, pass
  // through.
  const std::string s = TransliterateSerbian(FlattenLines(text));
  std::string out;
  out.reserve(s.size() + 16);
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// -------------------------------------------------- accounts, amounts, dates

std::string NormalizeExportAccount(std::string_view account) {
  std::string digits, message;
  // The account rule's message is thrown unchanged; callers add which account it was.
  if (!BankAccount::TryNormalizeAccount(account, digits, message)) throw EExportValidation(message);
  return digits;
}

std::string FormatAccountDashed(std::string_view account) {
  const std::string d = NormalizeExportAccount(account);
  // The normalized digits cut into the first 3, the next 13 and the next 2, joined by dashes.
  return d.substr(0, 3) + "-" + d.substr(3, 13) + "-" + d.substr(16, 2);
}

std::string FormatAmountCents(Money amount) { return std::to_string(CurrencyToCents(amount)); }

std::string FormatAmountDot(Money amount) { return FormatMoneyDot(amount); }

namespace {
// The lowest `digits` digits of the value, zero-padded.
void AppendDigits(std::string& out, int value, int digits) {
  // The sign is dropped, then digits are written from the right: 7 with two digits gives "07",
  // 2024 with two gives "24".
  if (value < 0) value = -value;
  // Room for at most eight digits; the callers here ask for two or four.
  char buf[8];
  for (int i = digits - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(digits));
}
}  // namespace

namespace detail {
std::string FormatDayMonthYear(TDateTime date, std::string_view separator, bool fourDigitYear) {
  const dt::DateParts p = dt::Decode(date);
  std::string out;
  AppendDigits(out, p.day, 2);
  out += separator;
  AppendDigits(out, p.month, 2);
  out += separator;
  // A two-digit year is the year modulo 100.
  AppendDigits(out, fourDigitYear ? p.year : p.year % 100, fourDigitYear ? 4 : 2);
  return out;
}
}  // namespace detail

// No separator: ddmmyy and ddmmyyyy.
std::string FormatDateDdMmYy(TDateTime date) { return detail::FormatDayMonthYear(date, "", false); }
std::string FormatDateDdMmYyyy(TDateTime date) { return detail::FormatDayMonthYear(date, "", true); }

std::string FormatIsoDateTime(TDateTime date) {
  const dt::DateParts p = dt::Decode(date);
  char buf[40];
  // The time is always 08:00:00, whatever time the value holds.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT08:00:00", p.year, p.month, p.day);
  return buf;
}

// ------------------------------------------------------------------ validation

void RequireFilled(std::string_view value, std::string_view label) {
  // A value of only spaces or control bytes counts as empty.
  if (TrimControl(value).empty()) throw EExportValidation(std::string(label) + " nije popunjen.");
}

void RequireDigits(std::string_view value, std::string_view label, int minimum, int maximum) {
  const size_t len = value.size();
  // Length is checked before content and without trimming, so " 12" passes the length test but
  // fails the digit test.
  if (len < static_cast<size_t>(minimum) || len > static_cast<size_t>(maximum))
    throw EExportValidation(std::string(label) + " mora imati " + std::to_string(minimum) +
                            " do " + std::to_string(maximum) + " cifara.");
  if (!BankAccount::IsAllDigits(value))
    throw EExportValidation(std::string(label) + " mora sadržati samo cifre.");
}

void CheckModelReference(const db::Query& ds, std::string_view modelColumn,
                         std::string_view referenceColumn, std::string_view side) {
  std::string model = TrimControl(GetFieldText(ds, modelColumn));
  // An empty model counts as 0, which needs no reference.
  if (model.empty()) model = "0";
  RequireDigits(model, "Model " + std::string(side), 1, 2);
  // stoi sees one or two digits at this point.
  const int m = std::stoi(model);
  const std::string reference = TrimControl(GetFieldText(ds, referenceColumn));
  // Any non-zero model requires a reference.
  if (m != 0 && reference.empty())
    throw EExportValidation("Poziv na broj " + std::string(side) + " nije popunjen.");
  // Only model 97 goes further: its reference, after StripModel97Reference, needs 3 to 23 digits
  // and a valid control number.
  if (m != 97) return;
  const std::string digits = BankAccount::StripModel97Reference(reference);
  RequireDigits(digits, "Poziv na broj " + std::string(side) + " po modelu 97", 3, 23);
  if (!BankAccount::Model97ControlValid(digits))
    throw EExportValidation("Poziv na broj " + std::string(side) +
                            " po modelu 97 nema ispravan kontrolni broj.");
}

namespace {

bool IsMultiLineColumn(std::string_view name) {
  // Columns whose text may keep CR and LF, matched without regard to ASCII case.
  static constexpr std::string_view kNames[] = {"PLATILAC", "PRIMALAC", "OPIS"};
  for (const std::string_view n : kNames)
    if (ascii::EqualsIgnoringCase(n, name)) return true;
  return false;
}

// Carried across rows: running totals for header fields, and the first row's payer account and
// currency for formats with one header.
struct ValidationState {
  int64_t totalCents = 0;
  int64_t count = 0;
  std::string firstPayerAccount;
  std::string firstCurrency;
};

// Steps a to l for the current row.
void ValidateRow(const db::Query& ds, int format, std::string_view registrationNumber,
                 ValidationState& st) {
  // The three texts must be non-empty after trimming.
  RequireFilled(GetPayerName(ds), "Naziv platioca");
  RequireFilled(GetRecipientName(ds), "Naziv primaoca");
  RequireFilled(GetPurposeText(ds), "Svrha plaćanja");

  std::string payerAccount;
  try {
    // The normalized payer account is kept for the single-account check below.
    payerAccount = NormalizeExportAccount(GetFieldText(ds, "rn_pl"));
  } catch (const EExportValidation& e) {
    throw EExportValidation(PrefixedMessage("Račun platioca: ", e.what()));
  }
  try {
    NormalizeExportAccount(GetFieldText(ds, "rn_pr"));
  } catch (const EExportValidation& e) {
    throw EExportValidation(PrefixedMessage("Račun primaoca: ", e.what()));
  }

  const std::string currency = TrimControl(GetFieldText(ds, "valuta"));
  // Exactly three bytes, each A to Z.
  bool capitals = currency.size() == 3;
  for (const char c : currency) capitals = capitals && c >= 'A' && c <= 'Z';
  if (!capitals) throw EExportValidation("Valuta mora imati tri velika slova (npr. RSD).");
  // Only FX and the office XML format accept currencies other than RSD.
  if (format != kFx && format != kOfficeBankingXml && currency != "RSD")
    throw EExportValidation(
        "Ovaj format ne prenosi izabranu valutu. Dozvoljeni su samo RSD nalozi.");
  if (format == kFx) {
    // The first row sets the currency; any later row with another one is refused.
    if (st.firstCurrency.empty()) st.firstCurrency = currency;
    else if (currency != st.firstCurrency)
      throw EExportValidation(
          "FX fajl ima jednu valutu u zaglavlju. Izvezite svaku valutu zasebno.");
  }
  if (format == kFx || format == kHalcomMulti) {
    // The same rule for the payer account in FX and the multi format, compared as normalized
    // digits.
    if (st.firstPayerAccount.empty()) st.firstPayerAccount = payerAccount;
    else if (payerAccount != st.firstPayerAccount)
      throw EExportValidation(
          "Ovaj format ima jedan račun platioca u zaglavlju. Izvezite svaki račun zasebno.");
  }

  // Exactly three digits, untrimmed.
  RequireDigits(GetFieldText(ds, "sif_pl"), "Šifra plaćanja", 3, 3);
  CheckModelReference(ds, "mod_1", "poz_1", "platioca");
  CheckModelReference(ds, "mod_2", "poz_2", "primaoca");

  // NULL is checked here because GetFieldAmount would turn it into zero.
  if (Column(ds, "iznos").IsNull()) throw EExportValidation("Iznos nije popunjen.");
  const int64_t cents = CurrencyToCents(GetFieldAmount(ds, "iznos"));
  // Only positive amounts, so the running totals only grow and the checks made at the last row
  // cover the full totals.
  if (cents <= 0) throw EExportValidation("Iznos za bankarski izvoz mora biti veći od nule.");
  AddCentsChecked(st.totalCents, cents);
  ++st.count;

  // Called only for the year-range check; the dates are discarded.
  GetFieldDateOrToday(ds, "datum");
  GetFieldDateOrToday(ds, "d_valute");

  // The line of the format, built once and thrown away: whatever the writer
  // could refuse is refused here, before any file is touched.
  switch (format) {
    case kErste:
    case kHalcom: BuildErsteHalcomLine(ds); break;
    case kHalcomNovi: BuildHalcomNoviLine(ds); break;
    case kOfficeBankingTxt: BuildOfficeBankingTxtLine(ds); break;
    case kPostanska: BuildPostanskaLine(ds); break;
    case kSocieteGenerale: BuildSocieteGeneraleLine(ds, registrationNumber); break;
    case kFx:
      // The header fields are fitted with the running total and count; at the last row these equal
      // what the header will carry.
      BuildFxOrderLine(ds);
      FitText(GetPayerName(ds), 35);
      FitText(std::to_string(st.totalCents), 10);
      FitText(std::to_string(st.count), 4);
      break;
    case kHalcomMulti:
      // The multi format's header, summary and order fields are fitted one by one at their widths.
      FitText(GetPayerName(ds), 35);
      FitText(GetPayerPlace(ds), 10);
      FitText(TrimControl(GetRecipientName(ds) + ", " + GetRecipientAddress(ds)), 35);
      FitText(GetRecipientPlace(ds), 10);
      FitText(GetFieldText(ds, "poz_1"), 22);
      FitText(GetFieldText(ds, "poz_2"), 22);
      FitText(GetPurposeText(ds), 36);
      ZeroPadLeft(std::to_string(cents), 13);
      ZeroPadLeft(std::to_string(st.totalCents), 15);
      ZeroPadLeft(std::to_string(st.count), 5);
      break;
    default: break;
  }

  // Every text-typed column of the row, not only those the format writes.
  for (size_t i = 0; i < ds.FieldCount(); ++i) {
    const db::Field f = ds.Fields(i);
    if (f.AsValue().type() != db::Value::Type::Text) continue;
    const std::string& value = f.AsValue().text();
    const bool multiLine = IsMultiLineColumn(f.Name());
    for (const char c : value) {
      // Control bytes are refused, except CR and LF in the three multi-line columns.
      if (ascii::IsControl(c) && !(multiLine && (c == '\r' || c == '\n')))
        throw EExportValidation("Polje " + f.Name() + " sadrži nedozvoljen kontrolni znak.");
    }
    // Any ';' in any text column is refused for the key=value format.
    if (format == kPostanska && value.find(';') != std::string::npos)
      throw EExportValidation("Polje " + f.Name() +
                              " sadrži znak ; koji razdvaja podatke u ovom formatu.");
  }
}

}  // namespace

void ValidateExport(db::Query& ds, int format, std::string_view registrationNumber) {
  if (!ds.Active()) throw EExportValidation("Lista naloga za izvoz nije otvorena.");
  if (ds.IsEmpty()) throw EExportValidation("Nema naloga za izvoz.");
  // Rows of our query are never edited in place, so it is always browsing.
  if (!registrationNumber.empty()) RequireDigits(registrationNumber, "Matični broj", 1, 10);

  RowKeeper keep(ds);
  ValidationState st;
  int64_t rowNumber = 0;
  // Checked once; without an id column, or with a NULL id, rows are named by position from 1.
  const bool hasId = ds.HasField("id");
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ++rowNumber;
    std::string prefix;
    if (hasId && !Column(ds, "id").IsNull())
      prefix = "Nalog " + Column(ds, "id").AsString() + ": ";
    else
      prefix = "Red " + std::to_string(rowNumber) + ": ";
    try {
      ValidateRow(ds, format, registrationNumber, st);
    } catch (const std::exception& e) {
      throw EExportValidation(PrefixedMessage(prefix, e.what()));
    }
  }
}

// ----------------------------------------------------------------------- entry

void ExportOrders(db::Query& ds, const std::string& fileName, int format,
                  std::string_view registrationNumber) {
  // Validation walks every row first, so writers run only on a list that passes; an unknown format
  // code passes ValidateRow and is refused by the default below.
  ValidateExport(ds, format, registrationNumber);
  switch (format) {
    case kErste:
    case kHalcom:
    case kHalcomNovi:
    case kOfficeBankingTxt:
    case kPostanska:
    case kSocieteGenerale:
      WriteLinePerOrderFile(ds, fileName, format, registrationNumber);
      return;
    case kFx: WriteFxFile(ds, fileName); return;
    case kHalcomMulti: WriteHalcomMultiFile(ds, fileName); return;
    case kOfficeBankingXml: WriteOfficeBankingXml(ds, fileName); return;
    case kRaiffeisenXml: WriteRaiffeisenXml(ds, fileName, registrationNumber); return;
    default: throw std::runtime_error("Nepodrzan format izvoza naloga.");
  }
}

}  // namespace ExportNalozi
