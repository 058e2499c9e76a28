#pragma once
// Program start: the application object, the single-instance guard, the main
// window and the wait window.
#include <QApplication>
#include <QStringList>
#include <memory>

#include "gui/SingleInstance.h"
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
  ~Program();
};

// Everything RunApplication does between creating the application object and
// running its loop; the main window is shown when the result is Running.
std::unique_ptr<Program> StartProgram(const QStringList& arguments);
// Ends a running program as closing its main window does: writes the options.
void EndProgram(Program& program);

int RunApplication(int argc, char** argv);
