#pragma once
// Enter in a field of an editor moves the focus to the next control, as Tab
// does, and is swallowed, so it never presses a button of the dialog.
#include <QObject>
#include <initializer_list>

class QAbstractButton;
class QWidget;

class EnterMovesOn : public QObject {
 public:
  // Installs one filter, owned by the dialog, on each of the fields.
  static void Install(QWidget* dialog, std::initializer_list<QWidget*> fields);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit EnterMovesOn(QWidget* dialog);
  QWidget* dialog_;
};

// Enter on a focused button presses it, as Space does. The button does not
// become the default one for that, so Enter in a field never presses it.
void EnterPressesButton(QAbstractButton* button);
