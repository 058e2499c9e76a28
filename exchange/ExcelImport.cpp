/*
 * Imports orders or clients from the first worksheet of a spreadsheet in two passes.
 * ReadImportRows first reads, trims and validates every row into TImportRows, and it stops at the
 * first bad row, naming its row number. Only then does InsertImportRows write the rows inside one
 * savepoint, so a failing insert also undoes the earlier rows of that file. Text amounts go
 * through ParseAmountText and then ConvertPlainAmount, while number cells go through
 * NumberCellAmount. When checking is on, account cells are rewritten by BankAccount before they
 * are stored.
 */
#include "ExcelImport.h"

#include <cmath>
#include <memory>

#include "BankAccount.h"
#include "db/Savepoint.h"
#include "os/AsciiText.h"
#include "spreadsheet/Workbook.h"

namespace ExcelImport {

namespace {

// 999999999999.99 expressed in cents; it bounds both text and number amounts.
constexpr int64_t kMaxAmountCents = 99999999999999;  // 999999999999.99

using ascii::Trim;

// The markers are replaced textually rather than by printf, so a "%" inside the detail, such as a
// database error text, is copied unchanged. Every format passed here contains both markers, %d
// before %s.
std::string RowMessage(const char* format, int32_t rowNo, const std::string& detail) {
  std::string f = format;
  const size_t d = f.find("%d");
  f.replace(d, 2, std::to_string(rowNo));
  const size_t s = f.find("%s");
  f.replace(s, 2, detail);
  return f;
}

// Digits with at most one "." as decimal point, at most two decimals.
Money ConvertPlainAmount(const std::string& s) {
  static const char* kMessage = "Iznos mora biti nenegativan broj sa najviše dve decimale.";
  // For example, "1234.5" gives ip "1234" and fp "5", so cents is 123400 + 50 = 123450.
  const size_t dot = s.find('.');
  const std::string ip = s.substr(0, dot);
  const std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
  if (ip.empty() || !IsAllDigits(ip) || (dot != std::string::npos && !IsAllDigits(fp)) ||
      fp.size() > 2)
    throw EImport(kMessage);
  int64_t cents = 0;
  for (char c : ip) {
    cents = cents * 10 + (c - '0');
    // Checking inside the loop stops a long digit string before the multiplication can overflow.
    // The whole part then stays within the bound, and multiplying it by 100 still fits in int64.
    if (cents > kMaxAmountCents) throw EImport(kMessage);
  }
  cents *= 100;
  if (fp.size() >= 1) cents += (fp[0] - '0') * 10;
  if (fp.size() == 2) cents += fp[1] - '0';
  // This catches a whole part that passed the loop but is too large once counted in cents. For
  // example, "1000000000000" becomes 1e14 cents, which is above the bound.
  if (cents > kMaxAmountCents) throw EImport(kMessage);
  // Each cent is 100 ten-thousandths, so 123450 cents becomes 12345000 units.
  return Money::FromUnits(cents * 100);
}

Money NumberCellAmount(double x) {
  // A cent count within 0.0001 of a whole number is accepted, which allows for binary error in
  // values like 12.34. A value like 12.345 gives 1234.5 and is rejected.
  const double cents = x * 100.0;
  if (std::isnan(x) || std::isinf(x) || x < 0 || x > 999999999999.99 ||
      std::fabs(cents - std::nearbyint(cents)) > 0.0001)
    throw EImport("Iznos nije ispravan ili ima više od dve decimale.");
  return Money::FromDouble(x);
}

// The column layout matches InsertImportRows: 0-2 payer, 3-5 purpose, 6-8 payee, 9 code, 10
// currency, 11 amount, 12-14 debit account, model and reference, 15-17 the credit ones, and 18
// place.
void ValidateOrder(TImportRow& row, const spreadsheet::Worksheet& ws, uint32_t r,
                   bool checkAccounts, bool allowEmptyNames, int32_t kindId) {
  auto& c = row.Cells;
  const bool cash = kindId == 2;
  // Only the first line of the payer and of the payee is required.
  if (!allowEmptyNames && (c[0].empty() || c[6].empty()))
    throw EImport("Nedostaje naziv platioca ili primaoca.");
  if (c[3].empty() && c[4].empty() && c[5].empty()) throw EImport("Nedostaje svrha plaćanja.");
  // A number cell is read as its stored double. Any other cell is parsed from its trimmed display
  // text.
  row.Amount = ws.IsNumber(r, 11) ? NumberCellAmount(ws.NumberValue(r, 11)) : ParseAmountText(c[11]);
  row.PaymentCode = ParseBoundedInt(c[9], "Šifra plaćanja", 999);
  row.DebitModel = ParseBoundedInt(c[13], "Model zaduženja", 99);
  row.CreditModel = ParseBoundedInt(c[16], "Model odobrenja", 99);
  if (c[10].size() < 3 || c[10].size() > 5)
    throw EImport("Nedostaje valuta ili ima neispravnu dužinu.");
  if (c[12].empty() || (!cash && c[15].empty())) throw EImport("Nedostaje broj računa.");
  // The formatted account replaces the cell, so that is the value inserted later.
  if (checkAccounts) {
    NormalizeAccountField(c[12]);
    if (!cash) NormalizeAccountField(c[15]);
  }
  // A reference is required only with a model above 0, so an empty or 0 model allows an empty
  // reference.
  if ((row.DebitModel > 0 && c[14].empty()) || (!cash && row.CreditModel > 0 && c[17].empty()))
    throw EImport("Uz uneti model mora postojati poziv na broj.");
}

// Columns: 0 name, 1 place, 2 address, 3 account, 4 postal code. An empty account is accepted and
// is not checked.
void ValidateClient(TImportRow& row, bool checkAccounts) {
  auto& c = row.Cells;
  if (c[0].empty()) throw EImport("Nedostaje naziv komitenta.");
  row.PostalCode = ParseBoundedInt(c[4], "Poštanski broj", 999999);
  if (checkAccounts && !c[3].empty()) NormalizeAccountField(c[3]);
}

}  // namespace

bool IsAllDigits(std::string_view text) { return BankAccount::IsAllDigits(text); }

Money ParseAmountText(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty()) return Money{};
  std::string s;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == ' ') continue;
    // The two-byte UTF-8 no-break space is removed anywhere in the text, just like the ASCII
    // spaces.
    if (trimmed[i] == '\xC2' && i + 1 < trimmed.size() && trimmed[i + 1] == '\xA0') {
      ++i;  // no-break space
      continue;
    }
    s += trimmed[i];
  }
  // The last "," or "." is taken as the decimal point and must be followed by one or two digits.
  // So "1.234" is rejected rather than read as a thousand.
  const size_t p = s.find_last_of(",.");
  std::string intPart = s;
  if (p != std::string::npos) {
    const std::string after = s.substr(p + 1);
    if (after.empty() || after.size() > 2 || !IsAllDigits(after))
      throw EImport("Iznos mora imati jednu ili dve cifre iza decimalnog separatora.");
    intPart = s.substr(0, p);
  }
  const bool both = s.find(',') != std::string::npos && s.find('.') != std::string::npos;
  // When both characters appear, the other one separates thousands. The first group must have one
  // to three digits and each later group exactly three. For example, "1.234.567,89" is checked as
  // "1", "234", "567" and becomes "1234567.89".
  if (both) {
    const char thousands = s[p] == ',' ? '.' : ',';
    size_t start = 0;
    bool first = true;
    for (;;) {
      size_t sep = intPart.find(thousands, start);
      const std::string group =
          intPart.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
      if (!IsAllDigits(group) || (first ? group.size() > 3 : group.size() != 3))
        throw EImport("Grupe hiljada u iznosu nisu ispravne.");
      first = false;
      if (sep == std::string::npos) break;
      start = sep + 1;
    }
    std::string joined;
    for (size_t i = 0; i < s.size(); ++i) {
      if (i == p) joined += '.';
      else if (s[i] != ',' && s[i] != '.') joined += s[i];
    }
    s = joined;
  } else {
    // With only one separator kind there can be only one separator. For example, "12,5" becomes
    // "12.5", while "1,2,3" and "-5" fail here.
    if (!IsAllDigits(intPart)) throw EImport("Iznos sadrži nedozvoljene znakove.");
    for (char& ch : s)
      if (ch == ',') ch = '.';
  }
  return ConvertPlainAmount(s);
}

