#include "YearTyping.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

namespace {

// The same day and month in another year; a leap day becomes the 28th.
QDate SameDayIn(QDate d, int year) {
  return QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth()));
}

// Takes the digits typed into a year and sets the year they mean. The digits
// gather while the line stays as the last digit left it; a click, a selection
// or the focus coming back starts a new year.
class YearKeys : public QObject {
 public:
  YearKeys(QWidget* target, QLineEdit* line) : QObject(target), line_(line) { target->installEventFilter(this); }

 protected:
  virtual bool InYear() const = 0;
  virtual void SetYear(int year) = 0;
  // A key other than a year's digit; true when handled here.
  virtual bool OtherKey(QKeyEvent*) { return false; }

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) digits_.clear();
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (OtherKey(k)) return true;
    if (k->text().size() != 1 || !k->text()[0].isDigit() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        !InYear())
      return false;
    if (State() != left_) digits_.clear();
    digits_ += k->text();
    if (digits_.size() > 4) digits_ = k->text();
    if (const std::optional<int> year = TypedYear(digits_.toStdU16String())) SetYear(*year);
    left_ = State();
    return true;
  }

 private:
  QString State() const {
    return line_->text() + QChar(0) + QString::number(line_->cursorPosition()) + QChar(0) +
           QString::number(line_->selectionStart()) + QChar(0) + line_->selectedText();
  }
  QLineEdit* line_;
  QString digits_, left_;
};

class CalendarYearKeys : public YearKeys {
 public:
  CalendarYearKeys(QCalendarWidget* calendar, QSpinBox* box)
      : YearKeys(box, box->findChild<QLineEdit*>()), calendar_(calendar), box_(box) {}

 protected:
  bool InYear() const override { return true; }
  // The typed year is the selected day's, as in the pickers: OK then takes it.
  void SetYear(int year) override {
    if (year >= box_->minimum() && year <= box_->maximum()) {
      box_->setValue(year);
      const QDate d = calendar_->selectedDate();
      if (d.isValid()) calendar_->setSelectedDate(SameDayIn(d, year));
    }
    box_->selectAll();
  }
  // Enter ends the year's editing and leaves the day to choose; it does not
  // also press the dialog's OK.
  bool OtherKey(QKeyEvent* k) override {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    box_->interpretText();
    QMetaObject::invokeMethod(box_, "editingFinished");
    return true;
  }

 private:
  QCalendarWidget* calendar_;
  QSpinBox* box_;
};

}  // namespace

void TypeYearsAsTwoDigits(QCalendarWidget* calendar) {
  calendar->setDateEditEnabled(false);
  if (auto* box = calendar->findChild<QSpinBox*>("qt_calendar_yearedit")) new CalendarYearKeys(calendar, box);
}
