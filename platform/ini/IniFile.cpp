/*
 * Keeps INI options in a SimpleIni document held in IniSnapshot's private Doc, and builds IniFile
 * on it by making a fresh snapshot for every call. A snapshot reads the whole file through
 * os::ReadFile when it is constructed and notes whether that worked. Reads and writes then touch
 * only memory until Save turns the document into text and hands it to os::WriteFileAtomic. Each
 * IniFile write is a full read, change and save, so it re-reads the file every time.
 */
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

#include "os/AsciiText.h"
#include "os/Files.h"

namespace ini {

struct IniSnapshot::Doc {
  CSimpleIniA ini;
  bool readable = true;  // false: the file is there but could not be read
};

// Trims bytes below 33 at both ends, then requires strtol to consume all that is left: " 42 "
// gives 42, "42abc" stops at 'a' and fails, and a blank text fails before parsing.
bool ParseIniInteger(const std::string& text, int& out) {
  const std::string s(ascii::Trim(text));
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // errno catches ERANGE; the INT bounds catch values that a 64-bit long holds but int does not,
  // such as 3000000000.
  if (*end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
  if (!(s[0] == '-' || s[0] == '+' || (s[0] >= '0' && s[0] <= '9'))) return false;
  out = static_cast<int>(v);
  return true;
}

IniSnapshot::IniSnapshot(std::string path) : path_(std::move(path)), doc_(std::make_unique<Doc>()) {
  CSimpleIniA& ini = doc_->ini;
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetSpaces(false);  // lines "key=value"
  // A damaged file loads what it can; what it cannot gives defaults.
  if (os::FileExists(path_)) {
    // Read by our own call, not the library's, whose file stays open in a child.
    try {
      // LoadData reports failure as a negative code. A missing file skips this block and stays
      // readable, so the first Save creates it.
      doc_->readable = ini.LoadData(os::ReadFile(path_)) >= 0;
    } catch (const std::exception&) {
      doc_->readable = false;
    }
  }
}

IniSnapshot::~IniSnapshot() = default;
IniSnapshot::IniSnapshot(IniSnapshot&&) noexcept = default;
IniSnapshot& IniSnapshot::operator=(IniSnapshot&&) noexcept = default;

std::string IniSnapshot::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  // The nullptr default tells a missing key from an empty one: a key stored as "key=" returns "",
  // not def.
  const char* v = doc_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  return v ? std::string(v) : def;
}

int IniSnapshot::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const char* v = doc_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  int out = def;
  if (v && ParseIniInteger(v, out)) return out;
  return def;
}

bool IniSnapshot::ReadBool(const std::string& section, const std::string& key, bool def) const {
  const char* v = doc_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!v || !*v) return def;
  // Only the first character counts: "1" and "10" read true, while "true" or "yes" read false.
  return v[0] == '1';
}

bool IniSnapshot::ValueExists(const std::string& section, const std::string& key) const {
  return doc_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

void IniSnapshot::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  // Adds the section and key when they are missing; an existing value is replaced.
  doc_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniSnapshot::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniSnapshot::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniSnapshot::Save() const {
  // Writing what little was read over a file that could not be read would
  // lose every other option in it.
  if (!doc_->readable)
    throw std::runtime_error("Opcije nije moguće pročitati iz datoteke " + path_ + ".");
  std::string data;
  // The whole document is serialized first, so the file is not touched when this fails.
  if (doc_->ini.Save(data) < 0) throw std::runtime_error("Opcije nije moguće pripremiti za upis.");
  // A nonzero result is an errno code, put into the message through strerror.
  if (const int e = os::WriteFileAtomic(path_, data))
    throw std::runtime_error("Opcije nije moguće upisati u datoteku " + path_ + ": " +
                             std::strerror(e));
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  // Builds and discards a snapshot, so every read parses the file anew, and two reads may see
  // different contents.
  return IniSnapshot(path_).ReadString(section, key, def);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return IniSnapshot(path_).ReadInteger(section, key, def);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return IniSnapshot(path_).ReadBool(section, key, def);
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  return IniSnapshot(path_).ValueExists(section, key);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // When the file could not be read, Save throws before writing: the change is lost, but the file
  // stays as it was.
  IniSnapshot s(path_);
  s.WriteString(section, key, value);
  s.Save();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace ini