// Empty text gives 0. A sign is accepted, but a minus passes only with the value 0.
int32_t ParseBoundedInt(std::string_view text, std::string_view label, int32_t maximum) {
  const std::string_view t = Trim(text);
  if (t.empty()) return 0;
  std::string msg = std::string(label) + " mora biti ceo broj od 0 do " + std::to_string(maximum) + ".";
  std::string_view digits = t;
  bool negative = false;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (!IsAllDigits(digits)) throw EImport(msg);
  int64_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Stopping as soon as the value exceeds the maximum keeps long digit strings from overflowing.
    // For example, with a maximum of 999, "1000" fails.
    if (v > maximum) throw EImport(msg);
  }
  if (negative && v != 0) throw EImport(msg);
  return static_cast<int32_t>(v);
}

void NormalizeAccountField(std::string& account) {
  std::string formatted, message;
  if (!BankAccount::TryFormatAccount(account, formatted, message)) throw EImport(message);
  account = formatted;
}

// Every cell gets its CR LF, even empty ones, so "A", "", "" becomes "A\r\n\r\n\r\n".
std::string JoinThreeCells(const TImportRow& row, int first) {
  std::string out;
  for (int i = first; i < first + 3; ++i) out += row.Cells[size_t(i)] + "\r\n";
  return out;
}

