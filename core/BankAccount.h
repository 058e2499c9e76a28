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
// Remainder modulo 97 of a digit text read from the left, 0 to 96.
int Mod97(std::string_view digits);
// A reference under model 97 as it is checked and carried: without "-" and blanks.
std::string StripModel97Reference(std::string_view reference);
// The first two digits of a stripped model-97 reference are its control
// number (ISO 7064 MOD 97-10 with the control number in front): true when
// the rest followed by them leaves 1 modulo 97. Digits only, at least three.
bool Model97ControlValid(std::string_view digits);

}  // namespace BankAccount
