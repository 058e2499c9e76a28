// .xls workbooks (BIFF in a compound file) read cell by cell.
#include "WorkbookRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadWholeWorkbook(".xls", data, size);
  return 0;
}
