#pragma once
// Edits with a label above them, and the integer and amount edits of the
// order editor: each lets through only its own characters, knows an empty
// state apart from its value, and takes its value from the text when the
// focus leaves it (a text that is no number is kept as typed and reported by
// IsValid, so that the dialog can refuse it).
#include <QLineEdit>
#include <cstdint>

#include "Money.h"

class QLabel;

class TLabeledEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TLabeledEdit(QWidget* parent);
  QLabel* EditLabel() const { return label_; }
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
  // Reads the text as leaving the field does.
  virtual void TakeValue() = 0;

 protected:
  virtual bool TextHoldsValue() const = 0;  // false: the text is kept as typed
  virtual void ShowValue() = 0;
  // True when the key was dealt with here and must not reach the edit.
  virtual bool FilterKey(QKeyEvent* e) = 0;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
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

 protected:
  bool TextHoldsValue() const override { return valid_; }
  void ShowValue() override;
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
  bool TextHoldsValue() const override { return state_ == State::Ok; }
  void ShowValue() override;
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
