#pragma once
// The wait window shown around long operations on the GUI thread.
#include <QWidget>

class QLabel;

class Tucitavanje : public QWidget {
  Q_OBJECT
 public:
  explicit Tucitavanje(QWidget* mainWindow);
  // Shows the window (not modal) and paints it before the work blocks the thread.
  void Show();
  void Update();
  // Hides it again; the window lives until the program ends.
  void Close();

 private:
  void FormShow();
  void FormClose();
  QWidget* main_;
  bool cursorSet_ = false;
};

extern Tucitavanje* ucitavanje;

// Shows the wait window for the lifetime of the object, and hides it on every path.
class WaitWindowScope {
 public:
  WaitWindowScope() {
    if (ucitavanje) {
      ucitavanje->Show();
      ucitavanje->Update();
    }
  }
  ~WaitWindowScope() {
    if (ucitavanje) ucitavanje->Close();
  }
  WaitWindowScope(const WaitWindowScope&) = delete;
  WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};
