#pragma once
// A date picker that can hold no date: it then shows "__ . __ . ____"; the
// "N" key alone (not with Ctrl, Alt or Meta) and a wholly emptied field
// clear the date, a typed digit, a paste or the calendar sets one again.
#include <optional>

#include "DateEdit.h"
#include "os/DateTime.h"

class TDateTimePicker : public DateEdit {
  Q_OBJECT
 public:
  explicit TDateTimePicker(QWidget* parent);
  static constexpr const char* kNoDateText = "__ . __ . ____";

  bool IsNull() const;
  std::optional<TDateTime> Value() const;  // the day, nullopt for no date
  void SetValue(std::optional<TDateTime> day);
  void Clear();  // no date

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