void ReadImportRows(TImportRows& rows, const std::string& fileName, bool orders,
                    bool checkAccounts, bool allowEmptyNames, int32_t kindId) {
  rows.clear();
  const uint32_t lastCol = orders ? kOrderColumns - 1 : kClientColumns - 1;
  spreadsheet::ReadOptions options;
  options.maxColumns = lastCol + 1;
  options.rowLimit = kMaxLastRowIndex;
  spreadsheet::Worksheet ws;
  try {
    std::unique_ptr<spreadsheet::Workbook> wb = spreadsheet::Workbook::Open(fileName, options);
    if (wb->SheetCount() == 0) throw EImport("Excel fajl nema radni list.");
    ws = wb->ReadSheet(0);
  } catch (const spreadsheet::ESpreadsheet& e) {
    throw EImport(e.what());
  }
  if (ws.LastUsedRow() > kMaxLastRowIndex)
    throw EImport("Uvoz podržava najviše 100000 redova po fajlu.");
  // For orders, the first sheet row is always skipped as a header. For clients, row 0 is skipped
  // only when its first cell reads "naziv".
  const uint32_t firstRow = orders ? 1 : 0;
  rows.reserve(ws.Empty() ? 0 : ws.LastUsedRow() + 1 - firstRow);
  for (uint32_t r = firstRow; r <= ws.LastUsedRow(); ++r) {
    TImportRow row;
    // This is the 1-based row number as the spreadsheet shows it; the error messages use it.
    row.RowNo = static_cast<int32_t>(r + 1);
    bool empty = true;
    for (uint32_t c = 0; c <= lastCol; ++c) {
      row.Cells[c] = std::string(Trim(ws.DisplayText(r, c)));
      if (!row.Cells[c].empty()) empty = false;
    }
    // Rows with all read columns blank are skipped without an error.
    if (empty) continue;
    if (!orders && r == 0 && ascii::EqualsIgnoringCase(row.Cells[0], "naziv")) continue;
    try {
      if (orders) ValidateOrder(row, ws, r, checkAccounts, allowEmptyNames, kindId);
      else ValidateClient(row, checkAccounts);
    } catch (const std::exception& e) {
      throw EImport(RowMessage("Red %d: %s", row.RowNo, e.what()));
    }
    rows.push_back(std::move(row));
  }
}

