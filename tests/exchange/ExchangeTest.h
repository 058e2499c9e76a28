#pragma once
// Shared pieces of the exchange tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ExcelImport.h"
#include "TestSupport.h"

namespace exchange_test {

inline std::string Data(const std::string& name) { return std::string(EXCHANGE_DATA_DIR) + "/" + name; }

// The message of the import error f throws.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ExcelImport::EImport& e) {
    return e.what();
  }
  return "(no error)";
}

// A fresh database with the program's schema and an open connection.
struct DbTest : testing::Test {
  testing_support::TempDir dir;
  std::string path = dir.file("baza.db");
  std::unique_ptr<testing_support::OpenDb> db;
  void SetUp() override {
    testing_support::CreateDatabase(path);
    db = std::make_unique<testing_support::OpenDb>(path);
  }
};

}  // namespace exchange_test
