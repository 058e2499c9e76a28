#pragma once
// Edits with a label above them, and the integer and amount edits: each lets
// through only its own characters, knows an empty state apart from its value
// (0 shows as an empty text), and takes its value from the text when the
// focus leaves it. A text that is no number is refused then: it is kept as
// typed, a message says so and the edit takes the focus back; leaving it for
// a button says nothing, as the button's own check calls Validate.
#include <QLineEdit>
#include <cstdint>

#include "Money.h"

class QLabel;

class TLabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TLabeledEdit(QWidget* parent);
  QLabel* EditLabel() const { return label_; }
  // Placed above the edit unless the edit's parent has a layout, which then
  // places it.
  void SetLabelText(const QString& text);
  QString LabelText() const;
  // The label is shown and hidden with its edit.
  void setVisible(bool visible) override;

 protected:
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void PlaceLabel();
  QLabel* label_;
};

// What the integer and the amount edit share: the key filter, the display
// while focused and not, and the value taken on leaving.
class TJNumberEdit : public TLabeledEdit {
  Q_OBJECT
 public:
  using TLabeledEdit::TLabeledEdit;
  // Reads the text as leaving the field does, without a message.
  virtual void TakeValue() = 0;
  // Takes the text in; a text that is no number is refused with a message
  // and the focus kept in the edit.
  bool Validate();

 protected:
  virtual QString RefusalMessage() const = 0;
  virtual bool TextHoldsValue() const = 0;  // false: the text is kept as typed
  virtual void ShowValue() = 0;    // the value as the field shows it when left
  virtual void ShowEditing() = 0;  // the value as it is edited
  // True when the key was dealt with here and must not reach the edit.
  virtual bool FilterKey(QKeyEvent* e) = 0;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  // Shows a text of the edit's own; the same text read back keeps the value
  // (so the empty text of 0 does not turn into the empty state).
  void Show(const QString& text);
  bool Unchanged() const { return text() == shown_; }

 private:
  QString shown_;
};

class TJLabeledIntegerEdit : public TJNumberEdit {
  Q_OBJECT
 public:
  explicit TJLabeledIntegerEdit(QWidget* parent);
  int32_t Value() const { return value_; }
  bool IsEmpty() const { return empty_; }
  bool IsValid() const { return valid_; }
  void SetValue(int32_t v);
  void SetEmpty();
  void TakeValue() override;
  bool AllowEmpty = true;  // false: an empty text is refused too

 protected:
  QString RefusalMessage() const override;
  bool TextHoldsValue() const override { return valid_; }
  void ShowValue() override;
  void ShowEditing() override;
  bool FilterKey(QKeyEvent* e) override;

 private:
  int32_t value_ = 0;
  bool empty_ = false;
  bool valid_ = true;
};

class TJLabeledFloatEdit : public TJNumberEdit {
  Q_OBJECT
 public:
  enum class State { Ok, NotANumber, OutOfRange };
  explicit TJLabeledFloatEdit(QWidget* parent);
  // Whole cents; an empty field counts as 0.
  ::Money Value() const { return value_; }
  bool IsEmpty() const { return empty_; }
  State TextState() const { return state_; }
  void SetValue(::Money v);
  void TakeValue() override;

 protected:
  QString RefusalMessage() const override;
  bool TextHoldsValue() const override { return state_ == State::Ok; }
  void ShowValue() override;
  void ShowEditing() override;
  bool FilterKey(QKeyEvent* e) override;

 private:
  ::Money value_;
  bool empty_ = false;
  State state_ = State::Ok;
};

// Whether a typed key is one of the edit's characters (keys that type no
// character, such as arrows and Delete, always pass).
bool IntegerEditAccepts(const QString& typed);
bool AmountEditAccepts(const QString& typed);
