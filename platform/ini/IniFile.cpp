#include "ini/IniFile.h"

#define SI_NO_CONVERSION
// Debian's header keeps the template bodies behind this switch; we need no
// prebuilt library (and no ICU) when this one file instantiates them.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "os/Files.h"
#include "os/AsciiText.h"

namespace ini {
namespace {

// False when the file is there but could not be read.
bool Load(CSimpleIniA& ini, const std::string& path) {
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetSpaces(false);  // lines "key=value"
  if (!os::FileExists(path)) return true;
  // A damaged file loads what it can; what it cannot gives defaults.
  return ini.LoadFile(path.c_str()) >= 0;
}

const char* Raw(const std::string& path, const std::string& section, const std::string& key,
                CSimpleIniA& ini) {
  Load(ini, path);
  return ini.GetValue(section.c_str(), key.c_str(), nullptr);
}

}  // namespace

bool ParseIniInteger(const std::string& text, int& out) {
  const std::string s(ascii::Trim(text));
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
  if (!(s[0] == '-' || s[0] == '+' || (s[0] >= '0' && s[0] <= '9'))) return false;
  out = static_cast<int>(v);
  return true;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  CSimpleIniA ini;
  const char* v = Raw(path_, section, key, ini);
  return v ? std::string(v) : def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  CSimpleIniA ini;
  const char* v = Raw(path_, section, key, ini);
  int out = def;
  if (v && ParseIniInteger(v, out)) return out;
  return def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  CSimpleIniA ini;
  const char* v = Raw(path_, section, key, ini);
  if (!v || !*v) return def;
  return v[0] == '1';
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  CSimpleIniA ini;
  return Raw(path_, section, key, ini) != nullptr;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  CSimpleIniA ini;
  // Writing what little was read over a file that could not be read would
  // lose every other option in it.
  if (!Load(ini, path_))
    throw std::runtime_error("Opcije nije moguće pročitati iz datoteke " + path_ + ".");
  ini.SetValue(section.c_str(), key.c_str(), value.c_str());
  std::string data;
  if (ini.Save(data) < 0) throw std::runtime_error("Opcije nije moguće pripremiti za upis.");
  const std::string tmp = path_ + ".tmp";
  try {
    os::WriteFile(tmp, data);
  } catch (...) {
    os::DeleteFile(tmp);
    throw std::runtime_error("Opcije nije moguće upisati u datoteku " + path_ + ".");
  }
  if (const int e = os::MoveFileReplace(tmp, path_)) {
    os::DeleteFile(tmp);
    throw std::runtime_error("Opcije nije moguće upisati u datoteku " + path_ + ": " +
                             std::strerror(e));
  }
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace ini
