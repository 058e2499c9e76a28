#include "JLabeledEdits.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <limits>

#include "gui/Dialogs.h"

TJLabeledIntegerEdit::TJLabeledIntegerEdit(QWidget* parent) : QLineEdit(parent) {}

void TJLabeledIntegerEdit::SetValue(int32_t v) {
  value_ = v;
  empty_ = false;
  setText(v == 0 ? QString() : QString::number(v));  // display format "#"
}

void TJLabeledIntegerEdit::SetEmpty() {
  value_ = 0;
  empty_ = true;
  clear();
}

bool TJLabeledIntegerEdit::Validate() {
  const QString t = text();
  if (t.isEmpty() && AllowEmpty) {
    SetEmpty();
    return true;
  }
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  if (ok && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    SetValue(static_cast<int32_t>(v));
    return true;
  }
  ui::ShowMessage(window(), ui::MsgType::Error, QString(),
                  QString::fromUtf8("\"%1\" nije ispravan ceo broj.").arg(t), ui::Ok);
  setFocus();
  return false;
}

void TJLabeledIntegerEdit::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  const bool typed = !t.isEmpty() && t.at(0).isPrint();
  if (typed && !(t.size() == 1 && (t.at(0).isDigit() || t.at(0) == '-'))) {
    e->accept();  // refused
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TJLabeledIntegerEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // The check may show a box; not from inside the focus change itself.
  if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) Validate();
    });
}
