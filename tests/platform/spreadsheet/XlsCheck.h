#pragma once
// Reading a written .xls back through two readers: xlrd (by the committed
// script dump_xls.py) and ours, in the same lines so that they compare.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "spreadsheet/Workbook.h"

namespace xls_check {

inline std::string DumpWithXlrd(const std::string& file) {
  const std::string cmd = std::string("/usr/bin/python3 '") + XLS_DUMP_SCRIPT + "' '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) throw std::runtime_error("popen");
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Python's repr of a float, as the xlrd dump prints numbers.
inline std::string PyRepr(double v) {
  char buf[64];
  for (int p = 1; p <= 17; ++p) {
    snprintf(buf, sizeof buf, "%.*g", p, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string s = buf;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The xlrd dump's lines without their last field (the alignment, which our
// reader does not keep).
inline std::string WithoutAlignment(const std::string& dump) {
  std::string out;
  size_t start = 0;
  bool first = true;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(start, end - start);
    if (!first) line = line.substr(0, line.rfind('\t'));
    out += line + "\n";
    first = false;
    start = end + 1;
  }
  return out;
}

// A text as the dumps write it: control characters as \xHH.
inline std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) {
      out += c;
      continue;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", u);
    out += buf;
  }
  return out;
}

// The first sheet through our reader: the sheet names joined by "|", then
// row, column, t or n and the value of every cell.
inline std::string DumpWithOurReader(const std::string& file) {
  auto wb = spreadsheet::Workbook::Open(file);
  std::string out;
  for (size_t i = 0; i < wb->SheetCount(); ++i) out += (i ? "|" : "") + wb->SheetName(i);
  out += "\n";
  const spreadsheet::Worksheet ws = wb->ReadSheet(0);
  for (const spreadsheet::Worksheet::Cell& c : ws.cells_) {
    const uint32_t row = uint32_t(c.key >> 16), col = uint32_t(c.key & 0xFFFF);
    out += std::to_string(row) + "\t" + std::to_string(col) + "\t";
    if (ws.IsNumber(row, col)) out += "n\t" + PyRepr(ws.NumberValue(row, col)) + "\n";
    else out += "t\t" + Escaped(ws.DisplayText(row, col)) + "\n";
  }
  return out;
}

}  // namespace xls_check
