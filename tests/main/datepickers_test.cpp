// Dates typed into every date picker of the program: the filter's pickers,
// the order editor's, the calendar dialog of the group date corrections and
// the pickers' drop-down calendars.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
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
QDate TypeYear(DateEdit& picker, Entry entry, const QString& digits) {
  QLineEdit* le = &picker;
  const int yearAt = static_cast<int>(picker.displayFormat().indexOf("yyyy"));
  switch (entry) {
    case Entry::Click: QTest::mouseClick(le, Qt::LeftButton, {}, PointAt(le, yearAt + 2)); break;
    case Entry::DoubleClick: QTest::mouseDClick(le, Qt::LeftButton, {}, PointAt(le, yearAt + 2)); break;
    case Entry::SectionSelection: picker.setSelection(yearAt, 4); break;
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
    auto filterSet = [](DateEdit* e) { return [e](QDate d) { e->setDate(d); }; };
    auto editorSet = [](TDateTimePicker* e) {
      return [e](QDate d) { e->SetValue(dt::EncodeDate(d.year(), d.month(), d.day())); };
    };
    auto* pages = w.findChild<QTabBar*>();
    ASSERT_TRUE(pages);
    auto page = [pages](int i) { return [pages, i] { QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center()); }; };
    // "Prikaz naloga bez datuma" disables the filter's pickers.
    auto filterEnable = [tab](bool on) { tab->BezDatuma->setChecked(!on); };
    auto editorEnable = [](TDateTimePicker* e) { return [e](bool on) { e->setEnabled(on); }; };
    const date_typing::Picker filter[] = {
        {"Od dana", tab->DatumOd, tab->FindNalog, filterSet(tab->DatumOd), tab->SpeedButton4, page(0), page(2),
         tab->SpeedButton4, filterEnable, tab->DatumDo, filterSet(tab->DatumDo)},
        {"Do", tab->DatumDo, tab->FindNalog, filterSet(tab->DatumDo), tab->SpeedButton4, page(1), page(2),
         tab->SpeedButton4, filterEnable, tab->DatumOd, filterSet(tab->DatumOd)},
    };
    const date_typing::Picker editors[] = {
        {"Datum", editor.datum, editor.mesto, editorSet(editor.datum), editor.hitno, nullptr, nullptr, editor.BitBtn1,
         editorEnable(editor.datum), editor.d_valuta, editorSet(editor.d_valuta)},
        {"Valuta", editor.d_valuta, editor.mesto, editorSet(editor.d_valuta), editor.hitno, nullptr, nullptr,
         editor.BitBtn1, editorEnable(editor.d_valuta), editor.datum, editorSet(editor.datum)},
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
      // The picker's menu pastes a date into "no date"; an empty paste leaves it.
      {"{MENU:Nalepi:15.03.2026}", QDate(2026, 3, 15), "15.03.2026", nullptr},
      {"{V:}", std::nullopt, "__ . __ . ____", nullptr},
      {"{ALL}{DEL}", std::nullopt, "__ . __ . ____", nullptr},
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

// ------------------------------------------------- a typed date that every command sees

namespace more {

using date_typing::Keys;
using date_typing::Settle;
using date_typing::U;

class TypedDates : public ListsFixture {
 protected:
  OrdersTab* tab = nullptr;
  TPocetna* w = nullptr;

  // Orders on 5 and 20 March, 10 May and 10 June 2026, the clock on 15 June.
  void Start() {
    os::SetClock([] { return dt::EncodeDateTime({2026, 6, 15, 10, 30, 0, 0}); });
    for (TDateTime d : {dt::EncodeDate(2026, 3, 5), dt::EncodeDate(2026, 3, 20), dt::EncodeDate(2026, 5, 10),
                        dt::EncodeDate(2026, 6, 10)})
      addOrder({.datum = d});
    w = &start();
    driving::ShowActive(w);
    tab = w->findChild<OrdersTab*>();
    ASSERT_TRUE(tab);
  }
  QString Shown(QDate d) const { return d.toString(tab->DatumOd->displayFormat()); }
  // The focus comes by Tab, the day selected.
  void Enter(DateEdit* picker) {
    QApplication::setActiveWindow(picker->window());
    tab->FindNalog->setFocus(Qt::OtherFocusReason);
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->hasFocus());
  }
  std::vector<std::string> Dates() const { return column(orders(), 5); }
};

TEST_F(TypedDates, TheRefreshButtonTakesTheTypedDates) {
  Start();
  for (bool autoFil : {false, true}) {
    SCOPED_TRACE(autoFil ? "with automatic filtering" : "without automatic filtering");
    w->AutoFil->setChecked(autoFil);
    tab->DatumOd->setDate(QDate(2026, 1, 1));
    tab->DatumDo->setDate(QDate(2026, 6, 15));
    QTest::mouseClick(tab->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(Dates(), (std::vector<std::string>{"05.03.2026.", "20.03.2026.", "10.05.2026.", "10.06.2026."}));
    dialogs.messages.clear();

    Enter(tab->DatumOd);
    Keys("01.05.2026");
    QTest::mouseClick(tab->SpeedButton4, Qt::LeftButton);  // the button takes no focus
    Settle();
    EXPECT_EQ(tab->DatumOd->date(), QDate(2026, 5, 1));
    EXPECT_EQ(tab->DatumOd->text(), Shown(QDate(2026, 5, 1)));
    EXPECT_EQ(Dates(), (std::vector<std::string>{"10.05.2026.", "10.06.2026."}));
    EXPECT_EQ(summary().rfind("Izabrano naloga: 0/2", 0), 0u) << summary();

    Enter(tab->DatumDo);
    Keys("31. 5. 26");
    QTest::mouseClick(tab->SpeedButton4, Qt::LeftButton);
    Settle();
    EXPECT_EQ(tab->DatumDo->dateTime(), QDateTime(QDate(2026, 5, 31), QTime(10, 30)));  // the time of day kept
    EXPECT_EQ(Dates(), (std::vector<std::string>{"10.05.2026."}));
    EXPECT_EQ(summary().rfind("Izabrano naloga: 0/1", 0), 0u) << summary();
    EXPECT_TRUE(dialogs.messages.empty());

    // A date that does not exist: the warning, and the list stays as it is.
    Enter(tab->DatumOd);
    Keys("3104");
    QTest::mouseClick(tab->SpeedButton4, Qt::LeftButton);
    Settle();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Provera datuma");
    EXPECT_EQ(dialogs.messages[0].text,
              ("Od dana: datum 31.04.2026" + tab->DatumOd->displayFormat().mid(10) +
               " ne postoji, april 2026. ima 30 dana.")
                  .toStdString());
    EXPECT_EQ(Dates(), (std::vector<std::string>{"10.05.2026."}));
    EXPECT_EQ(tab->DatumOd->date(), QDate(2026, 5, 1));
    EXPECT_TRUE(tab->DatumOd->hasFocus());
    QTest::keyClick(tab->DatumOd, Qt::Key_Escape);
    EXPECT_EQ(tab->DatumOd->text(), Shown(QDate(2026, 5, 1)));
  }
}

// A button whose command reads no date, clicked while "Od dana:" holds a
// date that does not exist: the warning, the focus back, and no command.
TEST_F(TypedDates, DeleteAfterADateThatDoesNotExist) {
  Start();
  tab->DatumOd->setDate(QDate(2026, 3, 1));
  QTest::mouseClick(tab->SpeedButton4, Qt::LeftButton);
  ASSERT_EQ(Dates(), (std::vector<std::string>{"05.03.2026.", "20.03.2026.", "10.05.2026.", "10.06.2026."}));
  ASSERT_TRUE(tab->BitBtn11->isEnabled());
  selectRows(orders(), {1});
  dialogs.messages.clear();
  Enter(tab->DatumOd);
  Keys("3104");
  QTest::mouseClick(tab->BitBtn11, Qt::LeftButton);
  Settle();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Provera datuma");
  EXPECT_NE(dialogs.messages[0].text.find("Od dana: datum 31.04.2026"), std::string::npos) << dialogs.messages[0].text;
  EXPECT_EQ(Dates(), (std::vector<std::string>{"05.03.2026.", "20.03.2026.", "10.05.2026.", "10.06.2026."}));
  db::Query q(tr());
  q.SQL.Add("select count(*) as n from nalozi where obrisan=1");
  q.Open();
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
  q.Close();
  EXPECT_TRUE(tab->DatumOd->hasFocus());
  EXPECT_EQ(tab->DatumOd->text().left(10), "31.04.2026");
  EXPECT_EQ(tab->DatumOd->date(), QDate(2026, 3, 1));
  EXPECT_EQ(tab->SelectedRows(), std::vector<int>{1});

  // Put back, the same click asks and deletes.
  QTest::keyClick(tab->DatumOd, Qt::Key_Escape);
  EXPECT_EQ(tab->DatumOd->text(), Shown(QDate(2026, 3, 1)));
  dialogs.answers.push_back(ui::Result::Yes);
  QTest::mouseClick(tab->BitBtn11, Qt::LeftButton);
  Settle();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "Sigurno želite obrisati selektovane stavke?");
  EXPECT_EQ(Dates(), (std::vector<std::string>{"05.03.2026.", "10.05.2026.", "10.06.2026."}));
}

// Escape puts back the date held; a second Escape is the editor's own (Close).
TEST_F(TypedDates, EscapeInTheEditor) {
  os::SetClock([] { return dt::EncodeDateTime({2026, 6, 15, 10, 30, 0, 0}); });
  db::Query upit(tr());
  TAddNalogPrenos editor(upit, OrderEditorOptions{[] { return true; }, [] { return false; }});
  editor.SetKind(1);
  driving::ShowActive(&editor);
  for (TDateTimePicker* p : {editor.datum, editor.d_valuta}) {
    p->SetValue(dt::EncodeDate(2026, 6, 15));
    editor.mesto->setFocus(Qt::OtherFocusReason);
    p->setFocus(Qt::TabFocusReason);
    Keys("3112");
    EXPECT_EQ(p->date(), QDate(2026, 12, 31));  // the editor's pickers follow the typing
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(p->date(), QDate(2026, 6, 15));
    EXPECT_EQ(p->text(), "15.06.2026");
    EXPECT_TRUE(p->hasFocus());
  }
  QTest::keyClick(editor.d_valuta, Qt::Key_Escape);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_TRUE(dialogs.messages.empty());
}

// The drop-down calendars of the filter's and the editor's pickers name
// months and days in Latin, whatever script the system's Serbian has.
TEST(DropDownCalendars, LatinMonthAndDayNames) {
  const QLocale system;
  QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia));
  auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
  auto editor = ShownPicker<TDateTimePicker>("dd.MM.yyyy");
  QLocale::setDefault(system);
  for (DateEdit* p : std::initializer_list<DateEdit*>{filter.get(), editor.get()}) {
    QCalendarWidget* c = p->findChild<QCalendarWidget*>();
    ASSERT_TRUE(c);
    c->setCurrentPage(2026, 3);
    auto* month = c->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_TRUE(month);
    EXPECT_EQ(month->text(), "mart");
    auto* grid = c->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    ASSERT_TRUE(grid);
    QStringList days;
    for (int col = 0; col < 7; ++col) days << grid->model()->index(0, col).data().toString();
    EXPECT_EQ(days.join(' '), "pon uto sre čet pet sub ned");
  }
}

