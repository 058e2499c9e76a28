#pragma once
// Small helpers the windows share: hints, dates between the pickers and
// TDateTime, and handlers run from events with their errors shown.
#include <QAbstractButton>
#include <QDateTime>
#include <QString>
#include <QStyle>
#include <functional>
#include <string>

#include "os/DateTime.h"

class QFontMetrics;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

inline QString U(const std::string& s) { return QString::fromStdString(s); }
inline QString U(const char* s) { return QString::fromUtf8(s); }

// The hint shows as a tooltip and in the main window's status bar.
void SetHint(QWidget* w, const char* hint);
QLabel* BoldLabel(const char* text, QWidget* parent);

// The font's widest digit: a text of as many digits, each shown as it, is as
// wide as any such text can be.
QChar WidestDigit(const QFontMetrics& fm);

// A command button of a register tab: a picture from the icon theme (or the
// style's) and a hint.
QPushButton* CommandButton(const char* name, const char* hint, const char* theme,
                           QStyle::StandardPixmap fallback, QWidget* parent);
QToolButton* RefreshButton(const char* name, QWidget* parent);

// A register tab's frames: the search frame (label, edit, refresh button)
// and the list frame with the command buttons at its right; both laid out
// into the tab from top to bottom.
QGroupBox* SearchFrame(QWidget* tab, const char* label, QLineEdit* edit, QToolButton* refresh);
QGroupBox* ListFrame(QWidget* tab, const char* caption, QWidget* list, std::initializer_list<QPushButton*> buttons);

// The busy pointer for the lifetime of the object, given back on every path.
// It stands for work under way on the GUI thread: the end signals wait for it.
class BusyCursorScope {
 public:
  BusyCursorScope();
  ~BusyCursorScope();
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;
  // While any lives.
  static bool Active() { return live_ > 0; }

 private:
  static inline int live_ = 0;
};

QDateTime ToQDateTime(TDateTime v);
TDateTime FromQDateTime(const QDateTime& d);

// Runs a handler started by an event; an error it raises reaches the
// standard error box instead of unwinding through Qt.
void Guarded(const std::function<void()>& handler);

// Connects a button to a handler of its window, run through Guarded.
template <class Owner>
void OnClick(QAbstractButton* button, Owner* owner, void (Owner::*handler)()) {
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [owner, handler] { Guarded([owner, handler] { (owner->*handler)(); }); });
}
