#include "DateEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "gui/Dialogs.h"

namespace {

CalendarDay DayOf(QDate d) { return {d.year(), d.month(), d.day()}; }
QDate DateOf(CalendarDay d) { return QDate(d.year, d.month, d.day); }

bool IsSeparator(QChar c) { return c.isPrint() && !c.isLetterOrNumber(); }

QDateTimeEdit::Section SectionOf(DateTyping::Kind k) {
  return k == DateTyping::Kind::Day     ? QDateTimeEdit::DaySection
         : k == DateTyping::Kind::Month ? QDateTimeEdit::MonthSection
                                        : QDateTimeEdit::YearSection;
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateTimeEdit(parent), typing_(u"dd.MM.yyyy") {
  // A text that is no date goes back to the date held, never to a bound.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  lineEdit()->installEventFilter(this);
}

bool DateEdit::ShowsNoDate() const {
  return !specialValueText().isEmpty() && date() == minimumDate() && lineEdit()->text() == specialValueText();
}

QDate DateEdit::FirstDate() const {
  // With a text for no date, the minimum stands for no date.
  return specialValueText().isEmpty() ? minimumDate() : minimumDate().addDays(1);
}

CalendarDay DateEdit::Held() const { return DayOf(date()); }

DateTyping DateEdit::Rule() const {
  DateTyping rule(displayFormat().toStdU16String());
  rule.SetRange(DayOf(FirstDate()), DayOf(maximumDate()));
  return rule;
}

void DateEdit::Rebuild() {
  if (displayFormat() != format_) {
    format_ = displayFormat();
    typing_ = Rule();
    shown_.clear();
  }
  typing_.SetRange(DayOf(FirstDate()), DayOf(maximumDate()));
}

void DateEdit::Sync() {
  Rebuild();
  const QLineEdit* le = lineEdit();
  const int length = int(le->selectedText().size());
  const int start = length > 0 ? le->selectionStart() : le->cursorPosition();
  if (le->text() == shown_ && start == shownStart_ && length == shownLength_) return;
  before_ = date();
  fault_ = DateTyping::Fault::None;
  typing_.Load(le->text().toStdU16String(), Held(), le->selectionStart(), length, le->cursorPosition());
  shown_ = le->text();
  shownStart_ = start;
  shownLength_ = length;
}

void DateEdit::Show() {
  QLineEdit* le = lineEdit();
  const QString text = QString::fromStdU16String(typing_.Text());
  // The platform's sections are not told: they would read the text as theirs.
  const QSignalBlocker block(le);
  if (le->text() != text) le->setText(text);
  const int start = typing_.SelectionStart(), length = typing_.SelectionLength();
  if (length > 0) {
    le->setSelection(start, length);
  } else {
    le->deselect();
    le->setCursorPosition(start);
  }
  shown_ = text;
  shownStart_ = start;
  shownLength_ = length;
}

void DateEdit::FollowTyping() {
  if (!keyboardTracking() || !typing_.PartEnded()) return;
  if (const std::optional<CalendarDay> d = typing_.Date(); d && DateOf(*d) != date()) setDate(DateOf(*d));
}

DateTyping::Fault DateEdit::End() {
  Sync();
  const DateTyping::Fault fault = typing_.Finish();
  fault_ = fault;
  if (fault == DateTyping::Fault::None) {
    if (const QDate d = DateOf(*typing_.Date()); d != date()) setDate(d);
    before_ = date();
  } else if (date() != before_) {
    setDate(before_);
  }
  Show();
  return fault;
}

void DateEdit::StartAt(QDate day) {
  const QDate held = date();
  setDate(day);
  Sync();
  before_ = held;
  typing_.Select(DateTyping::Kind::Day);
  Show();
}

bool DateEdit::Validate() {
  if (ShowsNoDate() || End() == DateTyping::Fault::None) return true;
  Refuse();
  return false;
}

void DateEdit::Refuse() {
  const QString name = fieldName_.isEmpty() ? QString() : fieldName_ + QStringLiteral(": ");
  refusing_ = true;
  ui::ShowMessage(window(), ui::MsgType::Warning, QString::fromUtf8("Provera datuma"),
                  name + QString::fromStdString(typing_.FaultText(fault_)), ui::Ok);
  refusing_ = false;
  setFocus(Qt::OtherFocusReason);
  Show();
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
  if (isReadOnly()) {
    QDateTimeEdit::keyPressEvent(e);
    return;
  }
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!Validate()) {
      e->accept();
      return;
    }
    QDateTimeEdit::keyPressEvent(e);
    return;
  }
  const QString text = e->text();
  const bool types = text.size() == 1 && text[0].isPrint();
  const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (ShowsNoDate()) {
    // Nothing to edit in the text for no date; a digit starts a date only
    // where the picker says so.
    if ((types && !command) || key == Qt::Key_Backspace || key == Qt::Key_Delete)
      e->accept();
    else
      QDateTimeEdit::keyPressEvent(e);
    return;
  }
  Sync();
  bool handled = true;
  if (e == QKeySequence::SelectAll) {
    typing_.SelectAll();
  } else if (command) {
    handled = false;
  } else if (key == Qt::Key_Backspace) {
    typing_.Backspace();
  } else if (key == Qt::Key_Delete) {
    typing_.Delete();
  } else if (key == Qt::Key_Left) {
    typing_.Left();
  } else if (key == Qt::Key_Right) {
    typing_.Right();
  } else if (key == Qt::Key_Home) {
    typing_.Home();
  } else if (key == Qt::Key_End) {
    typing_.End();
  } else if (types && text[0] >= u'0' && text[0] <= u'9') {
    if (!typing_.Digit(text[0].unicode())) QApplication::beep();
  } else if (types && IsSeparator(text[0])) {
    typing_.Separator();
  } else if (!types) {
    handled = false;
  }  // letters have no place in a date
  if (handled) {
    FollowTyping();
    Show();
    e->accept();
    return;
  }
  if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
    // The arrows step the part the typing is in, from the date typed so far.
    if (!Validate()) {
      e->accept();
      return;
    }
    setCurrentSection(SectionOf(typing_.CurrentKind()));
  }
  QDateTimeEdit::keyPressEvent(e);
}

