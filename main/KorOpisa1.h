#pragma once
// The purpose of the selected orders, three lines typed anew.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TKorOpisa : public QDialog {
  Q_OBJECT
 public:
  explicit TKorOpisa(QWidget* parent = nullptr);

  // Enter and Down move to the next control, Up to the previous one.
  bool sv1KeyDown(QWidget* sender, int key);
  // Closes with OK when any line holds a character; otherwise says so.
  void BitBtn1Click();

  QLabel* Label2 = nullptr;
  QLineEdit* sv1 = nullptr;
  QLineEdit* sv2 = nullptr;
  QLineEdit* sv3 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Close

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Moves the focus on for Enter and Down, back for Up, within the dialog's
// tab order; true when the key was one of them. Shared by the small dialogs.
bool MoveFocusByKey(QWidget* from, int key);
