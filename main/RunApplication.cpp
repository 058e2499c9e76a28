#include "RunApplication.h"

#include <QDialog>
#include <QTimer>
#include <clocale>
#include <exception>

#include "VersionInfo.h"
#include "Widgets.h"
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
  endSignals.reset();
  if (ucitavanje == wait.get()) ucitavanje = nullptr;
  wait.reset();
  pocetna.reset();
}

std::unique_ptr<Program> StartProgram(const QStringList& arguments, os::SignalPipe* endSignals) {
  auto p = std::make_unique<Program>();
  p->guard = std::make_unique<ui::SingleInstance>("Rorizer");
  if (!p->guard->Start(arguments)) {
    p->result = StartResult::SecondInstance;
    return p;
  }
  p->pocetna = std::make_unique<TPocetna>();
  Pocetna = p->pocetna.get();
  if (endSignals && endSignals->ReadFd() >= 0) {
    p->endSignals = std::make_unique<QSocketNotifier>(endSignals->ReadFd(), QSocketNotifier::Read);
    QObject::connect(p->endSignals.get(), &QSocketNotifier::activated, p->pocetna.get(),
                     [endSignals, program = p.get()] {
                       while (endSignals->Take() != 0) {
                       }
                       CloseProgram(*program);
                     });
  }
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
  // A signal during the start: closed once the loop runs, as the close box
  // could have been pressed no earlier.
  if (p->endRequested) QTimer::singleShot(0, p->pocetna.get(), [program = p.get()] { CloseProgram(*program); });
  return p;
}

namespace {

// Handlers that open dialog after dialog are let go after this many.
constexpr int kModalRounds = 50;

void CloseWhenFree(Program& program, int round) {
  TPocetna* w = program.pocetna.get();
  if (!w) return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (round >= kModalRounds) {
      // Every loop ends now and every later one at once; the handlers unwind.
      QCoreApplication::exit(0);
      return;
    }
    // Cancelled as its Cancel button would; the next look comes after its
    // handler has gone on.
    if (auto* d = qobject_cast<QDialog*>(modal))
      d->reject();
    else
      modal->close();
    QTimer::singleShot(0, w, [&program, round] { CloseWhenFree(program, round + 1); });
    return;
  }
  if (!w->FirstShown()) return;  // StartProgram closes it once shown
  // Work under way (behind the wait window or the busy pointer) is let finish.
  if ((ucitavanje && ucitavanje->isVisible()) || BusyCursorScope::Active()) {
    QTimer::singleShot(100, w, [&program, round] { CloseWhenFree(program, round); });
    return;
  }
  w->close();
}

}  // namespace

void CloseProgram(Program& program) {
  program.endRequested = true;
  CloseWhenFree(program, 0);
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

  // Caught before the guard is asked: a signal that comes while the
  // instance starts waits in the pipe. Released after the program.
  os::SignalPipe endSignals(kEndSignals);
  auto program = StartProgram(QApplication::arguments(), &endSignals);
  switch (program->result) {
    case StartResult::SecondInstance: return 0;
    case StartResult::DatabaseError: return 1;
    case StartResult::Running: break;
  }
  const int rc = QApplication::exec();
  EndProgram(*program);
  return rc;
}
