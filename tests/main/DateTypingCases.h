#pragma once
// Dates typed into the program's date pickers as a user types them: one
// table of keystroke sequences, played with real key and mouse events on the
// real widgets of the orders filter ("Od dana:", "Do:") and of the order
// editor ("Datum", "Valuta"), offscreen and under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <utility>
#include <string>

#include "DateEdit.h"
#include "ScriptedDialogs.h"

namespace date_typing {

// How the typing begins: a click on a part, a double click on the year or
// the month, a triple click on the month, the focus coming by Tab (the day
// selected); Elsewhere: the focus stays in another field of the window.
enum class Entry { ClickDay, ClickMonth, ClickYear, DoubleClickYear, TabIn, DoubleClickMonth, TripleClickMonth, Elsewhere };
// How it ends: Enter, Tab until the focus has left the picker, a click on
// another field or on a button, the picker's page left for another (a
// picker without one: its window left), another window made active.
// Stay: not left at all. Store: a click on the button that stores the
// dates at once (the editor's OK; the filter's refresh button). Disable:
// the picker disabled (the filter by "Prikaz naloga bez datuma").
enum class Leave { Enter, Tab, ClickField, ClickButton, Page, Window, Stay, Store, Disable };

struct Case {
  const char* name;
  Entry entry;
  // Typed as they stand; {BS} Backspace, {DEL} Delete, {HOME}, {END},
  // {LEFT}, {RIGHT}, {UP}, {DOWN}, {ALL} Ctrl+A, {ESC}, {RET} Enter, {F4},
  // {ALTDOWN} Alt+Down; {V:text} Ctrl+V, {I:text} Shift+Insert and
  // {M:text} the middle button, each pasting the text after the colon;
  // {V} Ctrl+V of what the clipboard holds; {C} Ctrl+C, {CI} Ctrl+Insert,
  // {CX} Ctrl+X; {MENU:entry} the right-click menu over the picker's month
  // and its entry clicked ({MENU:Nalepi:text} with the text on the
  // clipboard; {MENUKEY:...} the same menu opened by the Menu key);
  // {WHEEL:n} n steps of the wheel over the picker's day (up for
  // n > 0); {OTHER:dd.mm.yyyy} the window's other picker set to that date,
  // its month clicked and Ctrl+C pressed there, then this picker's day
  // clicked; {N}, {SHIFTN}, {CTRLN}, {ALTN} the key N with those modifiers.
  const char* keys;
  Leave leave;
  int day, month, year;  // the date it gives; 0: the part of the date shown before
  // A refused date: the text kept ("dd.mm.yyyy", the picker's own ending
  // added; empty: the text of the date held) and the message after the
  // field's name, %1 for that text.
  const char* kept = nullptr;
  const char* message = nullptr;
  int laterDays = 0;  // the date it gives is this many days after the one shown
  // Where the picker has "no date" (the editor's): the case gives no date,
  // or it is refused so (the text kept and the message, as above).
  bool noDate = false;
  const char* keptWhereNoDate = nullptr;
  const char* messageWhereNoDate = nullptr;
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
    // The whole date deleted: no date where the picker has one, otherwise
    // the date it takes back, shown.
    {"select all, Backspace", Entry::ClickDay, "{ALL}{BS}", Leave::Tab, 0, 0, 0, nullptr, nullptr, 0, true},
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
     "tekst \"abc\" nije datum."},    // The whole date deleted, however the picker is left.
    {"select all, Delete, Enter", Entry::ClickMonth, "{ALL}{DEL}", Leave::Enter, 0, 0, 0, nullptr, nullptr, 0, true},
    {"select all, Delete, left by a click on a field", Entry::ClickYear, "{ALL}{DEL}", Leave::ClickField, 0, 0, 0,
     nullptr, nullptr, 0, true},
    {"select all, Delete, stored at once", Entry::ClickDay, "{ALL}{DEL}", Leave::Store, 0, 0, 0, nullptr, nullptr, 0,
     true},
    {"every part deleted, one by one", Entry::ClickDay, "{DEL}{RIGHT}{DEL}{RIGHT}{DEL}", Leave::Tab, 0, 0, 0, nullptr,
     nullptr, 0, true},
    {"triple click, Backspace", Entry::TripleClickMonth, "{BS}", Leave::Enter, 0, 0, 0, nullptr, nullptr, 0, true},
    // Some parts deleted and the date stored at once: the filter takes the
    // parts back and shows them; the editor's OK refuses the date.
    {"the day deleted, stored at once", Entry::ClickDay, "{DEL}{RIGHT}07{RIGHT}2026", Leave::Store, 0, 7, 2026,
     nullptr, nullptr, 0, false, ".07.2026", "datum nije potpun, upišite dan."},
    {"the year deleted, stored at once", Entry::ClickDay, "05.07{DEL}", Leave::Store, 5, 7, 0, nullptr, nullptr, 0,
     false, "05.07.", "datum nije potpun, upišite godinu."},
    {"day and month deleted, stored at once", Entry::ClickDay, "{DEL}{RIGHT}{DEL}{RIGHT}2026", Leave::Store, 0, 0,
     2026, nullptr, nullptr, 0, false, "..2026", "datum nije potpun, upišite dan i mesec."},
    {"the day deleted, left by Tab", Entry::ClickDay, "{DEL}{RIGHT}07{RIGHT}2026", Leave::Tab, 0, 7, 2026},
    {"a whole date, stored at once", Entry::TabIn, "3.7.26", Leave::Store, 3, 7, 2026},
    // The picker's own right-click menu: copy, paste, select all.
    {"the menu's copy, pasted back", Entry::ClickMonth, "{MENU:Kopiraj}{ALL}{DEL}{V}", Leave::Tab, 0, 0, 0},
    {"the menu's paste", Entry::ClickYear, "{MENU:Nalepi:15.03.2026}", Leave::Enter, 15, 3, 2026},
    {"the menu's paste, Serbian as written", Entry::ClickDay, "{MENU:Nalepi: 1. 4. 26.}", Leave::Tab, 1, 4, 2026},
    {"the menu's paste of a text that is no date", Entry::ClickMonth, "{MENU:Nalepi:abc}", Leave::Stay, 0, 0, 0, "",
     "tekst \"abc\" nije datum."},
    {"the menu's select all, a date typed", Entry::ClickMonth, "{MENU:Izaberi sve}15032026", Leave::Tab, 15, 3, 2026},
    {"the Menu key, paste", Entry::TabIn, "{MENUKEY:Nalepi:2026-04-16}", Leave::Enter, 16, 4, 2026},
    {"the Menu key, copy, pasted back", Entry::ClickYear, "{MENUKEY:Kopiraj}{ALL}{BS}{V}", Leave::Tab, 0, 0, 0},
    // The wheel: over a picker without the focus it changes nothing.
    {"the wheel without the focus", Entry::Elsewhere, "{WHEEL:3}", Leave::Stay, 0, 0, 0},
    {"the wheel down without the focus", Entry::Elsewhere, "{WHEEL:-2}", Leave::Stay, 0, 0, 0},
    {"the wheel with the focus steps the day", Entry::ClickDay, "{WHEEL:3}", Leave::Enter, 0, 0, 0, nullptr, nullptr,
     3},
    // Copy takes the whole date, whatever part is selected.
    {"Ctrl+C on the day, pasted back", Entry::ClickDay, "{C}{ALL}{DEL}{V}", Leave::Tab, 0, 0, 0},
    {"Ctrl+Insert on the year, pasted back", Entry::ClickYear, "{CI}{ALL}{DEL}{V}", Leave::Enter, 0, 0, 0},
    {"Ctrl+X keeps the date and copies it whole", Entry::ClickMonth, "{CX}{ALL}{DEL}{V}", Leave::Enter, 0, 0, 0},
    {"copied from the other picker", Entry::ClickDay, "{OTHER:10.05.2026}{V}", Leave::Tab, 10, 5, 2026},
    // Double and triple clicks.
    {"a double click on the month", Entry::DoubleClickMonth, "7", Leave::Enter, 0, 7, 0},
    {"a triple click, a whole date", Entry::TripleClickMonth, "15032026", Leave::Tab, 15, 3, 2026},
    {"a triple click, a date with points", Entry::TripleClickMonth, "1.4.26", Leave::Enter, 1, 4, 2026},
    // "N" alone clears the date where the picker has "no date"; with Ctrl or Alt it is no key of the date's.
    {"N", Entry::TabIn, "{N}", Leave::Enter, 0, 0, 0, nullptr, nullptr, 0, true},
    {"Shift+N", Entry::ClickYear, "{SHIFTN}", Leave::Tab, 0, 0, 0, nullptr, nullptr, 0, true},
    {"N after a typed day", Entry::TabIn, "15{N}", Leave::Tab, 15, 0, 0, nullptr, nullptr, 0, true},
    {"Ctrl+N", Entry::TabIn, "{CTRLN}", Leave::Enter, 0, 0, 0},
    {"Alt+N", Entry::ClickMonth, "{ALTN}", Leave::Tab, 0, 0, 0},
    {"Ctrl+N after a typed day", Entry::TabIn, "15{CTRLN}", Leave::Tab, 15, 0, 0},
    // A disabled picker shows the date it holds.
    {"31 April, disabled", Entry::TabIn, "31.04.2026", Leave::Disable, 0, 0, 0},
    {"a date typed, disabled", Entry::TabIn, "1.6.26", Leave::Disable, 1, 6, 2026},
    // Pastes that give nothing, and the message for a text that is no date.
    {"Ctrl+V of nothing", Entry::TabIn, "{V:}", Leave::Stay, 0, 0, 0},
    {"Ctrl+V of blanks", Entry::ClickYear, "{V: \t }", Leave::Enter, 0, 0, 0},
    {"Ctrl+V of a text with DEL", Entry::TabIn, "{V:a\x7f" "b\x01" "c}", Leave::Stay, 0, 0, 0, "",
     "tekst \"a b c\" nije datum."},
    {"Ctrl+V of a long text with an emoji at the cut", Entry::TabIn,
     "{V:xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\U0001F600yz}", Leave::Stay, 0, 0, 0, "",
     "tekst \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\U0001F600\u2026\" nije datum."},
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
  QWidget* store = nullptr;  // the button that stores the dates at once
  std::function<void(bool)> enable = nullptr;
  QWidget* other = nullptr;  // the window's other picker, and how it is set
  std::function<void(QDate)> setOther = nullptr;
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

// Whether the mouse goes through the X server (xdotool), as a person's
// does, rather than as events sent to the widgets.
inline bool& OnXServer() {
  static bool on = false;
  return on;
}
// Called with a name where the screen is worth a look (the open menu).
inline std::function<void(const char*)>& Shot() {
  static std::function<void(const char*)> shot;
  return shot;
}

inline bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

inline bool XDo(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  const bool done = p.waitForFinished(5000) && p.exitCode() == 0;
  if (!done) ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
  return done;
}

inline void XMoveTo(QWidget* w, QPoint at) {
  const QPoint g = w->mapToGlobal(at);
  // Not --sync, which waits for good when the pointer is there already.
  XDo({"mousemove", QString::number(g.x()), QString::number(g.y())});
  WaitFor([g] { return QCursor::pos() == g; }, 1000);
}

// `count` clicks in a row of a button at a point of the widget.
inline void Click(QWidget* w, QPoint at, Qt::MouseButton button, int count = 1) {
  if (OnXServer()) {
    // Clear of the clicks before, which would otherwise make the first of these a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    XMoveTo(w, at);
    const char* b = button == Qt::LeftButton ? "1" : button == Qt::MiddleButton ? "2" : "3";
    XDo({"click", "--repeat", QString::number(count), "--delay", "60", b});
    QTest::qWait(QApplication::doubleClickInterval() / 4);
    Settle();
    return;
  }
  if (button == Qt::RightButton) {
    // What the window gives a widget for a right press.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QSpontaneKeyEvent::setSpontaneous(&menu);
    QApplication::sendEvent(w, &menu);
    return;
  }
  // A press and release; then a double click as the window gives it and its
  // release; then a press and release again.
  QTest::mouseClick(w, button, {}, at);
  if (count >= 2) {
    QTest::mouseDClick(w, button, {}, at);
    QTest::mouseRelease(w, button, {}, at);
  }
  if (count >= 3) QTest::mouseClick(w, button, {}, at);
}

// Wheel steps over a point of the widget, as the window system gives them
// (spontaneous events, which may take the focus).
inline void Wheel(QWidget* w, QPoint at, int steps) {
  if (OnXServer()) {
    XMoveTo(w, at);
    XDo({"click", "--repeat", QString::number(std::abs(steps)), "--delay", "30", steps > 0 ? "4" : "5"});
    QTest::qWait(100);
    Settle();
    return;
  }
  for (int i = 0; i < std::abs(steps); ++i) {
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
    Settle();
    // A new filter date reloads the list behind the wait window, whose
    // activation offscreen no window manager gives back.
    QApplication::setActiveWindow(w->window());
  }
}

inline QString Unmarked(QString text) { return text.left(text.indexOf(u'\t')).remove(u'&'); }

// Opens the picker's right-click menu over its month and clicks the entry
// of that caption; the menu must offer copy, paste and select all, nothing else.
// By the keyboard's Menu key instead, where `byKey`.
inline void MenuEntry(QLineEdit* le, const QString& caption, bool byKey = false) {
  const int monthAt = int(FormatOf(le).indexOf("MM"));
  if (!byKey) {
    Click(le, PointAt(le, monthAt + 1), Qt::RightButton);
  } else if (OnXServer()) {
    XDo({"key", "Menu"});
  } else {
    // What the window gives the focused widget for the Menu key.
    const QPoint at = le->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, le->mapToGlobal(at));
    QSpontaneKeyEvent::setSpontaneous(&menu);
    QApplication::sendEvent(le, &menu);
  }
  QMenu* menu = nullptr;
  if (!WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; })) {
    ADD_FAILURE() << "no menu";
    return;
  }
  WaitFor([menu] { return menu->isVisible(); });
  QStringList entries;
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    entries << Unmarked(a->text());
    if (Unmarked(a->text()) == caption) chosen = a;
  }
  EXPECT_EQ(entries.join('|'), "Kopiraj|Nalepi|Izaberi sve");
  if (Shot()) {
    QTest::qWait(150);
    Shot()(("menu-" + le->objectName().toStdString()).c_str());
  }
  if (!chosen) {
    ADD_FAILURE() << "no entry " << caption.toStdString();
    menu->close();
    return;
  }
  const QPoint at = menu->actionGeometry(chosen).center();
  if (OnXServer()) {
    XMoveTo(menu, at);
    XDo({"click", "1"});
  } else {
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  }
  WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
  // Offscreen no window manager gives the window back its activation, nor
  // the picker its focus as the closed popup should.
  if (!OnXServer()) {
    QTest::qWait(20);  // the closed popup's own deactivation first
    QApplication::setActiveWindow(le->window());
    Settle();
    if (!QApplication::focusWidget()) le->setFocus(Qt::PopupFocusReason);
  }
  Settle();
}

