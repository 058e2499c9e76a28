#pragma once
// Compound files (the container of .xls): our writer of a one-stream file,
// and a reader of one stream, mini stream included.
#include <string>

namespace spreadsheet {

// A compound file of 512-byte sectors holding one stream; streams below
// 4096 bytes are padded so that no mini stream is needed.
std::string CompoundFile(std::string stream, const std::u16string& streamName);

// From the bytes of a compound file: the first stream named "Workbook" or "Book" (ASCII case
// ignored) and that name; throws ESpreadsheet for a broken container.
std::string ReadWorkbookStream(const std::string& fileBytes, std::u16string& name);

}  // namespace spreadsheet
