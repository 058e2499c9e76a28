#include "TestSupport.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "os/Files.h"

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void CreateDatabase(const std::string& path) {
  const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
  sqlite3* h = nullptr;
  if (sqlite3_open(path.c_str(), &h) != SQLITE_OK) throw std::runtime_error("open " + path);
  char* err = nullptr;
  const int rc = sqlite3_exec(h, schema.c_str(), nullptr, nullptr, &err);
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

std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    pclose(f);
  }
  return out;
}

int PdfPageCount(const std::string& path) {
  if (!os::FileExists(path)) return -1;
  const std::string info = ShellOutput("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

}  // namespace testing_support
