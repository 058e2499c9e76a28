#pragma once
// Program start: the application object, the single-instance guard, the main
// window and the wait window.
#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>

#include "gui/SingleInstance.h"
#include "os/SignalPipe.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

// The application object: an exception that no handler caught ends up here
// and is shown in the standard error box instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The application's name, version and maker, set once after the application object.
void NameApplication();

// Shows an exception's message in the standard error box.
void ShowUnhandledException(const char* message);

enum class StartResult { Running, SecondInstance, DatabaseError };

struct Program {
  StartResult result = StartResult::Running;
  std::unique_ptr<ui::SingleInstance> guard;
  std::unique_ptr<TPocetna> pocetna;
  std::unique_ptr<Tucitavanje> wait;
  // Watches the end signals' pipe while this process is the instance.
  std::unique_ptr<QSocketNotifier> endSignals;
  // An end signal came: the main window closes as soon as it can.
  bool endRequested = false;
  ~Program();
};

// The signals on which the program ends as its close box ends it: a
// shutdown, a logout, a closed terminal, kill.
inline constexpr std::initializer_list<int> kEndSignals = {SIGTERM, SIGHUP};

// Everything RunApplication does between creating the application object and
// running its loop; the main window is shown when the result is Running.
// With endSignals, the instance closes its main window on each signal that
// arrives there (CloseProgram), also one that came before it started.
std::unique_ptr<Program> StartProgram(const QStringList& arguments, os::SignalPipe* endSignals = nullptr);
// Closes the main window as its close box does, once nothing is in the way:
// a modal dialog is cancelled, a long operation behind the wait window is let
// finish, a window not yet shown is closed as soon as it is.
void CloseProgram(Program& program);
// Ends a running program as closing its main window does: writes the options.
void EndProgram(Program& program);

int RunApplication(int argc, char** argv);