// The drop-down button opens the calendar on the date held; Escape closes it.
TEST(DropDownCalendars, TheButtonOpensAndEscapeCloses) {
  ScriptedDialogs dialogs;
  auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
  auto* button = filter->findChild<QToolButton*>("DropDownButton");
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  QCalendarWidget* c = filter->findChild<QCalendarWidget*>();
  ASSERT_TRUE(c && c->isVisible());
  EXPECT_EQ(c->selectedDate(), QDate(2026, 3, 15));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // a week before
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(filter->date(), QDate(2026, 3, 15));
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(filter->date(), QDate(2026, 3, 8));
  EXPECT_EQ(filter->text(), "08.03.2026.");
  EXPECT_TRUE(dialogs.messages.empty());
}

// A dropped text is read whole as a date, as a paste is.
TEST(DatePickerPastes, ADroppedText) {
  ScriptedDialogs dialogs;
  auto drop = [](QWidget* picker, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    QLineEdit* le = date_typing::LineOf(picker);
    const QPoint at(le->width() / 3, le->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(le, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(le, &dropped);
    QTest::keyClick(picker, Qt::Key_Return);
  };
  auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
  auto editor = ShownPicker<TDateTimePicker>("dd.MM.yyyy");
  for (DateEdit* p : std::initializer_list<DateEdit*>{filter.get(), editor.get()}) {
    QApplication::setActiveWindow(p->window());
    p->setFocus();
    p->setDate(QDate(2026, 6, 1));
    drop(p, "15.03.2026");
    EXPECT_EQ(p->date(), QDate(2026, 3, 15));
    drop(p, "2026-04-16");
    EXPECT_EQ(p->date(), QDate(2026, 4, 16));
    EXPECT_TRUE(dialogs.messages.empty());
    const QString before = p->text();
    drop(p, "abc");
    EXPECT_EQ(p->date(), QDate(2026, 4, 16));
    EXPECT_EQ(p->text(), before);  // never merged into the field
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "tekst \"abc\" nije datum.");
    dialogs.messages.clear();
  }
}

// The middle button pastes the X11 primary selection, where the platform has one.
TEST_F(DateTyping, MiddleButtonPastesOnEveryPicker) {
  if (!QGuiApplication::clipboard()->supportsSelection())
    GTEST_SKIP() << "no primary selection on this platform; played under the window manager";
  TPocetna& w = start();
  driving::ShowActive(&w);
  auto* tab = w.findChild<OrdersTab*>();
  const date_typing::Picker pickers[] = {
      {"Od dana", tab->DatumOd, tab->FindNalog, [tab](QDate d) { tab->DatumOd->setDate(d); }},
      {"Do", tab->DatumDo, tab->FindNalog, [tab](QDate d) { tab->DatumDo->setDate(d); }},
  };
  for (const auto& p : pickers)
    for (const auto& c : date_typing::kSelectionCases) date_typing::Play(dialogs, p, c, QDate(2026, 6, 1));
}

// Every way people write a date, typed key by key, pasted by Ctrl+V and by
// Shift+Insert, on the filter's and the editor's pickers: each gives the date meant.
TEST(DatePickerPastes, EveryWayOfWritingADateTypedOrPasted) {
  ScriptedDialogs dialogs;
  auto filter = ShownPicker<TDatePicker>("dd.MM.yyyy.");
  auto editor = ShownPicker<TDateTimePicker>("dd.MM.yyyy");
  const QDate dates[] = {QDate(2026, 4, 15), QDate(2026, 4, 1), QDate(2025, 12, 31), QDate(1999, 10, 5)};
  QStringList texts;
  for (const QDate& d : dates)
    for (const char* sep : {".", "/", "-", ",", " "})
      for (const char* blank : {"", " "})
        for (bool closing : {false, true})
          for (int yearWidth : {2, 4})
            for (bool padded : {false, true}) {
              const auto part = [padded](int v) { return padded ? QString::number(v).rightJustified(2, '0') : QString::number(v); };
              const QString after = QString(sep) + blank;
              texts << part(d.day()) + after + part(d.month()) + after +
                           QString::number(yearWidth == 2 ? d.year() % 100 : d.year()).rightJustified(yearWidth, '0') +
                           (closing ? QString(sep) : QString());
            }
  const char* ways[] = {"typed", "Ctrl+V", "Shift+Insert"};
  for (DateEdit* p : std::initializer_list<DateEdit*>{filter.get(), editor.get()}) {
    QApplication::setActiveWindow(p->window());
    for (int i = 0; i < texts.size(); ++i) {
      const QDate meant = dates[i / (texts.size() / 4)];
      for (const char* way : ways) {
        SCOPED_TRACE(std::string(way) + " \"" + texts[i].toStdString() + "\"");
        p->clearFocus();
        p->setDate(QDate(2011, 6, 20));
        p->setFocus(Qt::TabFocusReason);
        if (way == ways[0]) {
          for (QChar ch : texts[i]) QTest::keyClick(p, ch.toLatin1());
        } else {
          QGuiApplication::clipboard()->setText(texts[i]);
          if (way == ways[1])
            QTest::keyClick(p, Qt::Key_V, Qt::ControlModifier);
          else
            QTest::keyClick(p, Qt::Key_Insert, Qt::ShiftModifier);
        }
        QTest::keyClick(p, Qt::Key_Return);
        EXPECT_EQ(p->date(), meant);
        EXPECT_EQ(p->text(), meant.toString(p->displayFormat()));
      }
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace more

}  // namespace