void DateEdit::wheelEvent(QWheelEvent* e) {
  if (!ShowsNoDate() && !isReadOnly() && hasFocus()) {
    if (End() != DateTyping::Fault::None) {
      e->accept();
      return;
    }
    setCurrentSection(SectionOf(typing_.CurrentKind()));
  }
  QDateTimeEdit::wheelEvent(e);
}

bool DateEdit::focusNextPrevChild(bool next) {
  if (!hasFocus() || ShowsNoDate()) return QAbstractSpinBox::focusNextPrevChild(next);
  Sync();
  // Tab goes through the parts before it leaves the picker, as the
  // platform's picker does; from a whole selected text it leaves at once.
  const int at = typing_.CurrentIndex();
  if (!typing_.WholeSelected() && (next ? at < 2 : at > 0)) {
    if (next)
      typing_.Right();
    else
      typing_.Left();
    FollowTyping();
    Show();
    return true;
  }
  return QAbstractSpinBox::focusNextPrevChild(next);
}

void DateEdit::focusInEvent(QFocusEvent* e) {
  // A refused or unfinished text stays when the focus comes back.
  const bool keep = lineEdit()->text() == shown_ &&
                    (fault_ != DateTyping::Fault::None || shown_ != textFromDateTime(dateTime()));
  QDateTimeEdit::focusInEvent(e);
  if (keep) Show();
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
  const Qt::FocusReason reason = e->reason();
  const bool keep = lineEdit()->text() == shown_;
  if (refusing_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || ShowsNoDate()) {
    // Another window or the calendar for a moment: the typing goes on after.
    QDateTimeEdit::focusOutEvent(e);
    if (keep) Show();
    return;
  }
  const DateTyping::Fault fault = End();
  QDateTimeEdit::focusOutEvent(e);
  if (fault == DateTyping::Fault::None) return;
  Show();  // kept for correction
  // Not from inside the focus change; not when a button's own check follows.
  if (qobject_cast<QPushButton*>(QApplication::focusWidget())) return;
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && fault_ != DateTyping::Fault::None && lineEdit()->text() == shown_) Refuse();
  });
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lineEdit() || ShowsNoDate() || isReadOnly()) return QDateTimeEdit::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) break;
      // A click selects the part it lands on, so that typing replaces it.
      Sync();
      typing_.Click(lineEdit()->cursorPositionAt(m->position().toPoint()));
      FollowTyping();
      Show();
      return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton ||
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        return true;  // no selection dragged across the parts
      break;
    default: break;
  }
  return QDateTimeEdit::eventFilter(watched, event);
}

QValidator::State DateEdit::validate(QString& input, int&) const {
  if (!specialValueText().isEmpty() && input == specialValueText()) return QValidator::Acceptable;
  for (const QChar c : input)
    if (c.isLetter()) return QValidator::Invalid;
  std::u16string written;
  if (Rule().Read(input.toStdU16String(), Held(), &written) && written == input.toStdU16String())
    return QValidator::Acceptable;
  return QValidator::Intermediate;
}

void DateEdit::fixup(QString& input) const {
  std::u16string written;
  if (Rule().Read(input.toStdU16String(), Held(), &written)) input = QString::fromStdU16String(written);
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const {
  if (!specialValueText().isEmpty() && text == specialValueText()) return minimumDateTime();
  // The time of day stays as it was (the filter's end holds one).
  if (const std::optional<CalendarDay> d = Rule().Read(text.toStdU16String(), Held()))
    return QDateTime(DateOf(*d), time());
  return dateTime();
}
