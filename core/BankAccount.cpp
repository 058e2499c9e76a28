/*
 * Checks domestic account numbers and model-97 references. Normalize accepts either the dashed
 * form or plain digits cut by position: 3 bank digits, the last 2 as control, and the rest as the
 * party number. It pads the party number to 13 digits and compares the control digits with the MOD
 * 97-10 value of the 16-digit body. TryNormalizeAccount and TryFormatAccount both wrap Normalize
 * and differ only in how they present the 18 digits.
 */
#include "BankAccount.h"
#include "os/AsciiText.h"

namespace BankAccount {
using ascii::Trim;

bool IsAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The remainder is folded in digit by digit, so texts of any length never overflow; "123" gives 1,
// 12, then 123 % 97 = 26.
int Mod97(std::string_view digits) {
  int r = 0;
  for (char c : digits) r = (r * 10 + (c - '0')) % 97;
  return r;
}

std::string StripModel97Reference(std::string_view reference) {
  std::string out;
  for (char c : reference)
    if (c != '-' && c != ' ') out += c;
  return out;
}

// The two leading control digits move to the end. For example, "951" is rotated to "195", and 195
// % 97 = 1, so it is valid.
bool Model97ControlValid(std::string_view digits) {
  if (digits.size() < 3 || !IsAllDigits(digits)) return false;
  std::string rotated(digits.substr(2));
  rotated.append(digits.substr(0, 2));
  return Mod97(rotated) == 1;
}

namespace {

// Reads text only; the caller's outputs may share its storage.
const char* Normalize(std::string_view text, std::string& digits) {
  const std::string_view t = Trim(text);
  std::string_view bank, party, control;
  if (t.find('-') == std::string_view::npos) {
    // Without dashes the length must be 6 (3 + 1 + 2) to 18 (3 + 13 + 2) characters.
    if (t.size() < 6 || t.size() > 18) return kFormMessage;
    bank = t.substr(0, 3);
    party = t.substr(3, t.size() - 5);
    control = t.substr(t.size() - 2);
  } else {
    // Exactly three parts: two dashes, no third.
    const size_t first = t.find('-');
    const size_t second = t.find('-', first + 1);
    if (second == std::string_view::npos || t.find('-', second + 1) != std::string_view::npos)
      return kFormMessage;
    bank = Trim(t.substr(0, first));
    party = Trim(t.substr(first + 1, second - first - 1));
    control = Trim(t.substr(second + 1));
  }
  if (bank.size() != 3 || party.empty() || party.size() > 13 || control.size() != 2)
    return kFormMessage;
  if (!IsAllDigits(bank) || !IsAllDigits(party) || !IsAllDigits(control)) return kFormMessage;

  std::string body(bank);
  // A short party number is padded with zeros to 13 digits, e.g. "1234" gets nine zeros, so every
  // body has 16 digits.
  body.append(13 - party.size(), '0').append(party);
  // Times 100 stands for two appended zero digits. 98 minus that remainder gives the control, from
  // 2 to 98, that leaves the whole 18 digits at 1 modulo 97.
  const int expected = 98 - (Mod97(body) * 100) % 97;
  const int given = (control[0] - '0') * 10 + (control[1] - '0');
  if (given != expected) return kControlMessage;
  digits = body.append(control);
  return nullptr;
}

}  // namespace

bool TryNormalizeAccount(std::string_view text, std::string& digits, std::string& message) {
  std::string found;
  const char* failure = Normalize(text, found);
  // The digits come out empty on failure, since found is filled only on success.
  digits = std::move(found);
  message = failure ? failure : "";
  return failure == nullptr;
}

bool TryFormatAccount(std::string_view text, std::string& formatted, std::string& message) {
  std::string d;
  const char* failure = Normalize(text, d);
  formatted = failure ? std::string()
                      : d.substr(0, 3) + "-" + d.substr(3, 13) + "-" + d.substr(16, 2);
  message = failure ? failure : "";
  return failure == nullptr;
}

}  // namespace BankAccount
