#pragma once
// Typed options by section and key in an INI text file.
//
// IniFile: every read looks at the file as it is now and every write goes to
// the file at once, so two objects on the same file never undo each other's
// changes. IniSnapshot: the file read once; reads come from memory and the
// writes reach the file together, in one atomic replace, on Save. Either way a
// missing or unreadable file reads as empty, a value of the wrong form gives
// the default, and a file that is there but could not be read is never
// written over.
#include <memory>
#include <string>

namespace ini {

class IniSnapshot {
 public:
  explicit IniSnapshot(std::string path);  // reads the file
  ~IniSnapshot();
  IniSnapshot(IniSnapshot&&) noexcept;
  IniSnapshot& operator=(IniSnapshot&&) noexcept;
  const std::string& FileName() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Decimal integer (blanks around it allowed); anything else gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Non-empty: true when the first character is "1"; missing or empty: def.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Change the values in memory only.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Writes every value to the file in one step; throws std::runtime_error when
  // the file could not be read at load or cannot be written now.
  void Save() const;

 private:
  struct Doc;
  std::string path_;
  std::unique_ptr<Doc> doc_;
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& FileName() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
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
