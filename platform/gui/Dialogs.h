#pragma once
// Every message box, question, input box and file dialog of the program goes
// through here, so that tests can answer them.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QUrl;
class QWidget;

namespace ui {

enum class MsgType { Information, Warning, Error, Confirmation, Plain };
enum Button : int { Ok = 1, Yes = 2, No = 4, Cancel = 8 };
enum class Result { None, Ok, Yes, No, Cancel };

struct FileDialogSpec {
  QString title;
  QString directory;  // start folder
  QString fileName;   // proposed name
  QString filter;     // Qt filter text, e.g. "Excel (*.xls);;Svi (*)"
  QString defaultSuffix;
  bool confirmOverwrite = true;  // false: an existing name is returned without a question
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  virtual Result Message(QWidget* parent, MsgType type, const QString& caption, const QString& text,
                         int buttons) = 0;
  virtual std::optional<QString> Input(QWidget* parent, const QString& caption,
                                       const QString& prompt, const QString& value) = 0;
  virtual std::optional<QString> OpenFileName(QWidget* parent, const FileDialogSpec& spec) = 0;
  virtual std::optional<QString> SaveFileName(QWidget* parent, const FileDialogSpec& spec) = 0;
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                              const QString& start) = 0;
};

// The provider in use: the real dialogs unless one was installed. Whichever
// answers, the window that steps aside is out of the way while it does.
DialogProvider& Dialogs();
// Installs a provider (not owned); nullptr restores the real dialogs.
void SetDialogs(DialogProvider* provider);

// A window that must never stand over a box or dialog (the wait window, which
// stays on top): it steps aside while any of them is up and comes back when
// it closes, so the work it waits for goes on as before.
class StepAside {
 public:
  virtual ~StepAside() = default;
  // Hides the window; true when it was up.
  virtual bool StepAway() = 0;
  virtual void ComeBack() = 0;
};
void SetStepAside(StepAside* window);  // not owned; nullptr: none
// The window that steps aside for the lifetime of the object, when it is up.
class StepAsideScope {
 public:
  StepAsideScope();
  ~StepAsideScope();
  StepAsideScope(const StepAsideScope&) = delete;
  StepAsideScope& operator=(const StepAsideScope&) = delete;

 private:
  bool away_ = false;
};

// Shows one of the program's own dialogs modally and returns its result
// (QDialog::Accepted for OK). Tests install a runner that plays the user's
// part and returns the result instead of entering an event loop.
int ExecModal(QDialog& dialog);
void SetModalRunner(std::function<int(QDialog&)> runner);  // empty: QDialog::exec

// Opens a file or web address with the system's handler; tests replace it.
bool OpenUrl(const QUrl& url);
void SetUrlOpener(std::function<bool(const QUrl&)> opener);  // empty: the system's

// Shorthands.
inline Result ShowMessage(QWidget* parent, MsgType type, const QString& caption,
                          const QString& text, int buttons = Ok) {
  return Dialogs().Message(parent, type, caption, text, buttons);
}
inline bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
  return Dialogs().Message(parent, MsgType::Confirmation, caption, text, Yes | No) == Result::Yes;
}

}  // namespace ui
