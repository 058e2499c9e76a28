#pragma once
// A fresh database with the program's schema for the register commands, with
// small helpers to write orders and read back what was stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "db/Sql.h"

namespace registers_test {

// One order; every column has a value so that copies can be compared.
struct Order {
  int64_t kind = 1;
  std::string platilac = "Ana Anić\r\nBulevar 1\r\nBeograd\r\n";
  std::string primalac = "Firma d.o.o.\r\nGlavna 2\r\nNiš\r\n";
  int64_t sifPl = 221;
  std::string opis = "Račun 1\r\n\r\n\r\n";
  std::string valuta = "RSD";
  double iznos = 1234.5;
  int64_t mod1 = 97, mod2 = 0;
  std::string poz1 = "11-22", rnPl = "160-0000000000001-23", poz2 = "", rnPr = "205-0000000000002-34";
  std::string mesto = "Beograd";
  double datum = 2461000.5, dValute = 2461001.5;
  int64_t hitno = 0, status = 3, obrisan = 0;
  int64_t idSablona = 0;
};

struct RegistersTest : ::testing::Test {
  testing_support::TempDir dir;
  std::string path = dir.file("baza.db");
  std::unique_ptr<testing_support::OpenDb> db;

  void SetUp() override {
    testing_support::CreateDatabase(path);
    db = std::make_unique<testing_support::OpenDb>(path);
  }

  int64_t AddOrder(const Order& o) { return AddOrderTo(db->tr, o); }
  static int64_t AddOrderTo(db::Transaction& tr, const Order& o);

  // Rows of a query as "a|b|c" lines, NULL as "∅", read on our connection.
  std::string Rows(const std::string& sql) { return RowsOn(db->tr, sql); }
  static std::string RowsOn(db::Transaction& tr, const std::string& sql);

  // Every table's rows as committed, read through a connection of its own.
  static std::string CommittedContent(const std::string& path);
  // Rows of a query over what is committed.
  static std::string CommittedRows(const std::string& path, const std::string& sql);
};

// The message of the exception f throws; "(no error)" when none.
std::string ErrorOf(const std::function<void()>& f);

}  // namespace registers_test
