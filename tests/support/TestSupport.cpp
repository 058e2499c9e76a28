/*
 * Provides the shared test helpers. These make temporary folders, file and folder paths of an
 * exact byte length for probing path limits, and databases from the program's schema. They also
 * hold extra connections that read or write the same file as another program would, and read PDFs
 * by running pdfinfo and pdftotext. HeldRead and WriteFromAnotherConnection open their own SQLite
 * handles, separate from the db::Connection in OpenDb. Because of that, their locks contend with
 * it just as another process's would.
 */
#include "TestSupport.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "os/Files.h"

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the writable buffer of `tmpl` is passed.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Gives the owner full rights back first, so folders a test made unreadable or unwritable can
  // still be removed. The error code keeps the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// `body` leaves 3 bytes for ".db". The "x" count is the remainder, so whole characters fill the
// rest exactly. For example, 12 bytes of "š" (2 bytes each) gives body 9: one "x", four "š", then
// ".db".
std::string NameOfLength(std::size_t bytes, const std::string& character) {
  const std::size_t body = bytes - 3;
  std::string name(body % character.size(), 'x');
  while (name.size() < body) name += character;
  return name + ".db";
}

std::string FolderOfLength(const std::string& base, std::size_t bytes, const std::string& character) {
  std::string path = base;
  // Each pass adds folder bytes of `character` padded with "x", as NameOfLength does.
  if (path.size() + 2 > bytes) throw std::runtime_error("base too long for " + std::to_string(bytes));
  while (true) {
    // "/" is there; what is left after it, as one folder or one of 200 and more.
    const std::size_t left = bytes - path.size();
    // A 200-byte folder is split off only when more than 203 bytes remain, so after it and its "/"
    // the last folder still gets at least 3 bytes. For example, base length 10 and bytes 300 gives
    // 200 + "/" + an 89-byte last folder.
    const std::size_t part = left > 200 + 3 ? 200 : left;
    std::string folder(part % character.size(), 'x');
    while (folder.size() < part) folder += character;
    path += folder;
    if (part == left) break;
    os::ForceDirectories(path);
    path += "/";
  }
  return path + "/";
}

std::size_t SqlitePathLimit() {
  // The default VFS's limit less the 8 bytes of "-journal".
  return static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - std::strlen("-journal");
}

void CreateDatabase(const std::string& path) {
  const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
  sqlite3* h = nullptr;
  if (sqlite3_open(path.c_str(), &h) != SQLITE_OK) throw std::runtime_error("open " + path);
  char* err = nullptr;
  // One sqlite3_exec runs every statement of the schema file in turn.
  const int rc = sqlite3_exec(h, schema.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free, and the throw comes after the handle is closed.
  const std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(h);
  if (rc != SQLITE_OK) throw std::runtime_error("schema: " + msg);
}

std::string TemplateDatabasePath() { return DUVADIZ_TEMPLATE_DB; }
std::string TestDataDir() { return os::IncludeTrailingDelimiter(DUVADIZ_TEST_DATA_DIR); }

OpenDb::OpenDb(const std::string& path) {
  conn.DatabaseName = path;
  conn.Open();
}

HeldRead::HeldRead(const std::string& path) {
  // BEGIN alone takes no lock. The SELECT on sqlite_master is what takes the shared lock that the
  // open transaction then keeps.
  if (sqlite3_open_v2(path.c_str(), &h_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_exec(h_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // The message is read before Release closes the handle.
    const std::string msg = h_ ? sqlite3_errmsg(h_) : "out of memory";
    Release();
    throw std::runtime_error("the reader could not start: " + msg);
  }
}

// Safe to call twice, because `h_` is cleared. COMMIT ends the read and drops its lock before the
// close.
void HeldRead::Release() {
  if (!h_) return;
  sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(h_);
  h_ = nullptr;
}

std::string WriteFromAnotherConnection(const std::string& path, const std::string& sql) {
  sqlite3* h = nullptr;
  std::string failure;
  if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(h, 200);
    // BEGIN IMMEDIATE takes the write lock at once. The first step that fails stops the rest, and
    // its message is returned.
    for (const std::string& step : {std::string("BEGIN IMMEDIATE"), sql, std::string("COMMIT")}) {
      if (sqlite3_exec(h, step.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        failure = sqlite3_errmsg(h);
        break;
      }
    }
  } else {
    failure = h ? sqlite3_errmsg(h) : "out of memory";
  }
  sqlite3_close(h);  // rolls back what a failure left open
  return failure;
}

void SetBusyWait(db::Connection& conn, int ms) { sqlite3_busy_timeout(conn.Handle(), ms); }

std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[4096];
    // Reads until fread returns 0. The output is empty if popen failed.
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    pclose(f);
  }
  return out;
}

int PdfPageCount(const std::string& path) {
  if (!os::FileExists(path)) return -1;
  const std::string info = ShellOutput("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  // atoi skips the spaces after the 6 characters of "Pages:". A missing "Pages:" line gives -1.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::vector<PdfWord> PdfWords(const std::string& path, int page) {
  const std::string n = std::to_string(page);
  const std::string xml = ShellOutput("pdftotext -bbox -f " + n + " -l " + n + " '" + path + "' - 2>/dev/null");
  // Groups 1 to 4 are the box and group 5 is the text of one word element of pdftotext's output.
  static const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(xml.begin(), xml.end(), word), end; it != end; ++it) {
    std::string text = (*it)[5];
    // "&amp;" is decoded last, so text written as "&amp;lt;" ends as "&lt;" and not "<".
    for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                    {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), c);
    words.push_back({text, std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return words;
}

std::vector<std::vector<PdfWord>> PdfLinesIn(const std::vector<PdfWord>& words, double left,
                                             double top, double right, double bottom) {
  std::vector<PdfWord> inside;
  for (const PdfWord& w : words) {
    // A word counts as inside when the centre of its box is in the rectangle, even if its edges
    // stick out.
    const double cx = (w.xMin + w.xMax) / 2, cy = (w.yMin + w.yMax) / 2;
    if (cx >= left && cx <= right && cy >= top && cy <= bottom) inside.push_back(w);
  }
  std::sort(inside.begin(), inside.end(),
            [](const PdfWord& a, const PdfWord& b) { return a.yMax < b.yMax; });
  std::vector<std::vector<PdfWord>> lines;
  for (const PdfWord& w : inside) {
    // A new line starts when yMax differs from the first word's yMax in the current line by more
    // than one point. For example, 100.0 and 100.6 share a line, while 102.0 starts the next one.
    if (lines.empty() || std::abs(lines.back().front().yMax - w.yMax) > 1) lines.emplace_back();
    lines.back().push_back(w);
  }
  for (auto& l : lines)
    std::sort(l.begin(), l.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
  return lines;
}

std::string LineText(const std::vector<PdfWord>& line) {
  std::string out;
  for (const PdfWord& w : line) out += (out.empty() ? "" : " ") + w.text;
  return out;
}

}  // namespace testing_support
