#pragma once
// The wait window shown around long operations on the GUI thread.
#include <QWidget>

#include "gui/Dialogs.h"

class QLabel;

class Tucitavanje : public QWidget, public ui::StepAside {
  Q_OBJECT
 public:
  explicit Tucitavanje(QWidget* mainWindow);
  ~Tucitavanje() override;
  // Shows the window (not modal) and paints it before the work blocks the thread.
  void Show();
  void Update();
  // Hides it again; the window lives until the program ends.
  void Close();

  // A box or dialog is never covered: the window is hidden while one is up.
  bool StepAway() override;
  void ComeBack() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  QWidget* main_;
  bool cursorSet_ = false;
  bool exposeWatched_ = false;
  bool exposed_ = false;  // an expose arrived since the last Show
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