int32_t InsertImportRows(db::Connection& connection, db::Transaction& transaction,
                         const TImportRows& rows, bool orders, int32_t kindId) {
  (void)connection;  // the work query runs on the transaction, which holds the connection
  if (rows.empty()) return 0;
  // One query is reused for every row, and its SQL is replaced before each insert.
  db::Query q(transaction);
  db::Savepoint savepoint(transaction, "excel_import");
  int32_t count = 0;
  try {
    for (const TImportRow& row : rows) {
      q.SQL.Clear();
      if (orders) {
        q.SQL.Add(
            "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,"
            "rn_pl,mod_2,poz_2,rn_pr,mesto,hitno,id_statusa,obrisan,id_sablona) VALUES (:kind,"
            ":payer,:payee,:code,:purpose,:currency,:amount,:m1,:r1,:a1,:m2,:r2,:a2,:city,0,1,0,0)");
        q.ParamByName("kind").SetInteger(kindId);
        q.ParamByName("payer").SetText(JoinThreeCells(row, 0));
        q.ParamByName("purpose").SetText(JoinThreeCells(row, 3));
        q.ParamByName("payee").SetText(JoinThreeCells(row, 6));
        q.ParamByName("code").SetInteger(row.PaymentCode);
        q.ParamByName("currency").SetText(row.Cells[10]);
        q.ParamByName("amount").SetCurrency(row.Amount.ToDouble());
        q.ParamByName("m1").SetInteger(row.DebitModel);
        q.ParamByName("r1").SetText(row.Cells[14]);
        q.ParamByName("a1").SetText(row.Cells[12]);
        q.ParamByName("m2").SetInteger(row.CreditModel);
        q.ParamByName("r2").SetText(row.Cells[17]);
        q.ParamByName("a2").SetText(row.Cells[15]);
        q.ParamByName("city").SetText(row.Cells[18]);
      } else {
        q.SQL.Add(
            "INSERT INTO komitenti (naziv,mesto,adresa,br_rn,id_rn,lista_rn,ptt) VALUES (:name,"
            ":city,:address,:account,0,:accounts,:postcode)");
        q.ParamByName("name").SetText(row.Cells[0]);
        q.ParamByName("city").SetText(row.Cells[1]);
        q.ParamByName("address").SetText(row.Cells[2]);
        q.ParamByName("account").SetText(row.Cells[3]);
        // lista_rn stores the account as a one-line list ending in CR LF, the form the client list
        // searches with LIKE.
        q.ParamByName("accounts").SetText(row.Cells[3] + "\r\n");
        q.ParamByName("postcode").SetInteger(row.PostalCode);
      }
      try {
        q.ExecSQL();
      } catch (const std::exception& e) {
        throw EImport(RowMessage("Red %d: upis nije uspeo. %s", row.RowNo, e.what()));
      }
      ++count;
    }
    // The commit happens only after every row is inserted, so the returned count equals
    // rows.size().
    savepoint.Commit();
  } catch (...) {
    // The row's own error is what the user needs; a failed undo must not hide it.
    savepoint.Undo();
    // The original exception, with its row message, goes to the caller.
    throw;
  }
  return count;
}

int32_t ImportOrdersFromExcel(db::Connection& connection, db::Transaction& transaction,
                              const std::string& fileName, int32_t kindId, bool checkAccounts,
                              bool allowEmptyNames) {
  // The kind is checked before the file is opened, so a missing choice reads nothing.
  if (kindId < 1 || kindId > 3) throw EImport("Izaberite vrstu naloga.");
  TImportRows rows;
  ReadImportRows(rows, fileName, true, checkAccounts, allowEmptyNames, kindId);
  return InsertImportRows(connection, transaction, rows, true, kindId);
}

int32_t ImportClientsFromExcel(db::Connection& connection, db::Transaction& transaction,
                               const std::string& fileName, bool checkAccounts) {
  TImportRows rows;
  // Client rows are not name-checked through allowEmptyNames; ValidateClient checks the name
  // itself.
  ReadImportRows(rows, fileName, false, checkAccounts, true, 0);
  return InsertImportRows(connection, transaction, rows, false, 0);
}

}  // namespace ExcelImport
