#pragma once
// Group edit of the selected orders: one or more columns of every order set
// to one value each, inside one savepoint, all or nothing. The window reads
// the selection and shows the outcome; this is the database half.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Money.h"
#include "db/Sql.h"
#include "os/DateTime.h"

namespace registers {

// One value of a request; it serves all selected orders.
struct GroupValue {
  enum class Kind { Null, Text, Int32, Int64, Money, Date };
  Kind kind = Kind::Null;
  std::string text;
  int64_t integer = 0;  // Int32 and Int64
  ::Money money;        // whole cents
  TDateTime date = 0;   // the day

  static GroupValue Null() { return {}; }
  static GroupValue Text(std::string v);
  static GroupValue Int32(int32_t v);
  static GroupValue Int64(int64_t v);
  static GroupValue Amount(::Money v);  // rounded to whole cents here
  static GroupValue Date(TDateTime v);  // the time of day is dropped

  bool IsNull() const { return kind == Kind::Null; }
  // Empty for null, digits for integers, "dd.mm.yyyy." for a date, "0.00"
  // with a point for money, the text itself.
  std::string AsText() const;
  void Bind(db::Param& p) const;
};

// A request that no caller may make: lists of different length or a column
// outside the allowed ones. Raised before the database is touched.
class EGroupEditRequest : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline constexpr const char* kGroupEditCaption = "Grupna izmena";
inline constexpr const char* kGroupEditSavepoint = "rorizer_grupna_izmena";
inline constexpr const char* kNothingSelected = "Niste izabrali nijedan nalog.";
inline constexpr const char* kRowWithoutData =
    "Izabrani nalog nema ispravne podatke. Osvežite listu i pokušajte ponovo.";
inline constexpr const char* kNotChanged = "Nalozi nisu izmenjeni.";

// The allowed columns in their order.
std::span<const char* const> GroupEditColumns();

// The column names lower-cased; EGroupEditRequest when the lists differ in
// length ("Broj izmena i vrednosti se ne poklapa.") or a name is not allowed
// ("Nije dozvoljena ova grupna izmena.").
std::vector<std::string> CheckGroupEditRequest(const std::vector<std::string>& columns,
                                               const std::vector<GroupValue>& values);

// Runs the request over the orders (list order): for each column one prepared
// "UPDATE nalozi SET c=:nova_vrednost WHERE id=:nalog_id AND obrisan=0", each
// execution required to change exactly one row, then the commit. Returns
// nullopt when all was committed; otherwise everything of this call was
// undone and the result is the text of the error box ("Nalozi nisu
// izmenjeni." CR LF the error, and a line about a failed undo). The columns
// are checked first; ids must not be empty.
std::optional<std::string> RunGroupEdit(db::Transaction& tr, const std::vector<std::string>& columns,
                                        const std::vector<GroupValue>& values,
                                        std::span<const int64_t> orderIds);

// The request of a status change to status position `position`.
inline constexpr const char* kStatusColumn = "id_statusa";
GroupValue StatusValue(int position);

// ------------------------------------------------------- values of the popup

// Currency as typed: trimmed, ASCII upper case, exactly three letters A-Z.
// nullopt when it is no such code.
std::optional<std::string> ParseCurrencyCode(std::string_view typed);
inline constexpr const char* kBadCurrency = "Valuta mora imati tri slova, na primer RSD ili EUR.";

// Amount as typed, in the user's number format, reduced to whole cents (a
// negative amount too, with the status Negative). A number whose cents lie
// beyond kMaxOrderCents either way is OutOfRange: larger ones would lose
// their cents as a stored REAL and break the sums of the list.
struct AmountInput {
  enum class Status { Ok, NotANumber, Negative, OutOfRange } status = Status::NotANumber;
  ::Money amount;
};
AmountInput ParseGroupAmount(std::string_view typed, const NumberSeparators& seps);
inline constexpr const char* kBadAmount = "Iznos nije ispravan.";
inline constexpr const char* kNegativeAmount = "Iznos ne može biti negativan.";
inline constexpr const char* kAmountOutOfRange = "Iznos prelazi dozvoljeni opseg (najviše 999.999.999.999,99).";

// The purpose of three lines as typed, each followed by CR LF.
std::string PurposeText(std::string_view line1, std::string_view line2, std::string_view line3);

}  // namespace registers
