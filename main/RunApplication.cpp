#include "RunApplication.h"

#include <clocale>
#include <exception>

#include "VersionInfo.h"
#include "gui/Dialogs.h"
#include "gui/QtTexts.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt takes the user's locale for the C library too; in a Serbian one the
  // decimal comma would break every number the program reads or writes with
  // it (SQLite texts, times with fractions of a second).
  std::setlocale(LC_NUMERIC, "C");
  // Qt's own texts (context menus of every edit, the file dialogs) in Serbian.
  ui::UseSerbianQtTexts();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowUnhandledException(e.what());
  } catch (...) {
    ShowUnhandledException("Nepoznata greška.");
  }
  return false;
}

void ShowUnhandledException(const char* message) {
  try {
    ui::ShowMessage(nullptr, ui::MsgType::Error, QString::fromUtf8(version::ProductName),
                    QString::fromUtf8(message), ui::Ok);
  } catch (...) {
    // Nothing more can be done for a failure while reporting a failure.
  }
}

void NameApplication() {
  // No display name: Qt would append it to every window title on X11.
  QApplication::setApplicationName(QString::fromUtf8(version::ProductName));
  QApplication::setApplicationVersion(QString::fromUtf8(version::FileVersion));
  QApplication::setOrganizationName(QString::fromUtf8(version::CompanyName));
}

Program::~Program() {
  if (ucitavanje == wait.get()) ucitavanje = nullptr;
  wait.reset();
  pocetna.reset();
}

std::unique_ptr<Program> StartProgram(const QStringList& arguments) {
  auto p = std::make_unique<Program>();
  p->guard = std::make_unique<ui::SingleInstance>("Rorizer");
  if (!p->guard->Start(arguments)) {
    p->result = StartResult::SecondInstance;
    return p;
  }
  p->pocetna = std::make_unique<TPocetna>();
  Pocetna = p->pocetna.get();
  QObject::connect(p->guard.get(), &ui::SingleInstance::OtherInstance, p->pocetna.get(),
                   [w = p->pocetna.get()](int n, const QStringList& a) { w->MutexOtherInstance(n, a); });
  bool ok = true;
  try {
    ok = p->pocetna->FormCreate();
  } catch (const std::exception& e) {
    // A later start step failed: report it and go on, as the window still opens.
    ShowUnhandledException(e.what());
  }
  if (!ok) {
    p->result = StartResult::DatabaseError;
    return p;
  }
  p->wait = std::make_unique<Tucitavanje>(p->pocetna.get());
  ucitavanje = p->wait.get();
  try {
    p->pocetna->show();
  } catch (const std::exception& e) {
    ShowUnhandledException(e.what());
  }
  return p;
}

void EndProgram(Program& program) {
  if (program.pocetna) {
    try {
      program.pocetna->FormDestroy();
    } catch (const std::exception& e) {
      ShowUnhandledException(e.what());
    }
    program.pocetna->Konekcija.Close();
  }
}

int RunApplication(int argc, char** argv) {
  TApplication app(argc, argv);
  NameApplication();

  auto program = StartProgram(QApplication::arguments());
  switch (program->result) {
    case StartResult::SecondInstance: return 0;
    case StartResult::DatabaseError: return 1;
    case StartResult::Running: break;
  }
  const int rc = QApplication::exec();
  EndProgram(*program);
  return rc;
}
