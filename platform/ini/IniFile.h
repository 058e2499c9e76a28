#pragma once
// Typed options by section and key in an INI text file.
//
// Every read looks at the file as it is now and every write goes to the file
// at once (written beside it and moved over it), so two objects on the same
// file never undo each other's changes. A missing or unreadable file reads as
// empty; a value of the wrong form gives the default.
#include <string>

namespace ini {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& FileName() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Decimal integer (blanks around it allowed); anything else gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Non-empty: true when the first character is "1"; missing or empty: def.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Throw std::runtime_error when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

 private:
  std::string path_;
};

// Parses a whole decimal integer as the INI reader does; false when it is none.
bool ParseIniInteger(const std::string& text, int& out);

}  // namespace ini
