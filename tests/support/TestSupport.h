#pragma once
// Helpers shared by the tests.
#include <string>
#include <vector>

#include "db/Sql.h"

namespace testing_support {

// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder with a trailing "/".
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// A folder under `base` (which ends with "/") whose whole path, without its
// trailing "/", is exactly `bytes` long: folders of `character` (and "x" to
// make up the bytes), none longer than 200 bytes. Every folder but the last
// is made; the result ends with "/".
std::string FolderOfLength(const std::string& base, std::size_t bytes, const std::string& character);
// A name of exactly `bytes` bytes ending in ".db", of `character` with as
// many "x" in front as make up the length.
std::string NameOfLength(std::size_t bytes, const std::string& character);
// The longest whole path of a database that SQLite opens here, from its own
// VFS: its path limit less the room for "-journal".
std::size_t SqlitePathLimit();

// Makes a database file with the program's schema (the same file the build
// turns into the template).
void CreateDatabase(const std::string& path);
// Path of the template made by the build.
std::string TemplateDatabasePath();
// Folder of the committed test data (tests/).
std::string TestDataDir();

// An open connection with its transaction on a database file.
struct OpenDb {
  explicit OpenDb(const std::string& path);
  db::Connection conn;
  db::Transaction tr{conn};
  void exec(const std::string& sql) { db::Execute(tr, sql); }
};

// Another program reading the database file: a connection of its own inside
// a read transaction, whose shared lock makes every writer's COMMIT wait
// until Release or the end.
class HeldRead {
 public:
  explicit HeldRead(const std::string& path);
  ~HeldRead() { Release(); }
  HeldRead(const HeldRead&) = delete;
  HeldRead& operator=(const HeldRead&) = delete;
  void Release();

 private:
  sqlite3* h_ = nullptr;
};

// Another program writing the database file at once: BEGIN IMMEDIATE, the
// statement, COMMIT, waiting at most 200 ms for a lock. "" when it was
// stored, else SQLite's message.
std::string WriteFromAnotherConnection(const std::string& path, const std::string& sql);

// Makes the connection give up a lock after waiting `ms` instead of the
// program's own busy wait, so that refusals come quickly.
void SetBusyWait(db::Connection& conn, int ms);

// Output of a shell command (stdout only).
std::string ShellOutput(const std::string& command);
// Number of pages of a PDF file (pdfinfo); -1 when it is missing or unreadable.
int PdfPageCount(const std::string& path);

// A word of a PDF page as pdftotext finds it, with its box in points from the
// page's top left corner.
struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// The words of one page (from 1), read by pdftotext -bbox.
std::vector<PdfWord> PdfWords(const std::string& path, int page);
// The words whose centres lie in the rectangle (points), as text lines: words
// on one baseline (within a point) left to right, the lines top to bottom.
std::vector<std::vector<PdfWord>> PdfLinesIn(const std::vector<PdfWord>& words, double left,
                                             double top, double right, double bottom);
// A line's words joined by single spaces.
std::string LineText(const std::vector<PdfWord>& line);

}  // namespace testing_support
