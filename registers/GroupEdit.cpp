/*
 * Builds the values of a group edit, checks the requested columns against a fixed list, and
 * applies each column to every chosen order inside one savepoint, returning the error text instead
 * of throwing. GroupValue tags one value with its kind, so AsText can show it and Bind can pass it
 * to a parameter of the matching type. The popup helpers parse a currency code, an amount typed
 * with the user's separators (reduced to whole cents within kMaxOrderCents), and three purpose
 * lines.
 */
#include "GroupEdit.h"

#include <array>

#include "Display.h"
#include "db/Savepoint.h"
#include "os/AsciiText.h"

namespace registers {
namespace {

// Only these names can be spliced into the UPDATE text; CheckGroupEditRequest refuses any other
// column.
constexpr std::array<const char*, 11> kColumns = {
    "datum", "d_valute", "valuta", "sif_pl", "iznos", "opis",
    "mod_1", "poz_1",    "mod_2",  "poz_2",  "id_statusa"};

bool StartsWith(std::string_view s, size_t at, std::string_view part) {
  // An empty part never matches, so an empty decimal separator does not turn every position into
  // the start of a fraction.
  return !part.empty() && s.substr(at, part.size()) == part;
}

}  // namespace

GroupValue GroupValue::Text(std::string v) {
  GroupValue g;
  g.kind = Kind::Text;
  g.text = std::move(v);
  return g;
}

GroupValue GroupValue::Int32(int32_t v) {
  GroupValue g;
  g.kind = Kind::Int32;
  g.integer = v;
  return g;
}

GroupValue GroupValue::Int64(int64_t v) {
  GroupValue g;
  g.kind = Kind::Int64;
  g.integer = v;
  return g;
}

GroupValue GroupValue::Amount(::Money v) {
  GroupValue g;
  g.kind = Kind::Money;
  g.money = RoundMoney(v);
  return g;
}

GroupValue GroupValue::Date(TDateTime v) {
  GroupValue g;
  g.kind = Kind::Date;
  g.date = dt::DateOf(v);
  return g;
}

std::string GroupValue::AsText() const {
  switch (kind) {
    case Kind::Null: return {};
    case Kind::Text: return text;
    case Kind::Int32:
    case Kind::Int64: return std::to_string(integer);
    case Kind::Money: return FormatMoneyDot(money);
    case Kind::Date: return FormatDate(date);
  }
  return {};
}

void GroupValue::Bind(db::Param& p) const {
  switch (kind) {
    case Kind::Null: p.SetNull(); break;
    case Kind::Text: p.SetText(text); break;
    case Kind::Int32: p.SetInteger(static_cast<int32_t>(integer)); break;
    case Kind::Int64: p.SetLargeInt(integer); break;
    case Kind::Money: p.SetCurrency(money.ToDouble()); break;
    case Kind::Date: p.SetDate(date); break;
  }
}

std::span<const char* const> GroupEditColumns() { return kColumns; }

std::vector<std::string> CheckGroupEditRequest(const std::vector<std::string>& columns,
                                               const std::vector<GroupValue>& values) {
  if (columns.size() != values.size())
    throw EGroupEditRequest("Broj izmena i vrednosti se ne poklapa.");
  std::vector<std::string> lower;
  lower.reserve(columns.size());
  for (const std::string& c : columns) {
    bool allowed = false;
    // Case is ignored in the check, and the lower-cased name is what goes into the SQL.
    for (const char* a : kColumns) allowed = allowed || ascii::EqualsIgnoringCase(c, a);
    if (!allowed) throw EGroupEditRequest("Nije dozvoljena ova grupna izmena.");
    lower.push_back(ascii::ToLower(c));
  }
  return lower;
}

std::optional<std::string> RunGroupEdit(db::Transaction& tr, const std::vector<std::string>& columns,
                                        const std::vector<GroupValue>& values,
                                        std::span<const int64_t> orderIds) {
  const std::vector<std::string> names = CheckGroupEditRequest(columns, values);
  // An empty request or an empty selection returns success without opening a savepoint.
  if (names.empty() || orderIds.empty()) return std::nullopt;
  std::optional<db::Savepoint> savepoint;
  try {
    savepoint.emplace(tr, kGroupEditSavepoint);
    db::Query work(tr);
    for (size_t c = 0; c < names.size(); ++c) {
      work.SQL.SetText("UPDATE nalozi SET " + names[c] +
                       "=:nova_vrednost WHERE id=:nalog_id AND obrisan=0");
      // The value is bound once per column, and the id parameter is looked up once; only the id
      // changes in the inner loop.
      values[c].Bind(work.ParamByName("nova_vrednost"));
      db::Param& id = work.ParamByName("nalog_id");
      for (const int64_t orderId : orderIds) {
        id.SetLargeInt(orderId);
        work.ExecSQL();
        // A deleted order (obrisan not 0) or a missing id changes no row, and that aborts the
        // whole request.
        if (work.RowsAffected() != 1)
          throw std::runtime_error("Nalog " + std::to_string(orderId) +
                                   " je obrisan ili je promenjen u drugom programu. "
                                   "Nisu sačuvane grupne izmene.");
      }
    }
    savepoint->Commit();
    return std::nullopt;
  } catch (const std::exception& e) {
    std::string kept = e.what();
    // If no savepoint was created, the error is reported without an undo line.
    if (savepoint) kept = savepoint->UndoAndAppend(kept, "Poništavanje promene nije uspelo: ");
    return std::string(kNotChanged) + "\r\n" + kept;
  }
}

// Positions count from 0 and status ids from 1, so position 0 stores id_statusa 1.
GroupValue StatusValue(int position) { return GroupValue::Int64(int64_t{position} + 1); }

std::optional<std::string> ParseCurrencyCode(std::string_view typed) {
  const std::string code = ascii::ToUpper(std::string(ascii::Trim(typed)));
  if (code.size() != 3) return std::nullopt;
  for (const char ch : code)
    if (ch < 'A' || ch > 'Z') return std::nullopt;
  return code;
}

AmountInput ParseGroupAmount(std::string_view typed, const NumberSeparators& seps) {
  AmountInput out;
  const std::string_view s = ascii::Trim(typed);
  // A thousands separator is refused outright, and a point is refused when the decimal separator
  // is something else, so "1.000" is read neither as one thousand nor as one.
  if (!seps.thousands.empty() && s.find(seps.thousands) != std::string_view::npos) return out;
  if (seps.decimal != "." && s.find('.') != std::string_view::npos) return out;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // Ten-thousandths; further decimals round half away from zero. Digits far
  // past the limit only make the number larger: counting stops there.
  constexpr __int128 kLimitUnits = static_cast<__int128>(kMaxOrderCents) * 100;
  // Once units pass kStopAt, further digits are still counted and checked but no longer
  // accumulate, so the 128-bit value cannot overflow and the result is already out of range.
  constexpr __int128 kStopAt = kLimitUnits * 10000;
  __int128 units = 0;
  int digits = 0, decimals = 0;
  bool inFraction = false, roundUp = false;
  while (i < s.size()) {
    if (!inFraction && StartsWith(s, i, seps.decimal)) {
      inFraction = true;
      i += seps.decimal.size();
      continue;
    }
    const char ch = s[i++];
    if (ch < '0' || ch > '9') return out;
    ++digits;
    if (units > kStopAt) continue;
    if (!inFraction) {
      units = units * 10 + (ch - '0');
    } else if (decimals < 4) {
      units = units * 10 + (ch - '0');
      ++decimals;
    } else if (decimals == 4) {
      // With decimal ',' the input "12,345678" gives units 123456 after four decimals. The fifth
      // digit, 7, sets roundUp and the sixth is ignored, giving 123457 ten-thousandths.
      roundUp = ch >= '5';
      ++decimals;
    }
  }
  if (digits == 0) return out;
  // The value is scaled to ten-thousandths when fewer than four decimals were typed: "5" becomes
  // 50000.
  for (; decimals < 4; ++decimals) units *= 10;
  if (roundUp) ++units;
  // Beyond the largest order amount once reduced to cents, on either side.
  if (units > kLimitUnits + 10000 ||
      RoundMoney(::Money::FromUnits(static_cast<int64_t>(units))).units > kLimitUnits) {
    out.status = AmountInput::Status::OutOfRange;
    return out;
  }
  const int64_t value = static_cast<int64_t>(units);
  // A negative zero such as "-0,00" gets the status Ok, not Negative.
  if (negative && value > 0) {
    out.status = AmountInput::Status::Negative;
    out.amount = RoundMoney(::Money::FromUnits(-value));
    return out;
  }
  out.status = AmountInput::Status::Ok;
  out.amount = RoundMoney(::Money::FromUnits(value));
  return out;
}

std::string PurposeText(std::string_view line1, std::string_view line2, std::string_view line3) {
  std::string text;
  for (const std::string_view line : {line1, line2, line3}) {
    // Each line, the last one included, ends with CR LF, even when it is empty.
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace registers
