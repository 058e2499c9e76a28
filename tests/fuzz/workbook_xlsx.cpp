// .xlsx workbooks (zip package of XML parts) read cell by cell.
#include "WorkbookRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadWholeWorkbook(".xlsx", data, size);
  return 0;
}
