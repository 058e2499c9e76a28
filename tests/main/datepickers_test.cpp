// Two-digit years typed into every date picker of the program: the filter's
// pickers, the order editor's, the calendar dialog of the group date
// corrections and the pickers' drop-down calendars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "DatePicker.h"
#include "DateTimePicker.h"
#include "Kalendar.h"

namespace {

enum class Entry { Click, DoubleClick, SectionSelection };
const Entry kEntries[] = {Entry::Click, Entry::DoubleClick, Entry::SectionSelection};
const char* Name(Entry e) { return e == Entry::Click ? "click" : e == Entry::DoubleClick ? "double click" : "selection"; }

QString TwoDigits(int yy) { return QString::number(yy).rightJustified(2, '0'); }
// 00..40 are this century's first years, 41..99 the last century's.
int YearOf(int yy) { return (yy <= 40 ? 2000 : 1900) + yy; }

// A point of the line edit over the given character of its text.
QPoint PointAt(QLineEdit* le, int position) {
  for (int x = 0; x < le->width(); ++x)
    if (le->cursorPositionAt(QPoint(x, le->height() / 2)) == position) return QPoint(x, le->height() / 2);
  ADD_FAILURE() << "no point at " << position << " in " << le->text().toStdString();
  return {};
}

// Types the year into a picker's year section, entered as `entry` says, and
// leaves the picker with Enter.
QDate TypeYear(QDateTimeEdit& picker, Entry entry, const QString& digits) {
  auto* le = picker.findChild<QLineEdit*>();
  const int yearAt = static_cast<int>(picker.displayFormat().indexOf("yyyy"));
  switch (entry) {
    case Entry::Click: QTest::mouseClick(le, Qt::LeftButton, {}, PointAt(le, yearAt + 2)); break;
    case Entry::DoubleClick: QTest::mouseDClick(le, Qt::LeftButton, {}, PointAt(le, yearAt + 2)); break;
    case Entry::SectionSelection: picker.setSelectedSection(QDateTimeEdit::YearSection); break;
  }
  QTest::keyClicks(&picker, digits);
  QTest::keyClick(&picker, Qt::Key_Return);
  return picker.date();
}

template <class Picker>
std::unique_ptr<Picker> ShownPicker(const QString& format) {
  auto p = std::make_unique<Picker>(nullptr);
  p->setDisplayFormat(format);
  p->setDate(QDate(2026, 3, 15));
  p->resize(160, p->sizeHint().height());
  p->show();
  p->activateWindow();
  p->setFocus();
  return p;
}

TEST(TwoDigitYears, EveryYearInTheFilterAndEditorPickers) {
  const QString serbian = PickerDateFormat(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
  ASSERT_EQ(serbian, "dd.MM.yyyy.");
  for (Entry entry : kEntries) {
    for (int yy = 0; yy <= 99; ++yy) {
      // A fresh picker each time: a click soon after a double click would select the whole text.
      auto filter = ShownPicker<TDatePicker>(serbian);
      EXPECT_EQ(TypeYear(*filter, entry, TwoDigits(yy)), QDate(YearOf(yy), 3, 15)) << "filter, " << Name(entry) << ", " << yy;
      auto editor = ShownPicker<TDateTimePicker>("dd.MM.yyyy");
      EXPECT_EQ(TypeYear(*editor, entry, TwoDigits(yy)), QDate(YearOf(yy), 3, 15)) << "editor, " << Name(entry) << ", " << yy;
    }
  }
}

TEST(TwoDigitYears, FourDigitsAndOneDigitStillWork) {
  const struct {
    const char* typed;
    QDate date;
  } cases[] = {{"2024", QDate(2024, 3, 15)}, {"1999", QDate(1999, 3, 15)}, {"7", QDate(2007, 3, 15)},
               {"1941", QDate(1941, 3, 15)}, {"2040", QDate(2040, 3, 15)}, {"9999", QDate(9999, 3, 15)}};
  for (Entry entry : kEntries) {
    for (const auto& c : cases) {
      auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
      EXPECT_EQ(TypeYear(*filter, entry, c.typed), c.date) << Name(entry) << ", " << c.typed;
    }
  }
  // A leap day typed into a year without one becomes the month's last day.
  auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
  filter->setDate(QDate(2024, 2, 29));
  EXPECT_EQ(TypeYear(*filter, Entry::SectionSelection, "25"), QDate(2025, 2, 28));
  // Typing into "no date" still starts from today, day first.
  auto editor = ShownPicker<TDateTimePicker>("dd.MM.yyyy");
  editor->Clear();
  QTest::keyClicks(editor.get(), "05");
  EXPECT_EQ(editor->date().day(), 5);
}

// The calendar's year box: opened by its button, then the year typed as
// `entry` says, and Enter.
int TypeCalendarYear(QCalendarWidget& calendar, Entry entry, const QString& digits) {
  auto* button = calendar.findChild<QToolButton*>("qt_calendar_yearbutton");
  auto* box = calendar.findChild<QSpinBox*>("qt_calendar_yearedit");
  EXPECT_TRUE(button && box);
  if (!button || !box) return 0;
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(box->isVisible());
  auto* le = box->findChild<QLineEdit*>();
  switch (entry) {
    case Entry::Click: break;  // the button's click selects the year
    case Entry::DoubleClick: QTest::mouseDClick(le, Qt::LeftButton, {}, PointAt(le, 2)); break;
    case Entry::SectionSelection: box->selectAll(); break;
  }
  QTest::keyClicks(box, digits);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(calendar.selectedDate().year(), calendar.yearShown());
  return calendar.yearShown();
}

TEST(TwoDigitYears, EveryYearInTheCalendars) {
  for (Entry entry : kEntries) {
    for (int yy = 0; yy <= 99; ++yy) {
      TKalendarDialog dialog;
      dialog.Calendar->setSelectedDate(QDate(2026, 3, 15));
      dialog.show();
      EXPECT_EQ(TypeCalendarYear(*dialog.Calendar, entry, TwoDigits(yy)), YearOf(yy))
          << "calendar, " << Name(entry) << ", " << yy;
      EXPECT_TRUE(dialog.isVisible());  // Enter in the year box is not the dialog's OK
      EXPECT_EQ(dialog.Calendar->selectedDate(), QDate(YearOf(yy), 3, 15));
      auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
      QCalendarWidget* dropDown = filter->calendarWidget();
      ASSERT_TRUE(dropDown);
      dropDown->setSelectedDate(QDate(2026, 3, 15));
      dropDown->window()->show();
      EXPECT_EQ(TypeCalendarYear(*dropDown, entry, TwoDigits(yy)), YearOf(yy))
          << "drop-down, " << Name(entry) << ", " << yy;
      dropDown->window()->hide();
    }
  }
}

}  // namespace
