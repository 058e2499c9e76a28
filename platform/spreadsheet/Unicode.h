#pragma once
// Text conversions of the workbook readers: UTF-16 and the single-byte
// Windows code pages of old .xls files, to UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace spreadsheet {

void AppendUtf8(std::string& out, char32_t cp);
// UTF-16 units; a lone surrogate becomes U+FFFD.
void AppendUtf16(std::string& out, const char16_t* units, size_t n);
// Bytes in code page 1250, 1251 or 1252 (367 and 20127, US-ASCII, read as
// 1252); false for any other code page.
bool AppendCodePage(std::string& out, uint16_t codePage, std::string_view bytes);

}  // namespace spreadsheet
