#pragma once
// E-banking export: the selected payment orders written as the import file of
// one of ten bank formats. Every order is validated first; the file is written
// only when all pass, and it replaces the target in one step.
//
// The dataset is an open db::Query over whole `nalozi` rows, read by column
// name. Texts are UTF-8 byte strings; every width counts bytes.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Money.h"
#include "db/Sql.h"
#include "os/DateTime.h"

namespace ExportNalozi {

// Data a bank's program could not read; the message is complete Serbian text.
class EExportValidation : public std::runtime_error {
 public:
  explicit EExportValidation(const std::string& msg) : std::runtime_error(msg) {}
};

// A failed system call while the file is written. The message reads
// "System error, (OS Code %d):", a line break and the system's text.
class EOSError : public std::runtime_error {
 public:
  explicit EOSError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// Format numbers, in the order of the export menu.
enum Format : int {
  kErste = 0,
  kFx = 1,
  kHalcom = 2,
  kHalcomMulti = 3,
  kHalcomNovi = 4,
  kOfficeBankingTxt = 5,
  kOfficeBankingXml = 6,
  kPostanska = 7,
  kRaiffeisenXml = 8,
  kSocieteGenerale = 9,
};

// ---------------------------------------------------------------- field reads
std::string GetFieldText(const db::Query& ds, std::string_view column);     // NULL: ""
Money GetFieldAmount(const db::Query& ds, std::string_view column);         // NULL: 0
std::string GetFieldIntText(const db::Query& ds, std::string_view column);  // NULL or 0: ""
// The column's day; today when NULL. A value that is no date of the years 1 to
// 9999 is refused.
TDateTime GetFieldDateOrToday(const db::Query& ds, std::string_view column);

std::string GetPayerName(const db::Query& ds);
std::string GetPayerAddress(const db::Query& ds);
std::string GetPayerPlace(const db::Query& ds);
std::string GetRecipientName(const db::Query& ds);
std::string GetRecipientAddress(const db::Query& ds);
std::string GetRecipientPlace(const db::Query& ds);
std::string GetPurposeText(const db::Query& ds);

// Over all rows; both keep the current row.
std::string SumAmountCents(db::Query& ds);
int64_t CountRecords(db::Query& ds);

// ------------------------------------------------------------- text functions
std::string TrimControl(std::string_view text);  // bytes below 33 off both ends
std::string GetTextLine(std::string_view text, int line);
std::string TransliterateSerbian(std::string_view text);
std::string FlattenLines(std::string_view text);
std::string FitText(std::string_view text, int width);
std::string ZeroPadLeft(std::string_view text, int width);
std::string KeepDigits(std::string_view text);
std::string ZeroPadOrBlank(std::string_view text, int width);
std::string EscapeXmlText(std::string_view text);

// -------------------------------------------------- accounts, amounts, dates
std::string NormalizeExportAccount(std::string_view account);  // 18 digits
std::string FormatAccountDashed(std::string_view account);     // 3-13-2
std::string FormatAmountCents(Money amount);
std::string FormatAmountDot(Money amount);
std::string FormatDateDdMmYy(TDateTime date);
std::string FormatDateDdMmYyyy(TDateTime date);
std::string FormatIsoDateTime(TDateTime date);

// ------------------------------------------------------------------ validation
void RequireFilled(std::string_view value, std::string_view label);
void RequireDigits(std::string_view value, std::string_view label, int minimum, int maximum);
// side: "platioca" or "primaoca".
void CheckModelReference(const db::Query& ds, std::string_view modelColumn,
                         std::string_view referenceColumn, std::string_view side);
// Every order of the dataset against the format; leaves the dataset on its row.
void ValidateExport(db::Query& ds, int format, std::string_view registrationNumber);

// --------------------------------------------------------------- line builders
std::string BuildErsteHalcomLine(const db::Query& ds);       // 181 bytes
std::string BuildHalcomNoviLine(const db::Query& ds);        // 217 bytes
std::string BuildOfficeBankingTxtLine(const db::Query& ds);  // 217 bytes
std::string BuildSocieteGeneraleLine(const db::Query& ds,
                                     std::string_view registrationNumber);  // 818 bytes
std::string BuildPostanskaLine(const db::Query& ds);
std::string BuildFxHeaderLine(db::Query& ds);       // 163 bytes, with the totals of all rows
std::string BuildFxOrderLine(const db::Query& ds);  // 172 bytes
// HALCOM MULTI records "0", "9" (from the current row) and "1", 180 bytes each.
std::string BuildHalcomMultiHeaderLine(const db::Query& ds, TDateTime valueDate);
std::string BuildHalcomMultiSummaryLine(const db::Query& ds, std::string_view totalCents,
                                        int64_t count);
std::string BuildHalcomMultiOrderLine(const db::Query& ds);
// d_valute, else datum, else today.
TDateTime HalcomMultiValueDate(const db::Query& ds);

// --------------------------------------------------------------------- writers
void WriteLinePerOrderFile(db::Query& ds, const std::string& fileName, int format,
                           std::string_view registrationNumber);
void WriteFxFile(db::Query& ds, const std::string& fileName);
void WriteHalcomMultiFile(db::Query& ds, const std::string& fileName);
void WriteOfficeBankingXml(db::Query& ds, const std::string& fileName);
void WriteRaiffeisenXml(db::Query& ds, const std::string& fileName,
                        std::string_view registrationNumber);

// Each line followed by CR LF, written beside the target under a temporary
// name, flushed to disk and moved over the target; EOSError on failure, with
// the target unchanged and no temporary file left.
void SaveListAtomic(const std::vector<std::string>& lines, const std::string& fileName);

// The module's entry: validate, then write the file of the format.
void ExportOrders(db::Query& ds, const std::string& fileName, int format,
                  std::string_view registrationNumber);

}  // namespace ExportNalozi
