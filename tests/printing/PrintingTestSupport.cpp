/*
 * Builds the fixtures the printing tests share. OrderDb makes a database in its own temporary
 * folder with order 1 holding only id, hitno, id_statusa and obrisan; tests overwrite columns with
 * Set and read the row through Row. RecordingBackend keeps the printer, raw flag and bytes of the
 * last document in a Log the test also holds, and throws at the step failAt names. Hex and
 * EnsureGuiApp format bytes for messages and create the offscreen Qt application.
 */
#include "PrintingTestSupport.h"

#include <QGuiApplication>
#include <cstdio>

namespace printing_test {

OrderDb::OrderDb() {
  testing_support::CreateDatabase(dir.file("baza.db"));
  db = std::make_unique<testing_support::OpenDb>(dir.file("baza.db"));
  db->exec("INSERT INTO nalozi (id, hitno, id_statusa, obrisan) VALUES (1, NULL, 1, 0)");
  // Built once on the database's transaction and reused by Row, so the reference Row returns stays
  // valid as long as the OrderDb.
  query = std::make_unique<db::Query>(db->tr);
}

void OrderDb::Set(const std::vector<std::pair<std::string, db::Value>>& columns) {
  for (const auto& [name, value] : columns) {
    db::Query q(db->tr);
    q.SQL.Add("UPDATE nalozi SET " + name + " = :v WHERE id = 1");  // name: test's own
    q.ParamByName("v").SetValue(value);
    q.ExecSQL();
  }
}

const db::Query& OrderDb::Row() {
  // Closed and reopened on every call, so columns written by Set since the last call are read
  // back.
  query->Close();
  query->SQL.Clear();
  query->SQL.Add("select * from nalozi S where id in (1)");
  query->Open();
  return *query;
}

void RecordingBackend::StartDocument(const std::string& printer, const std::string&, bool raw) {
  if (log->failAt == FailAt::Start) throw printer::EPrinter("start failed");
  log->printer = printer;
  log->raw = raw;
  log->data.clear();
}

void RecordingBackend::WriteData(std::string_view bytes) {
  if (log->failAt == FailAt::Write) throw printer::EPrinter("write failed");
  log->data.append(bytes);
}

void RecordingBackend::FinishDocument() {
  if (log->failAt == FailAt::Finish) {
    // A failing finish counts one cancellation before throwing.
    CancelDocument();
    throw printer::EPrinter("finish failed");
  }
  ++log->finished;
}

std::shared_ptr<RecordingBackend::Log> InstallRecordingPrinter(std::vector<std::string> printers) {
  auto log = std::make_shared<RecordingBackend::Log>();
  log->printers = std::move(printers);
  printer::SetPrinterBackend(std::make_unique<RecordingBackend>(log));
  return log;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (const unsigned char c : bytes) {
    // A space goes only between bytes: two bytes 0x1B 0x40 give "1B 40".
    std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", c);
    out += buf;
  }
  return out;
}

void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "printing_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);  // lives to the end of the process
}

}  // namespace printing_test
