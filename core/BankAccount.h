#pragma once
// Domestic bank account numbers: 3 bank digits, 1 to 13 party digits (padded
// to 13), 2 control digits checked with ISO 7064 MOD 97-10.
#include <string>
#include <string_view>

namespace BankAccount {

inline constexpr const char* kFormMessage =
    "Račun mora imati oblik 3 cifre banke, 1 do 13 cifara partije i 2 kontrolne cifre.";
inline constexpr const char* kControlMessage =
    "Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa.";

// True with the 18 digits in digits; false with the form or control message.
bool TryNormalizeAccount(std::string_view text, std::string& digits, std::string& message);
// True with "bbb-ppppppppppppp-kk"; false with the message of TryNormalizeAccount.
bool TryFormatAccount(std::string_view text, std::string& formatted, std::string& message);
// Not empty and only the digits 0 to 9.
bool IsAllDigits(std::string_view text);

}  // namespace BankAccount
