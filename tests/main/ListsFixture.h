/*
 * Gives each test its own program, data and runtime folders, a fixed clock, fixed number
 * separators and a copy of the template database opened by the test's own connection. A test fills
 * the data with addOrder and exec, writes options with option, and then calls start. start commits
 * those writes before the program opens the same file, and from then on tr sends writes through
 * the program's transaction. The table helpers read cells, whole columns, the totals label and the
 * selection of the running window. TearDown ends the program before closing the test's connection,
 * then restores the global clock, separators and program folder.
 */
#pragma once
// A started program over a database file the test fills first: the program
// and data folders, the options and the clock are the test's own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <filesystem>
#include <optional>

#include "ListModels.h"
#include "RemovalSignals.h"
#include "OrdersTab.h"
#include "RunApplication.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ini/IniFile.h"
#include "os/Clock.h"
#include "os/Files.h"

class ListsFixture : public ::testing::Test {
 protected:
  testing_support::TempDir prog, home, runtime;
  ScriptedDialogs dialogs;
  std::unique_ptr<Program> program;
  std::optional<testing_support::OpenDb> db;

  void SetUp() override {
    os::SetProgramDir(prog.path());
    // dataDir is built under this folder, so the program reads its options and database from the
    // test's home.
    setenv("LOCALAPPDATA", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // A fixed clock keeps anything that depends on today's date the same on every run.
    os::SetClock([] { return dt::EncodeDateTime({2026, 6, 15, 10, 30, 0, 0}); });
    SetNumberSeparators({".", ","});
    os::ForceDirectories(dataDir());
    // The fresh temporary home has no baza.db yet, so the copy does not meet an existing file.
    std::filesystem::copy_file(testing_support::TemplateDatabasePath(), dataDir() + "baza.db");
    db.emplace(dataDir() + "baza.db");
    // The orders tab, automatic filtering, dated orders of kind 1 in preparation.
    option("ActivePage", "2");
    option("AutoFil", "1");
    option("BezDatuma", "0");
  }
  void TearDown() override {
    // The program is ended first, while the connection that shares its file is still open.
    if (program) EndProgram(*program);
    program.reset();
    db.reset();
    // An empty function puts the real clock back for later tests.
    os::SetClock({});
    ResetNumberSeparators();
    os::SetProgramDir("");
    unsetenv("LOCALAPPDATA");
  }

  // The trailing slash lets file names be appended directly, as in dataDir() + "baza.db".
  std::string dataDir() const { return home.path() + "Bravon/DUVADIZ UDU/data/"; }
  void option(const char* key, const char* value) {
    // Each call opens Opcije.ini and writes one key in the Program section, so a later call for
    // the same key replaces the earlier value.
    ini::IniFile(dataDir() + "Opcije.ini").WriteString("Program", key, value);
  }
  // Before the start the test's own connection writes; afterwards the
  // program's, whose long transaction would keep another writer out.
  db::Transaction& tr() { return program ? program->pocetna->Transakcije : db->tr; }
  void exec(const std::string& sql) { db::Execute(tr(), sql); }
  void commit() {
    // With neither a program nor a connection there is no transaction to commit.
    if (program || db) tr().CommitRetaining();
  }

  struct Order {
    std::string platilac = "Petar Petrović\r\nKralja Petra 1\r\nBeograd\r\n";
    std::string primalac = "Elektrodistribucija\r\nMasarikova 1\r\nBeograd\r\n";
    // std::nullopt writes SQL NULL, as does an unset datum.
    std::optional<int> sifPl = 221;
    std::string valuta = "RSD";
    double iznos = 100;
    std::optional<TDateTime> datum = dt::EncodeDate(2026, 3, 5);
    int kind = 1, status = 1, deleted = 0;
  };
  int64_t addOrder(const Order& o) {
    db::Query q(tr());
    q.SQL.Add(
        "insert into nalozi (id_vrste, platilac, primalac, sif_pl, valuta, iznos, datum, id_statusa, obrisan) "
        "values (:k, :pl, :pr, :s, :v, :i, :d, :st, :o)");
    q.ParamByName("k").SetInteger(o.kind);
    q.ParamByName("pl").SetText(o.platilac);
    q.ParamByName("pr").SetText(o.primalac);
    if (o.sifPl) q.ParamByName("s").SetInteger(*o.sifPl); else q.ParamByName("s").SetNull();
    q.ParamByName("v").SetText(o.valuta);
    q.ParamByName("i").SetFloat(o.iznos);
    if (o.datum) q.ParamByName("d").SetDate(*o.datum); else q.ParamByName("d").SetNull();
    q.ParamByName("st").SetInteger(o.status);
    q.ParamByName("o").SetInteger(o.deleted);
    q.ExecSQL();
    // The row id is taken from the connection behind tr(), so it belongs to the transaction that
    // did the insert.
    return sqlite3_last_insert_rowid(tr().connection().Handle());
  }

  TPocetna& start() {
    // CommitRetaining makes the test's rows visible to the program and keeps the connection
    // usable.
    if (db) db->tr.CommitRetaining();
    program = StartProgram({});
    // Uses EXPECT rather than ASSERT, so the test goes on and the window is still returned.
    EXPECT_EQ(program->result, StartResult::Running);
    return *program->pocetna;
  }
  template <class T>
  T* child(const char* name) const {
    T* w = program->pocetna->findChild<T*>(name);
    // On a miss the name appears in the failure, and nullptr is returned.
    EXPECT_TRUE(w) << name;
    return w;
  }
  QTableView* orders() const { return child<QTableView>("ListaNalogPrenos"); }
  std::string cell(QTableView* v, int row, int col) const {
    return v->model()->index(row, col).data().toString().toStdString();
  }
  std::vector<std::string> column(QTableView* v, int col) const {
    std::vector<std::string> out;
    // Reads every row the model reports, so a filtered list yields only its visible rows.
    for (int r = 0; r < v->model()->rowCount(); ++r) out.push_back(cell(v, r, col));
    return out;
  }
  // The totals line as shown, once the pending events have run.
  std::string summary() const {
    // The totals label is updated through queued events, so these run before it is read.
    QApplication::processEvents();
    return program->pocetna->findChild<QLabel*>("StatusNaloziPanel")->text().toStdString();
  }
  void selectRows(QTableView* v, std::initializer_list<int> rows) {
    // The old selection is cleared first, so only the listed rows end up selected, each as a whole
    // row.
    v->clearSelection();
    for (int r : rows)
      v->selectionModel()->select(v->model()->index(r, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};