// Plays the keys on the focused widget; the picker (when given) is where
// the mouse goes.
inline void Keys(const QString& keys, const Picker* p = nullptr) {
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
    QLineEdit* le = LineOf(p ? p->edit : w);
    if (token == "V") {
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    } else if (token.startsWith("V:") || token.startsWith("I:")) {
      QGuiApplication::clipboard()->setText(pasted);
      if (token[0] == u'V')
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
      else
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (token.startsWith("M:")) {
      QGuiApplication::clipboard()->setText(pasted, QClipboard::Selection);
      QTest::mouseClick(le, Qt::MiddleButton, {}, QPoint(le->width() / 3, le->height() / 2));
    } else if (token == "C" || token == "CI" || token == "CX") {
      QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied"));
      if (token == "CI")
        QTest::keyClick(w, Qt::Key_Insert, Qt::ControlModifier);
      else
        QTest::keyClick(w, token == "C" ? Qt::Key_C : Qt::Key_X, Qt::ControlModifier);
    } else if (token.startsWith("MENU:") || token.startsWith("MENUKEY:")) {
      const bool byKey = token.startsWith("MENUKEY:");
      const QString rest = token.mid(byKey ? 8 : 5);
      const int colon = int(rest.indexOf(u':'));
      QGuiApplication::clipboard()->setText(colon >= 0 ? rest.mid(colon + 1) : QStringLiteral("nothing copied"));
      MenuEntry(le, colon >= 0 ? rest.left(colon) : rest, byKey);
    } else if (token.startsWith("WHEEL:")) {
      Wheel(le, PointAt(le, int(FormatOf(le).indexOf("dd")) + 1), token.mid(6).toInt());
    } else if (token.startsWith("OTHER:")) {
      if (!p || !p->other) {
        ADD_FAILURE() << "no other picker";
        return;
      }
      p->setOther(QDate::fromString(token.mid(6), "dd.MM.yyyy"));
      QApplication::setActiveWindow(p->edit->window());  // after the list's reload, as Play does
      Settle();
      QLineEdit* other = LineOf(p->other);
      QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied"));
      Click(other, PointAt(other, int(FormatOf(other).indexOf("MM")) + 1), Qt::LeftButton);
      QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
      Click(le, PointAt(le, int(FormatOf(le).indexOf("dd")) + 1), Qt::LeftButton);
    } else if (token == "N" || token == "SHIFTN" || token == "CTRLN" || token == "ALTN") {
      const Qt::KeyboardModifiers mods = token == "SHIFTN"  ? Qt::ShiftModifier
                                         : token == "CTRLN" ? Qt::ControlModifier
                                         : token == "ALTN"  ? Qt::AltModifier
                                                            : Qt::NoModifier;
      QTest::keyClick(w, token == "SHIFTN" ? 'N' : 'n', mods);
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
      // Under a window manager each activation comes back from it later; a
      // late one would leave the picker a second time.
      QApplication::setActiveWindow(OtherWindow());
      (void)QTest::qWaitForWindowActive(OtherWindow());
      QApplication::setActiveWindow(p.edit->window());
      (void)QTest::qWaitForWindowActive(p.edit->window());
      OtherWindow()->hide();
      break;
    case Leave::Store: QTest::mouseClick(p.store, Qt::LeftButton); break;
    case Leave::Disable: p.enable(false); break;
    case Leave::Stay: break;
  }
  Settle();
}

// A refused date: the text kept for correction (a page left shows the date
// its list uses), the date held before, one message, the click that left it
// done nothing.
inline void Refused(ScriptedDialogs& dialogs, const Picker& p, const Case& c, QDate shown, const QVariant& checked) {
  const QString format = FormatOf(p.edit);
  const int yearAt = int(format.indexOf("yyyy"));
  const bool pageLeft = c.leave == Leave::Page && p.away;
  const QString kept = *c.kept && !pageLeft ? U(c.kept) + format.mid(yearAt + 4) : shown.toString(format);
  EXPECT_EQ(DateIn(p.edit), shown);  // the date held before the typing
  EXPECT_EQ(TextOf(p.edit), kept);
  if (!pageLeft) {
    EXPECT_TRUE(p.edit->hasFocus());  // back for the correction
  }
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
    case Entry::DoubleClickMonth: Click(le, PointAt(le, monthAt + 1), Qt::LeftButton, 2); break;
    case Entry::TripleClickMonth: Click(le, PointAt(le, monthAt + 1), Qt::LeftButton, 3); break;
    case Entry::Elsewhere: break;
  }
  Settle();
  ASSERT_EQ(p.edit->hasFocus(), c.entry != Entry::Elsewhere);
  const QVariant checked = p.button ? p.button->property("checked") : QVariant();
  Keys(U(c.keys), &p);
  // Nothing over a picker without the focus gives it the focus.
  if (c.entry == Entry::Elsewhere) {
    EXPECT_FALSE(p.edit->hasFocus());
    EXPECT_TRUE(p.elsewhere->hasFocus());
  }
  LeavePicker(p, c.leave);
  EXPECT_FALSE(CalendarShown(p.edit));
  // Enabled again for the next case, once this one is checked.
  struct Enabled {
    const Picker& p;
    bool disabled;
    ~Enabled() {
      if (disabled) p.enable(true);
      Settle();
    }
  } enabled{p, c.leave == Leave::Disable};
  if (enabled.disabled) {
    EXPECT_FALSE(p.edit->isEnabled());
  }
  // The store button's own checks, which follow the dates', are not the dates' business.
  if (c.leave == Leave::Store)
    std::erase_if(dialogs.messages, [](const ShownMessage& m) { return m.caption != "Provera datuma"; });
  const auto* edit = qobject_cast<DateEdit*>(p.edit);
  const bool hasNoDate = edit && !edit->specialValueText().isEmpty();
  if (hasNoDate && c.noDate) {
    EXPECT_EQ(DateIn(p.edit), edit->minimumDate());
    EXPECT_EQ(TextOf(p.edit), edit->specialValueText());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    return;
  }
  if (hasNoDate && c.keptWhereNoDate) {
    Case refused = c;
    refused.kept = c.keptWhereNoDate;
    refused.message = c.messageWhereNoDate;
    return Refused(dialogs, p, refused, shown, checked);
  }
  if (c.kept) return Refused(dialogs, p, c, shown, checked);
  const QDate base = shown.addDays(c.laterDays);
  const QDate expected(c.year ? c.year : base.year(), c.month ? c.month : base.month(),
                       c.day ? c.day : base.day());
  EXPECT_EQ(DateIn(p.edit), expected);
  EXPECT_EQ(TextOf(p.edit), expected.toString(format));
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
}

}  // namespace date_typing
