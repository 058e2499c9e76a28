#pragma once
// Dates typed into the program's date pickers as a user types them: one
// table of keystroke sequences, played with real key and mouse events on the
// real widgets of the orders filter ("Od dana:", "Do:") and of the order
// editor ("Datum", "Valuta"), offscreen and under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <utility>
#include <string>

#include "ScriptedDialogs.h"

namespace date_typing {

// How the typing begins: a click on a part, a double click on the year, the
// focus coming by Tab (the day selected).
enum class Entry { ClickDay, ClickMonth, ClickYear, DoubleClickYear, TabIn };
// How it ends: Enter, Tab until the focus has left the picker, a click on
// another field or on a button, the picker's page left for another (a
// picker without one: its window left), another window made active.
// Stay: not left at all.
enum class Leave { Enter, Tab, ClickField, ClickButton, Page, Window, Stay };

struct Case {
  const char* name;
  Entry entry;
  // Typed as they stand; {BS} Backspace, {DEL} Delete, {HOME}, {END},
  // {LEFT}, {RIGHT}, {UP}, {DOWN}, {ALL} Ctrl+A, {ESC}, {RET} Enter, {F4},
  // {ALTDOWN} Alt+Down; {V:text} Ctrl+V, {I:text} Shift+Insert and
  // {M:text} the middle button, each pasting the text after the colon.
  const char* keys;
  Leave leave;
  int day, month, year;  // the date it gives; 0: the part of the date shown before
  // A refused date: the text kept ("dd.mm.yyyy", the picker's own ending
  // added; empty: the text of the date held) and the message after the
  // field's name, %1 for that text.
  const char* kept = nullptr;
  const char* message = nullptr;
  int laterDays = 0;  // the date it gives is this many days after the one shown
};

inline const Case kCases[] = {
    // Points, with parts of one or two digits and years of two or four.
    {"points, two-digit year", Entry::TabIn, "31.12.25", Leave::Enter, 31, 12, 2025},
    {"points, four-digit year", Entry::TabIn, "15.03.2026", Leave::Tab, 15, 3, 2026},
    {"points, leading zeros", Entry::TabIn, "05.01.2026", Leave::Enter, 5, 1, 2026},
    {"points, year 12", Entry::TabIn, "01.01.12", Leave::Tab, 1, 1, 2012},
    {"points, one-digit parts", Entry::TabIn, "1.2.26", Leave::Enter, 1, 2, 2026},
    {"points after parts ended by themselves", Entry::TabIn, "4.3.26", Leave::Tab, 4, 3, 2026},
    {"points, leap day", Entry::TabIn, "29.02.28", Leave::Enter, 29, 2, 2028},
    {"points, 1941", Entry::TabIn, "15.3.41", Leave::Enter, 15, 3, 1941},
    // Digits only.
    {"digits, six", Entry::TabIn, "150326", Leave::Tab, 15, 3, 2026},
    {"digits, year 12", Entry::TabIn, "010112", Leave::Enter, 1, 1, 2012},
    {"digits, day 31 before its month", Entry::TabIn, "311225", Leave::Tab, 31, 12, 2025},
    {"digits, eight", Entry::TabIn, "31122025", Leave::Enter, 31, 12, 2025},
    {"digits, leap day", Entry::TabIn, "29022028", Leave::Tab, 29, 2, 2028},
    {"digits, one-digit parts", Entry::TabIn, "4326", Leave::Enter, 4, 3, 2026},
    // A click before typing selects the part it lands on.
    {"click on the day", Entry::ClickDay, "15032025", Leave::Enter, 15, 3, 2025},
    {"click on the day, points", Entry::ClickDay, "15.03.2025", Leave::Tab, 15, 3, 2025},
    {"click on the month", Entry::ClickMonth, "1", Leave::Enter, 0, 1, 0},
    {"click on the year", Entry::ClickYear, "25", Leave::Enter, 0, 0, 2025},
    {"double click on the year", Entry::DoubleClickYear, "1999", Leave::Tab, 0, 0, 1999},
    // Backspace and Delete; an emptied part takes back its value.
    {"emptied year", Entry::DoubleClickYear, "{BS}", Leave::Tab, 0, 0, 0},
    {"emptied year, Enter", Entry::ClickYear, "{BS}", Leave::Enter, 0, 0, 0},
    {"emptied month", Entry::ClickMonth, "{DEL}", Leave::Enter, 0, 0, 0},
    {"month deleted and typed", Entry::ClickMonth, "{DEL}7", Leave::Enter, 0, 7, 0},
    {"a digit taken back", Entry::TabIn, "16{BS}5.03.2026", Leave::Enter, 15, 3, 2026},
    {"back from the month into the day", Entry::TabIn, "15{BS}{BS}2.3.26", Leave::Tab, 2, 3, 2026},
    // Home, End, the arrows and the whole text.
    {"Home", Entry::ClickYear, "{HOME}20", Leave::Enter, 20, 0, 0},
    {"End", Entry::ClickDay, "{END}99", Leave::Enter, 0, 0, 1999},
    {"Left", Entry::ClickYear, "{LEFT}11", Leave::Enter, 0, 11, 0},
    {"Right", Entry::ClickDay, "{RIGHT}9", Leave::Enter, 0, 9, 0},
    {"select all", Entry::ClickMonth, "{ALL}010203", Leave::Enter, 1, 2, 2003},
    {"select all, Backspace", Entry::ClickDay, "{ALL}{BS}", Leave::Tab, 0, 0, 0},
    // Dates that do not exist: refused, the text kept, the date held before.
    {"31 April", Entry::TabIn, "31.04.2026", Leave::Enter, 0, 0, 0, "31.04.2026",
     "datum %1 ne postoji, april 2026. ima 30 dana."},
    {"29 February 2025", Entry::TabIn, "29.02.2025", Leave::Tab, 0, 0, 0, "29.02.2025",
     "datum %1 ne postoji, februar 2025. ima 28 dana."},
    {"29 February 2026, digits", Entry::TabIn, "290226", Leave::Tab, 0, 0, 0, "29.02.2026",
     "datum %1 ne postoji, februar 2026. ima 28 dana."},
    {"day 0", Entry::TabIn, "0.3.2026", Leave::Enter, 0, 0, 0, "00.03.2026", "datum %1 ne postoji."},
    {"three-digit year", Entry::TabIn, "15.03.202", Leave::Enter, 0, 0, 0, "15.03.202",
     "godina 202 nije ispravna, upišite je sa dve ili četiri cifre."},
    {"before 1752", Entry::TabIn, "01.01.1700", Leave::Tab, 0, 0, 0, "01.01.1700",
     "datum %1 je van dozvoljenog opsega, od 01.10.1752. do 31.12.9999."},
    // Serbian as written, a space after each point; two separators in a row;
    // a separator right after the keys moved on by themselves.
    {"points and spaces", Entry::TabIn, "15. 4. 2026.", Leave::Enter, 15, 4, 2026},
    {"points and spaces, one-digit day", Entry::TabIn, "1. 4. 2026.", Leave::Tab, 1, 4, 2026},
    {"points and spaces, two-digit year", Entry::ClickDay, "1. 4. 26", Leave::Enter, 1, 4, 2026},
    {"two points in a row", Entry::TabIn, "15..3..26", Leave::Tab, 15, 3, 2026},
    {"slashes and spaces", Entry::TabIn, "5/ 6/ 2026", Leave::Enter, 5, 6, 2026},
    {"a point and a space after the month moved on", Entry::TabIn, "3112. 25", Leave::Enter, 31, 12, 2025},
    // Escape puts back the date held; the calendar opens from the keyboard.
    {"Escape", Entry::TabIn, "3112{ESC}", Leave::Enter, 0, 0, 0},
    {"Escape after a part", Entry::ClickYear, "19{ESC}", Leave::Tab, 0, 0, 0},
    {"F4, the next day, Enter", Entry::TabIn, "{F4}{RIGHT}{RET}", Leave::Tab, 0, 0, 0, nullptr, nullptr, 1},
    {"Alt+Down, the day before, Enter", Entry::ClickYear, "{ALTDOWN}{LEFT}{RET}", Leave::Enter, 0, 0, 0, nullptr,
     nullptr, -1},
    {"the calendar closed by Escape takes no day", Entry::TabIn, "{F4}{RIGHT}{ESC}{F4}{DOWN}{RET}", Leave::Tab, 0, 0,
     0, nullptr, nullptr, 7},
    {"the calendar opens on the date typed", Entry::TabIn, "1.6.26{F4}{RIGHT}{RET}", Leave::Enter, 2, 6, 2026},
    // However the picker is left, the date typed is taken, or refused.
    {"left by a click on a field", Entry::TabIn, "1.6.26", Leave::ClickField, 1, 6, 2026},
    {"left by a button", Entry::TabIn, "2.6.26", Leave::ClickButton, 2, 6, 2026},
    {"left by a page", Entry::TabIn, "3.6.26", Leave::Page, 3, 6, 2026},
    {"left for another window", Entry::TabIn, "4.6.26", Leave::Window, 4, 6, 2026},
    {"31 April, left by a click on a field", Entry::TabIn, "31.04.2026", Leave::ClickField, 0, 0, 0, "31.04.2026",
     "datum %1 ne postoji, april 2026. ima 30 dana."},
    {"31 April, left by a button", Entry::TabIn, "31.04.2026", Leave::ClickButton, 0, 0, 0, "31.04.2026",
     "datum %1 ne postoji, april 2026. ima 30 dana."},
    {"31 April, left by a page", Entry::TabIn, "31.04.2026", Leave::Page, 0, 0, 0, "31.04.2026",
     "datum %1 ne postoji, april 2026. ima 30 dana."},
    {"31 April, left for another window", Entry::TabIn, "31.04.2026", Leave::Window, 0, 0, 0, "31.04.2026",
     "datum %1 ne postoji, april 2026. ima 30 dana."},
    // Pastes read the whole text as a date, in place of the whole field.
    {"Ctrl+V", Entry::TabIn, "{V:15.03.2026}", Leave::Enter, 15, 3, 2026},
    {"Ctrl+V, Serbian as written", Entry::ClickYear, "{V: 1. 4. 26. }", Leave::Tab, 1, 4, 2026},
    {"Shift+Insert, year first", Entry::ClickMonth, "{I:2026-03-15}", Leave::Enter, 15, 3, 2026},
    {"Ctrl+V after a typed digit", Entry::TabIn, "3{V:15/03/2026}", Leave::Enter, 15, 3, 2026},
    {"Ctrl+V of a text that is no date", Entry::TabIn, "{V:abc}", Leave::Stay, 0, 0, 0, "",
     "tekst \"abc\" nije datum."},
};

// Pastes by the middle button, from the X11 primary selection.
inline const Case kSelectionCases[] = {
    {"middle button over the date", Entry::ClickDay, "{M:15.03.2026}", Leave::Enter, 15, 3, 2026},
    {"middle button, year first", Entry::ClickYear, "{M:2026-03-15}", Leave::Tab, 15, 3, 2026},
    {"middle button, Serbian as written", Entry::TabIn, "{M:1. 4. 26.}", Leave::ClickField, 1, 4, 2026},
    {"middle button of a text that is no date", Entry::TabIn, "{M:abc}", Leave::Stay, 0, 0, 0, "",
     "tekst \"abc\" nije datum."},
};

// A picker of a window, with what the table needs of it.
struct Picker {
  const char* field;    // the field's name that starts its messages
  QWidget* edit;
  QWidget* elsewhere;  // a field of the same window that takes the focus between cases
  std::function<void(QDate)> set;
  QWidget* button = nullptr;  // a button of the same window
  // Leaves the picker's page for another and comes back; none: no page.
  std::function<void()> away = nullptr, back = nullptr;
};

inline QString U(const char* s) { return QString::fromUtf8(s); }

// The picker's text field, and what it holds.
inline QLineEdit* LineOf(QWidget* w) {
  auto* le = qobject_cast<QLineEdit*>(w);
  return le ? le : w->findChild<QLineEdit*>();
}
inline QDate DateIn(QWidget* w) { return w->property("date").toDate(); }
inline QString FormatOf(QWidget* w) { return w->property("displayFormat").toString(); }
inline QString TextOf(QWidget* w) { return LineOf(w)->text(); }
inline bool CalendarShown(QWidget* w) {
  const QCalendarWidget* c = w->findChild<QCalendarWidget*>();
  return c && c->isVisible();
}

// A window of its own, made active in place of the picker's.
inline QWidget* OtherWindow() {
  static QWidget* other = nullptr;
  if (!other) {
    other = new QWidget;
    other->setObjectName("OtherWindow");
    other->resize(120, 80);
    // Gone with the application, before its widgets are.
    qAddPostRoutine([] { delete std::exchange(other, nullptr); });
  }
  if (!other->isVisible()) other->show();
  return other;
}

// A point of the line edit over the given character of its text.
inline QPoint PointAt(QLineEdit* le, int position) {
  for (int x = 0; x < le->width(); ++x)
    if (le->cursorPositionAt(QPoint(x, le->height() / 2)) == position) return QPoint(x, le->height() / 2);
  ADD_FAILURE() << "no point at " << position << " in " << le->text().toStdString();
  return {};
}

inline void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

inline void Keys(const QString& keys) {
  for (int i = 0; i < keys.size(); ++i) {
    QWidget* w = QApplication::focusWidget();
    if (!w) {
      ADD_FAILURE() << "no focus for " << keys.toStdString();
      return;
    }
    if (keys[i] != u'{') {
      QTest::keyClick(w, keys[i].toLatin1());
      continue;
    }
    const int close = int(keys.indexOf(u'}', i));
    const QString token = keys.mid(i + 1, close - i - 1);
    i = close;
    const QString pasted = token.mid(2);
    if (token.startsWith("V:") || token.startsWith("I:")) {
      QGuiApplication::clipboard()->setText(pasted);
      if (token[0] == u'V')
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
      else
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (token.startsWith("M:")) {
      QGuiApplication::clipboard()->setText(pasted, QClipboard::Selection);
      QLineEdit* le = LineOf(w);
      QTest::mouseClick(le, Qt::MiddleButton, {}, QPoint(le->width() / 3, le->height() / 2));
    } else if (token == "ALL") {
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    } else if (token == "ALTDOWN") {
      QTest::keyClick(w, Qt::Key_Down, Qt::AltModifier);
    } else {
      QTest::keyClick(w, token == "BS"     ? Qt::Key_Backspace
                         : token == "DEL"  ? Qt::Key_Delete
                         : token == "HOME" ? Qt::Key_Home
                         : token == "END"  ? Qt::Key_End
                         : token == "LEFT" ? Qt::Key_Left
                         : token == "UP"   ? Qt::Key_Up
                         : token == "DOWN" ? Qt::Key_Down
                         : token == "ESC"  ? Qt::Key_Escape
                         : token == "RET"  ? Qt::Key_Return
                         : token == "F4"   ? Qt::Key_F4
                                           : Qt::Key_Right);
    }
    Settle();
  }
}

// Leaves the picker as the case says.
inline void LeavePicker(const Picker& p, Leave leave) {
  switch (leave) {
    case Leave::Enter: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
    case Leave::Tab:
      for (int i = 0; i < 3 && p.edit->hasFocus(); ++i) QTest::keyClick(p.edit, Qt::Key_Tab);
      break;
    case Leave::ClickField: QTest::mouseClick(p.elsewhere, Qt::LeftButton); break;
    case Leave::ClickButton: QTest::mouseClick(p.button, Qt::LeftButton); break;
    case Leave::Page:
      if (p.away) {
        p.away();
        Settle();
        p.back();
        break;
      }
      [[fallthrough]];
    case Leave::Window:
      QApplication::setActiveWindow(OtherWindow());
      Settle();
      QApplication::setActiveWindow(p.edit->window());
      OtherWindow()->hide();
      break;
    case Leave::Stay: break;
  }
  Settle();
}

// Plays one case on a picker that shows `shown` and checks the outcome.
inline void Play(ScriptedDialogs& dialogs, const Picker& p, const Case& c, QDate shown) {
  SCOPED_TRACE(std::string(p.field) + ", " + c.name + ", from " + shown.toString("dd.MM.yyyy").toStdString());
  p.set(shown);
  // The list's reload after a new filter date shows and hides the wait window.
  QApplication::setActiveWindow(p.edit->window());
  p.elsewhere->setFocus(Qt::OtherFocusReason);
  Settle();
  dialogs.messages.clear();
  QLineEdit* le = LineOf(p.edit);
  const QString format = FormatOf(p.edit);
  const int dayAt = int(format.indexOf("dd")), monthAt = int(format.indexOf("MM")), yearAt = int(format.indexOf("yyyy"));
  switch (c.entry) {
    case Entry::ClickDay: QTest::mouseClick(le, Qt::LeftButton, {}, PointAt(le, dayAt + 1)); break;
    case Entry::ClickMonth: QTest::mouseClick(le, Qt::LeftButton, {}, PointAt(le, monthAt + 1)); break;
    case Entry::ClickYear: QTest::mouseClick(le, Qt::LeftButton, {}, PointAt(le, yearAt + 2)); break;
    case Entry::DoubleClickYear: QTest::mouseDClick(le, Qt::LeftButton, {}, PointAt(le, yearAt + 2)); break;
    case Entry::TabIn: p.edit->setFocus(Qt::TabFocusReason); break;
  }
  Settle();
  ASSERT_TRUE(p.edit->hasFocus());
  const QVariant checked = p.button ? p.button->property("checked") : QVariant();
  Keys(U(c.keys));
  LeavePicker(p, c.leave);
  EXPECT_FALSE(CalendarShown(p.edit));
  if (c.kept) {
    const bool pageLeft = c.leave == Leave::Page && p.away;
    // A page left shows the date its list uses; otherwise the text stays for correction.
    const QString kept = *c.kept && !pageLeft ? U(c.kept) + format.mid(yearAt + 4) : shown.toString(format);
    EXPECT_EQ(DateIn(p.edit), shown);  // the date held before the typing
    EXPECT_EQ(TextOf(p.edit), kept);
    if (!pageLeft) {
      EXPECT_TRUE(p.edit->hasFocus());  // back for the correction
    }
    // The click that left it did nothing.
    if (p.button && c.leave == Leave::ClickButton) {
      EXPECT_EQ(p.button->property("checked"), checked);
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
    EXPECT_EQ(dialogs.messages[0].caption, "Provera datuma");
    EXPECT_EQ(dialogs.messages[0].text,
              (U(p.field) + ": " + U(c.message).replace("%1", U(c.kept) + format.mid(yearAt + 4))).toStdString());
    p.set(shown);  // corrected, so that leaving it for the next case says nothing
    Settle();
    return;
  }
  const QDate base = shown.addDays(c.laterDays);
  const QDate expected(c.year ? c.year : base.year(), c.month ? c.month : base.month(),
                       c.day ? c.day : base.day());
  EXPECT_EQ(DateIn(p.edit), expected);
  EXPECT_EQ(TextOf(p.edit), expected.toString(format));
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
}

}  // namespace date_typing
