#pragma once
// The two workbook readers behind Workbook::Open.
#include <memory>
#include <string>

#include "spreadsheet/Workbook.h"

namespace spreadsheet {

std::unique_ptr<Workbook> OpenXls(const std::string& fileName, const ReadOptions& options);
std::unique_ptr<Workbook> OpenXlsx(const std::string& fileName, const ReadOptions& options);

inline constexpr const char* kCorruptMessage = "Excel fajl je oštećen ili nepotpun.";
inline constexpr const char* kTooLargeMessage =
    "Excel fajl je prevelik ili sadrži previše podataka za uvoz.";

}  // namespace spreadsheet
