#pragma once
// Dates typed into the program's date pickers as a user types them: one
// table of keystroke sequences, played with real key and mouse events on the
// real widgets of the orders filter ("Od dana:", "Do:") and of the order
// editor ("Datum", "Valuta"), offscreen and under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>

#include "ScriptedDialogs.h"

namespace date_typing {

// How the typing begins: a click on a part, a double click on the year, the
// focus coming by Tab (the day selected).
enum class Entry { ClickDay, ClickMonth, ClickYear, DoubleClickYear, TabIn };
// How it ends: Enter, or Tab until the focus has left the picker.
enum class Leave { Enter, Tab };

struct Case {
  const char* name;
  Entry entry;
  // Typed as they stand; {BS} Backspace, {DEL} Delete, {HOME}, {END},
  // {LEFT}, {RIGHT}, {ALL} Ctrl+A.
  const char* keys;
  Leave leave;
  int day, month, year;  // the date it gives; 0: the part of the date shown before
  // A refused date: the text kept ("dd.mm.yyyy", the picker's own ending
  // added) and the message after the field's name, %1 for that text.
  const char* kept = nullptr;
  const char* message = nullptr;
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
};

// A picker of a window, with what the table needs of it.
struct Picker {
  const char* field;    // the field's name that starts its messages
  QDateTimeEdit* edit;
  QWidget* elsewhere;  // a field of the same window that takes the focus between cases
  std::function<void(QDate)> set;
};

inline QString U(const char* s) { return QString::fromUtf8(s); }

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
    if (token == "ALL")
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    else
      QTest::keyClick(w, token == "BS"     ? Qt::Key_Backspace
                         : token == "DEL"  ? Qt::Key_Delete
                         : token == "HOME" ? Qt::Key_Home
                         : token == "END"  ? Qt::Key_End
                         : token == "LEFT" ? Qt::Key_Left
                                           : Qt::Key_Right);
  }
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
  QLineEdit* le = p.edit->findChild<QLineEdit*>();
  const QString format = p.edit->displayFormat();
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
  Keys(U(c.keys));
  if (c.leave == Leave::Enter) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  } else {
    for (int i = 0; i < 3 && p.edit->hasFocus(); ++i) QTest::keyClick(p.edit, Qt::Key_Tab);
  }
  Settle();
  if (c.kept) {
    const QString kept = U(c.kept) + format.mid(yearAt + 4);
    EXPECT_EQ(p.edit->date(), shown);  // the date held before the typing
    EXPECT_EQ(p.edit->text(), kept);
    EXPECT_TRUE(p.edit->hasFocus());  // back for the correction
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
    EXPECT_EQ(dialogs.messages[0].caption, "Provera datuma");
    EXPECT_EQ(dialogs.messages[0].text, (U(p.field) + ": " + U(c.message).replace("%1", kept)).toStdString());
    p.set(shown);  // corrected, so that leaving it for the next case says nothing
    Settle();
    return;
  }
  const QDate expected(c.year ? c.year : shown.year(), c.month ? c.month : shown.month(),
                       c.day ? c.day : shown.day());
  EXPECT_EQ(p.edit->date(), expected);
  EXPECT_EQ(p.edit->text(), expected.toString(format));
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
}

}  // namespace date_typing
