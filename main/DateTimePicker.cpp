#include "DateTimePicker.h"

#include <QKeyEvent>

#include "os/Clock.h"

namespace {
// The day before the first real date stands for "no date" (the picker then
// shows kNoDateText).
const QDate kNoDate(1752, 9, 30);
}  // namespace

TDateTimePicker::TDateTimePicker(QWidget* parent) : DateEdit(parent) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  setDateRange(kNoDate, QDate(9999, 12, 31));
  setSpecialValueText(QString::fromUtf8(kNoDateText));
  Clear();
}

bool TDateTimePicker::IsNull() const { return date() == kNoDate; }

std::optional<TDateTime> TDateTimePicker::Value() const {
  if (IsNull()) return std::nullopt;
  const QDate d = date();
  return dt::EncodeDate(d.year(), d.month(), d.day());
}

void TDateTimePicker::SetValue(std::optional<TDateTime> day) {
  if (!day) {
    Clear();
    return;
  }
  const dt::DateParts p = dt::Decode(*day);
  const QDate d(p.year, p.month, p.day);
  setDate(d > kNoDate ? d : kNoDate.addDays(1));
}

void TDateTimePicker::Clear() { setDate(kNoDate); }

void TDateTimePicker::keyPressEvent(QKeyEvent* e) {
  // The key "N" alone (Shift or Caps Lock give the same key); with Ctrl, Alt
  // or Meta it is some other command's, never the date's.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (e->key() == Qt::Key_N && mods == Qt::NoModifier) {
    Clear();
    e->accept();
    return;
  }
  if (ShowsNoDate() && e->text().size() == 1 && e->text()[0] >= u'0' && e->text()[0] <= u'9') {
    // Typing into "no date" starts from today, day first.
    const dt::DateParts today = dt::Decode(os::Now());
    StartAt(QDate(today.year, today.month, today.day));
  }
  DateEdit::keyPressEvent(e);
}
