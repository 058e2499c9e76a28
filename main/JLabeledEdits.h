#pragma once
// An integer edit with an empty state: digits and "-" only, the value 0 shown
// as an empty text, and a text that is no integer refused when the edit is
// left (it says so and takes the focus back).
#include <QLineEdit>
#include <cstdint>

class QLabel;

class TJLabeledIntegerEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TJLabeledIntegerEdit(QWidget* parent = nullptr);

  QLabel* EditLabel = nullptr;  // placed by the owner, above the edit
  bool AllowEmpty = true;

  bool IsEmpty() const { return empty_; }
  int32_t Value() const { return value_; }
  void SetValue(int32_t v);
  void SetEmpty();

  // Takes the text in: empty (the empty state), an integer (the value), or
  // anything else, which is refused with a message and the focus kept.
  bool Validate();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int32_t value_ = 0;
  bool empty_ = true;
};
