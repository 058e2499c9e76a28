// Amount texts and account numbers as typed by users or found in sheets.
#include <cstdlib>
#include <string>
#include <string_view>

#include "BankAccount.h"
#include "ExcelImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const Money m = ExcelImport::ParseAmountText(text);
    if (CurrencyToCents(m) < 0) std::abort();
  } catch (const ExcelImport::EImport&) {
  }
  try {
    (void)ExcelImport::ParseBoundedInt(text, "Šifra plaćanja", 999);
  } catch (const ExcelImport::EImport&) {
  }

  std::string digits, message, formatted;
  const bool valid = BankAccount::TryNormalizeAccount(text, digits, message);
  // A valid account is 18 digits that leave 1 modulo 97; an invalid one says why.
  if (valid) {
    if (digits.size() != 18 || !BankAccount::IsAllDigits(digits) || !message.empty()) std::abort();
    int r = 0;
    for (char c : digits) r = (r * 10 + (c - '0')) % 97;
    if (r != 1) std::abort();
  } else if (!digits.empty() || message.empty()) {
    std::abort();
  }
  if (BankAccount::TryFormatAccount(text, formatted, message) != valid) std::abort();
  if (valid && formatted.size() != 20) std::abort();
  std::string field(text);
  try {
    ExcelImport::NormalizeAccountField(field);
  } catch (const ExcelImport::EImport&) {
  }
  return 0;
}
