// The options file as found on disk: typed reads, and a write over what was read.
#include <cstdlib>

#include "FuzzInput.h"
#include "ini/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteInput(".ini", data, size);
  ini::IniFile file(path);
  (void)file.ReadInteger("Program", "ActivePage", 4);
  (void)file.ReadBool("Program", "AutoFil", true);
  (void)file.ReadString("Opcije", "valuta", "RSD");
  (void)file.ValueExists("Backup", "Directory");
  try {
    file.WriteInteger("Program", "BrKopija", 2);
    if (file.ReadInteger("Program", "BrKopija", 0) != 2) std::abort();
  } catch (const std::runtime_error&) {
  }
  int value = 0;
  (void)ini::ParseIniInteger(std::string(reinterpret_cast<const char*>(data), size), value);
  return 0;
}
