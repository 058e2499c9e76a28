#pragma once
// Reading a written .xls back through the second, independent reader
// (xlrd, by the committed script dump_xls.py).
#include <cstdio>
#include <stdexcept>
#include <string>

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

}  // namespace xls_check
