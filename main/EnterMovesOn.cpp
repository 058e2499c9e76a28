/*
 * Two event filters give Enter (Return or keypad Enter) its meaning in editors. EnterPresses,
 * owned by its button, clicks the button when it is enabled and swallows the key either way.
 * EnterMovesOn is one filter owned by the dialog and shared by every field it is installed on: it
 * hands the focus to the next control of the focus chain and always swallows the key, so no
 * default button of the dialog sees it.
 */
#include "EnterMovesOn.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsEnter(event)) return QObject::eventFilter(watched, event);
    // A disabled button still swallows Enter; it just does not click.
    if (button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void EnterPressesButton(QAbstractButton* button) { button->installEventFilter(new EnterPresses(button)); }

EnterMovesOn::EnterMovesOn(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

void EnterMovesOn::Install(QWidget* dialog, std::initializer_list<QWidget*> fields) {
  auto* filter = new EnterMovesOn(dialog);
  for (QWidget* f : fields) f->installEventFilter(filter);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
  if (!IsEnter(event)) return QObject::eventFilter(watched, event);
  // The next control of the dialog's tab order that takes the focus.
  auto* from = static_cast<QWidget*>(watched);
  // The walk stops when the chain comes back round to the field or runs out; with no candidate the
  // focus stays put and Enter is still swallowed.
  for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
    // Controls of the chain that lie outside the dialog are skipped, so Enter never moves the
    // focus out of it.
    if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) &&
        dialog_->isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  return true;
}
