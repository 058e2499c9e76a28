#pragma once
// The two workbook readers behind Workbook::Open.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/Workbook.h"

namespace spreadsheet {

std::unique_ptr<Workbook> OpenXls(const std::string& fileName, const ReadOptions& options);
std::unique_ptr<Workbook> OpenXlsx(const std::string& fileName, const ReadOptions& options);

// The number formats of a workbook's cell styles (XF records, <xf>
// elements): each distinct format once, however many styles share it, so
// that a file of many styles over one long code costs one copy of it.
class StyleFormats {
 public:
  // The next style, with its format's id and code ("" for General).
  void Add(uint32_t formatId, std::string_view code) {
    auto [it, fresh] = byId_.try_emplace(formatId, static_cast<uint32_t>(codes_.size()));
    if (fresh) {
      codes_.emplace_back(code.empty() ? std::string_view("General") : code);
      isDate_.push_back(IsDateFormat(codes_.back()));
    }
    ofStyle_.push_back(it->second);
  }
  size_t Styles() const { return ofStyle_.size(); }
  // The style's format as an index into Codes().
  uint32_t Format(size_t style) const { return ofStyle_[style]; }
  bool IsDate(size_t style) const { return isDate_[ofStyle_[style]]; }
  // The worksheet's format codes; 0 is General.
  const std::vector<std::string>& Codes() const { return codes_; }

 private:
  std::vector<std::string> codes_{"General"};
  std::vector<bool> isDate_{false};
  std::vector<uint32_t> ofStyle_;
  std::map<uint32_t, uint32_t> byId_;
};

inline constexpr const char* kCorruptMessage = "Excel fajl je oštećen ili nepotpun.";
inline constexpr const char* kTooLargeMessage =
    "Excel fajl je prevelik ili sadrži previše podataka za uvoz.";

}  // namespace spreadsheet
