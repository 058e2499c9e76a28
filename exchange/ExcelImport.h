#pragma once
// Import of payment orders and clients from the first worksheet of an .xls
// or .xlsx workbook: every row is read and validated before anything is
// written, then all rows go in under one savepoint, all or none.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Money.h"
#include "db/Sql.h"

namespace ExcelImport {

// Every refusal of the import; the message is the text shown to the user.
class EImport : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kOrderColumns = 19;   // A to S
inline constexpr int kClientColumns = 5;   // A to E
inline constexpr uint32_t kMaxLastRowIndex = 100000;  // rows 1 to 100001

// One validated sheet row.
struct TImportRow {
  int32_t RowNo = 0;                           // as the spreadsheet shows it, from 1
  std::array<std::string, kOrderColumns> Cells;  // A to S, trimmed; clients fill A to E
  Money Amount;                                // orders: column L, whole cents
  int32_t PaymentCode = 0;                     // orders: J, 0 to 999
  int32_t DebitModel = 0;                      // orders: N, 0 to 99
  int32_t CreditModel = 0;                     // orders: Q, 0 to 99
  int32_t PostalCode = 0;                      // clients: E, 0 to 999999
};
using TImportRows = std::vector<TImportRow>;

// Reads the first worksheet into rows (emptied first). orders selects an
// order sheet (A to S after a header row) or a client sheet (A to E, an
// optional header "naziv"). checkAccounts validates and formats accounts;
// allowEmptyNames lets order rows go without payer or recipient names; only
// kindId == 2 matters here (the cash-payment order). Throws EImport with the
// message to show; a bad row is named as "Red %d: ...".
void ReadImportRows(TImportRows& rows, const std::string& fileName, bool orders,
                    bool checkAccounts, bool allowEmptyNames, int32_t kindId);

// An amount typed as text: "1.234,56", "1,234.56", "1 234,56", "1234,5".
Money ParseAmountText(std::string_view text);
// "" gives 0; else a whole number from 0 to maximum, or
// "<label> mora biti ceo broj od 0 do <maximum>.".
int32_t ParseBoundedInt(std::string_view text, std::string_view label, int32_t maximum);
// Replaces the text by its dashed form, or throws the account rule's message.
void NormalizeAccountField(std::string& account);
// Cells first, first + 1 and first + 2, each followed by CR LF.
std::string JoinThreeCells(const TImportRow& row, int first);
// Not empty and only bytes '0' to '9'.
bool IsAllDigits(std::string_view text);

// Inserts the rows in sheet order inside the savepoint "excel_import" and
// commits; on any failure every insert of this call is undone and the error
// ("Red %d: upis nije uspeo. %s" for a refused row) is thrown again.
int32_t InsertImportRows(db::Connection& connection, db::Transaction& transaction,
                         const TImportRows& rows, bool orders, int32_t kindId);

// The two entry routines: read and validate, then insert. The safety backup
// before an import is the command's, made before these are called.
int32_t ImportOrdersFromExcel(db::Connection& connection, db::Transaction& transaction,
                              const std::string& fileName, int32_t kindId, bool checkAccounts,
                              bool allowEmptyNames);
int32_t ImportClientsFromExcel(db::Connection& connection, db::Transaction& transaction,
                               const std::string& fileName, bool checkAccounts);

}  // namespace ExcelImport
