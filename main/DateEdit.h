#pragma once
// What the program's date pickers share: every key that edits the text, and
// every click into it, goes through one typing rule of our own (DateTyping)
// instead of the platform's sections. A click selects the part it lands on;
// with keyboard tracking the date follows the text whenever a typed part
// ends; leaving the picker, or Enter, ends the typing. A date that does not exist then is refused with
// a message, its text kept for correction and the focus kept in the picker,
// while the picker holds the date it had before the typing. The arrows, the
// wheel and the drop-down calendar stay the platform's.
#include <QDateTimeEdit>

#include "DateTyping.h"

class DateEdit : public QDateTimeEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent);

  // The field's name, which the message about a refused date starts with.
  void SetFieldName(const QString& name) { fieldName_ = name; }
  // Ends the typing as leaving the picker does; false (after the message)
  // when the text gives no date.
  bool Validate();

 protected:
  // Whether the picker shows its text for "no date" (its minimum).
  bool ShowsNoDate() const;
  // Starts the typing on the day given, its day part selected; a refused
  // date still takes the picker back to the date it held before.
  void StartAt(QDate day);

  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  QDateTime dateTimeFromText(const QString& text) const override;

 private:
  // Starts the typing over when the text or the selection changed since the
  // rule last showed them (a new date, a selection made elsewhere).
  void Sync();
  void Show();
  // Sets the date the parts give once a part has ended (with keyboard tracking).
  void FollowTyping();
  // Ends the typing; on a fault the picker takes back the date it had
  // before the typing, and the text stays as typed.
  DateTyping::Fault End();
  void Refuse();
  CalendarDay Held() const;
  DateTyping Rule() const;  // the rule of the format and range set now
  QDate FirstDate() const;
  void Rebuild();  // a new display format or range

  DateTyping typing_;
  QString format_, shown_;
  int shownStart_ = -1, shownLength_ = -1;
  QDate before_;  // the date when the typing began
  DateTyping::Fault fault_ = DateTyping::Fault::None;
  bool refusing_ = false;
  QString fieldName_;
};
