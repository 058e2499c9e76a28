// Dates typed into every date picker of the program: the filter's pickers,
// the order editor's, the calendar dialog of the group date corrections and
// the pickers' drop-down calendars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "AddNalogPrenos1.h"
#include "DatePicker.h"
#include "DateTimePicker.h"
#include "DateTypingCases.h"
#include "Kalendar.h"
#include "ListsFixture.h"
#include "ScriptedDialogs.h"
#include "WidgetDriving.h"

namespace {

enum class Entry { Click, DoubleClick, SectionSelection };
const Entry kEntries[] = {Entry::Click, Entry::DoubleClick, Entry::SectionSelection};
const char* Name(Entry e) { return e == Entry::Click ? "click" : e == Entry::DoubleClick ? "double click" : "selection"; }

QString TwoDigits(int yy) { return QString::number(yy).rightJustified(2, '0'); }
// 00..40 are this century's first years, 41..99 the last century's.
int YearOf(int yy) { return (yy <= 40 ? 2000 : 1900) + yy; }

using date_typing::PointAt;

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
  // A leap day typed into a year without one is no date: refused, with the
  // typed text kept for correction, never made another day.
  ScriptedDialogs dialogs;
  auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
  filter->setDate(QDate(2024, 2, 29));
  EXPECT_EQ(TypeYear(*filter, Entry::SectionSelection, "25"), QDate(2024, 2, 29));
  EXPECT_EQ(filter->text(), "29.02.2025.");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "datum 29.02.2025. ne postoji, februar 2025. ima 28 dana.");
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

// ------------------------------------------------- dates typed as people type them

class DateTyping : public ListsFixture {
 protected:
  // Plays every case on the filter's and the editor's pickers with the
  // clock on the given day, which the pickers show before each case.
  void PlayAll(const dt::DateParts& today) {
    os::SetClock([today] { return dt::EncodeDateTime(today); });
    TPocetna& w = start();
    driving::ShowActive(&w);
    auto* tab = w.findChild<OrdersTab*>();
    ASSERT_TRUE(tab);
    db::Query upit(tr());
    TAddNalogPrenos editor(upit, OrderEditorOptions{[] { return true; }, [] { return false; }});
    editor.SetKind(1);
    editor.pl1->setText("x");  // Enter in a field would otherwise open the payer chooser
    const QDate day(today.year, today.month, today.day);
    auto filterSet = [](QDateTimeEdit* e) { return [e](QDate d) { e->setDate(d); }; };
    auto editorSet = [](TDateTimePicker* e) {
      return [e](QDate d) { e->SetValue(dt::EncodeDate(d.year(), d.month(), d.day())); };
    };
    const date_typing::Picker filter[] = {
        {"Od dana", tab->DatumOd, tab->FindNalog, filterSet(tab->DatumOd)},
        {"Do", tab->DatumDo, tab->FindNalog, filterSet(tab->DatumDo)},
    };
    const date_typing::Picker editors[] = {
        {"Datum", editor.datum, editor.mesto, editorSet(editor.datum)},
        {"Valuta", editor.d_valuta, editor.mesto, editorSet(editor.d_valuta)},
    };
    for (const auto& p : filter)
      for (const auto& c : date_typing::kCases) date_typing::Play(dialogs, p, c, day);
    driving::ShowActive(&editor);
    for (const auto& p : editors)
      for (const auto& c : date_typing::kCases) date_typing::Play(dialogs, p, c, day);
  }
};

TEST_F(DateTyping, EveryPickerWithTheClockOnA30DayMonth) { PlayAll({2026, 6, 15, 10, 30, 0, 0}); }

TEST_F(DateTyping, EveryPickerWithTheClockInFebruary) { PlayAll({2026, 2, 10, 9, 0, 0, 0}); }

// The editor's pickers start without a date: the first digit starts from
// today, and a refused date leaves the field without one.
TEST_F(DateTyping, TheEditorsPickersFromNoDate) {
  os::SetClock([] { return dt::EncodeDateTime({2026, 6, 15, 10, 30, 0, 0}); });
  db::Query upit(tr());
  TAddNalogPrenos editor(upit, OrderEditorOptions{[] { return true; }, [] { return false; }});
  editor.SetKind(1);
  editor.pl1->setText("x");
  driving::ShowActive(&editor);
  const struct {
    const char* keys;
    std::optional<QDate> date;  // none: no date
    const char* text;
    const char* message;
  } cases[] = {
      {"311225", QDate(2025, 12, 31), "31.12.2025", nullptr},
      {"31.12.25", QDate(2025, 12, 31), "31.12.2025", nullptr},
      {"4", QDate(2026, 6, 4), "04.06.2026", nullptr},
      {"{BS}", std::nullopt, "__ . __ . ____", nullptr},
      {"31", std::nullopt, "31.06.2026", "Datum: datum 31.06.2026 ne postoji, jun 2026. ima 30 dana."},
      {"29.02.25", std::nullopt, "29.02.2025", "Datum: datum 29.02.2025 ne postoji, februar 2025. ima 28 dana."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    editor.mesto->setFocus(Qt::OtherFocusReason);
    editor.datum->Clear();
    dialogs.messages.clear();
    editor.datum->setFocus(Qt::TabFocusReason);
    date_typing::Keys(date_typing::U(c.keys));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on to "Valuta"
    date_typing::Settle();
    EXPECT_EQ(editor.datum->IsNull(), !c.date);
    if (c.date) {
      EXPECT_EQ(editor.datum->date(), *c.date);
    }
    EXPECT_EQ(editor.datum->text(), date_typing::U(c.text));
    if (!c.message) {
      EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
      continue;
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_TRUE(editor.datum->hasFocus());
    // OK refuses it too, and "N" takes the refused text away.
    editor.BitBtn1->click();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(editor.isVisible());
    QTest::keyClick(editor.datum, Qt::Key_N);
    EXPECT_EQ(editor.datum->text(), date_typing::U("__ . __ . ____"));
  }
}

// The calendars' year boxes keep their year when it is emptied, as the
// pickers keep theirs.
TEST_F(DateTyping, AnEmptiedYearInTheCalendars) {
  const struct {
    const char* keys;
    int year;
  } cases[] = {{"{BS}", 2026}, {"{DEL}", 2026}, {"{ALL}{BS}", 2026}, {"{ALL}25", 2025}, {"{BS}7", 2007}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TKalendarDialog dialog;
    dialog.Calendar->setSelectedDate(QDate(2026, 6, 15));
    driving::ShowActive(&dialog);
    auto* button = dialog.Calendar->findChild<QToolButton*>("qt_calendar_yearbutton");
    auto* box = dialog.Calendar->findChild<QSpinBox*>("qt_calendar_yearedit");
    ASSERT_TRUE(button && box);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    date_typing::Keys(date_typing::U(c.keys));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(dialog.Calendar->yearShown(), c.year);
    EXPECT_EQ(dialog.Calendar->selectedDate(), QDate(c.year, 6, 15));
  }
}

}  // namespace
