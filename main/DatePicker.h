#pragma once
// The date pickers of the orders filter: dates only, a drop-down calendar,
// leading zeros in the system's date order, 1 October 1752 to 31 December
// 9999, and a typed two-digit year read as 1941 to 2040.
#include <QLocale>

#include "DateEdit.h"

class TDatePicker : public DateEdit {
  Q_OBJECT
 public:
  explicit TDatePicker(QWidget* parent = nullptr);
};

// The locale's short date format with two-digit days and months and four-digit years.
QString PickerDateFormat(const QLocale& locale);
