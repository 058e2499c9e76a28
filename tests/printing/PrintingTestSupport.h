#pragma once
// Helpers of the printing tests: an orders database in a temporary folder and
// a printer backend that records what it is given and fails on request.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "printer/RawPrinter.h"

namespace printing_test {

// A database with one order row (id 1) whose columns are all NULL until set.
struct OrderDb {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::OpenDb> db;
  std::unique_ptr<db::Query> query;

  OrderDb();
  // Sets columns of order 1 (bound values) and reopens the query on it.
  void Set(const std::vector<std::pair<std::string, db::Value>>& columns);
  const db::Query& Row();
};

struct RecordingBackend : printer::TPrintBackend {
  enum class FailAt { Nothing, Start, Write, Finish };
  struct Log {
    std::vector<std::string> printers;
    FailAt failAt = FailAt::Nothing;
    std::string printer;  // of the last document
    bool raw = false;
    std::string data;
    int finished = 0;
    int cancelled = 0;
  };
  std::shared_ptr<Log> log;

  explicit RecordingBackend(std::shared_ptr<Log> l) : log(std::move(l)) {}
  std::vector<std::string> Printers() override { return log->printers; }
  std::string DefaultPrinter() override { return log->printers.empty() ? "" : log->printers[0]; }
  void StartDocument(const std::string& printer, const std::string&, bool raw) override;
  void WriteData(std::string_view bytes) override;
  void FinishDocument() override;
  void CancelDocument() noexcept override { ++log->cancelled; }
};

// Installs a recording backend with the given printers as Printer()'s; the
// returned log shows what it got.
std::shared_ptr<RecordingBackend::Log> InstallRecordingPrinter(std::vector<std::string> printers);

std::string Hex(const std::string& bytes);

// The Qt application object of the tests that draw (offscreen), made once.
void EnsureGuiApp();

}  // namespace printing_test
