#include "EnterMovesOn.h"

#include <QKeyEvent>
#include <QWidget>

EnterMovesOn::EnterMovesOn(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

void EnterMovesOn::Install(QWidget* dialog, std::initializer_list<QWidget*> fields) {
  auto* filter = new EnterMovesOn(dialog);
  for (QWidget* f : fields) f->installEventFilter(filter);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return QObject::eventFilter(watched, event);
  // The next control of the dialog's tab order that takes the focus.
  auto* from = static_cast<QWidget*>(watched);
  for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
    if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) &&
        dialog_->isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  return true;
}
