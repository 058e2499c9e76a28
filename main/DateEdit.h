#pragma once
// What the program's date pickers share: a line edit whose every key, paste,
// drop, click and focus change goes through one typing rule of our own
// (DateTyping), with a drop-down calendar in Serbian Latin. A click selects
// the part it lands on; with keyboard tracking the date follows the text
// whenever a typed part ends; leaving the picker however it is left (Tab,
// Enter, a click elsewhere, its page or its window going away) ends the
// typing. A date that does not exist then is refused with a message, its
// text kept for correction and the focus kept in the picker, while the
// picker holds the date it had before the typing; the click that left it
// does nothing. Escape puts back the text of the date held. A picker with a
// text for "no date" takes a wholly emptied field as no date. Copy takes the
// whole date, whichever part is selected; the right-click menu is the
// picker's own (copy, paste, select all); the wheel steps a part only while
// the picker has the focus; a triple click selects the whole date, a double
// click the part, as a click does; a disabled picker shows the date it holds.
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>

#include "DateTyping.h"

class QCalendarWidget;

class DateEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
  Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
 public:
  explicit DateEdit(QWidget* parent);

  QDate date() const { return value_.date(); }
  QTime time() const { return value_.time(); }
  QDateTime dateTime() const { return value_; }
  void setDate(QDate d);
  // The time of day is kept (the filter's end holds one).
  void setDateTime(const QDateTime& value);
  QDate minimumDate() const { return minimum_; }
  QDate maximumDate() const { return maximum_; }
  void setMinimumDate(QDate d) { setDateRange(d, std::max(d, maximum_)); }
  void setMaximumDate(QDate d) { setDateRange(std::min(d, minimum_), d); }
  void setDateRange(QDate first, QDate last);
  QString displayFormat() const { return format_; }
  void setDisplayFormat(const QString& format);
  // Whether the date follows the typing part by part, or only once it ends.
  void setKeyboardTracking(bool on) { tracking_ = on; }
  bool keyboardTracking() const { return tracking_; }
  // The text shown for the minimum, which then stands for "no date".
  void setSpecialValueText(const QString& text);
  QString specialValueText() const { return noDateText_; }
  QCalendarWidget* calendarWidget() const { return calendar_; }
  // As wide as the widest date the format shows, not a line edit's default.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool CalendarShown() const;
  void ShowCalendar();

  // A widget whose click ends the pickers' use without reading their dates
  // (a dialog's Close): leaving a picker for it says nothing about the date.
  static void LeavesDatesUnread(QWidget* w);
  // A widget whose click stores the pickers' dates at once (a dialog's OK):
  // leaving a picker for it with some parts of the date emptied refuses the
  // date, as Validate(EmptyParts::Refuse) does, so that no part taken back
  // is stored unseen.
  static void StoresDates(QWidget* w);
  // The field's name, which the message about a refused date starts with.
  void SetFieldName(const QString& name) { fieldName_ = name; }
  // Ends the typing as leaving the picker does; false (after the message)
  // when the text gives no date. Parts left empty take back their values,
  // or are refused (before a date is stored at once).
  bool Validate(DateTyping::EmptyParts empty = DateTyping::EmptyParts::TakeBack);
  // A whole text put in place of the typing, as a paste puts it; a text that
  // gives no date is refused with the message and the field left as it was.
  // An empty text (only blanks) changes nothing and says nothing.
  bool PasteText(const QString& text);
  // The whole text shown to the clipboard (or the X11 primary selection);
  // "no date" copies nothing.
  void CopyDate(QClipboard::Mode mode = QClipboard::Clipboard);

 signals:
  void dateChanged(QDate date);
  void dateTimeChanged(const QDateTime& dateTime);

 protected:
  // Whether the picker shows its text for "no date" (its minimum).
  bool ShowsNoDate() const;
  // Starts the typing on the day given, its day part selected; a refused
  // date still takes the picker back to the date it held before.
  void StartAt(QDate day);

  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* e) override;

 private:
  // A new value; shown: the typing starts over on it.
  void SetValue(const QDateTime& value, bool show);
  // Starts the typing over when the text or the selection changed since the
  // rule last showed them (a new date, a selection made elsewhere).
  void Sync();
  void Show();
  void ShowHeld();  // the text of the date held, the typing started over on it
  // Sets the date the parts give once a part has ended (with keyboard tracking).
  void FollowTyping();
  // Ends the typing; on a fault the picker takes back the date it had
  // before the typing, and the text stays as typed.
  DateTyping::Fault End(DateTyping::EmptyParts empty = DateTyping::EmptyParts::TakeBack);
  void SelectWhole();
  void Warn(const QString& message);
  void Refuse();
  // After the focus left with a refused text: the click that took it does
  // nothing, and the message follows once the focus change is done.
  void RefuseLater();
  void RefusePending();
  bool Edits(QKeyEvent* e);
  void Step(int steps);
  void ChooseDay(QDate day);
  CalendarDay Held() const;
  DateTyping Rule() const;  // the rule of the format and range set now
  QDate FirstDate() const;

  QDateTime value_;
  QDate minimum_{1752, 9, 14}, maximum_{9999, 12, 31};
  DateTyping typing_;
  QString format_ = QStringLiteral("dd.MM.yyyy"), noDateText_, shown_;
  int shownStart_ = -1, shownLength_ = -1;
  QDate before_;  // the date when the typing began
  DateTyping::Fault fault_ = DateTyping::Fault::None;
  bool tracking_ = true;
  bool refusing_ = false;
  bool pending_ = false;  // a refusal waits for the focus change to end
  bool swallowing_ = false;  // the press of the click that left was taken
  QString fieldName_;
  QElapsedTimer tripleClick_;  // since the last double click
  QPoint tripleAt_;
  QWidget* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};
