#pragma once
// The payment-code register (sifre_placanja). The code itself is the row's
// key for every change and deletion; each change is committed at once.
#include <cstdint>
#include <string_view>

#include "db/Sql.h"

namespace registers {

// A code as the editor accepts it: an optional sign and decimal digits whose
// value fits a 32-bit integer ("0221" is 221).
bool TryParsePaymentCode(std::string_view text, int32_t& code);

void InsertPaymentCode(db::Transaction& tr, int32_t code, std::string_view opis);
// Moves the row of oldCode to code and opis.
void UpdatePaymentCode(db::Transaction& tr, int64_t oldCode, int32_t code, std::string_view opis);
void DeletePaymentCode(db::Transaction& tr, int64_t code);

}  // namespace registers
