// Import row reading and validation of order and client sheets; the workbook
// kind is found from the content, so one target takes both.
#include "ExcelImport.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteInput(".xlsx", data, size);
  ExcelImport::TImportRows rows;
  for (const bool orders : {true, false}) {
    try {
      ExcelImport::ReadImportRows(rows, path, orders, /*checkAccounts=*/true,
                                  /*allowEmptyNames=*/!orders, /*kindId=*/orders ? 1 : 0);
    } catch (const ExcelImport::EImport&) {
    }
  }
  return 0;
}
