#include "DatePicker.h"

#include <QRegularExpression>

TDatePicker::TDatePicker(QWidget* parent) : DateEdit(parent) {
  setDisplayFormat(PickerDateFormat(QLocale::system()));
  setDateRange(QDate(1752, 10, 1), QDate(9999, 12, 31));
  // Each new date reloads the orders list: the typed date counts once typed
  // whole, not part by part.
  setKeyboardTracking(false);
}

QString PickerDateFormat(const QLocale& locale) {
  QString f = locale.dateFormat(QLocale::ShortFormat);
  // Names of days or months have no place in a numeric picker.
  if (f.contains("MMM") || f.contains("ddd")) return "dd.MM.yyyy.";
  f.replace(QRegularExpression("d+"), "dd");
  f.replace(QRegularExpression("M+"), "MM");
  f.replace(QRegularExpression("y+"), "yyyy");
  if (!f.contains("dd") || !f.contains("MM") || !f.contains("yyyy")) f = "dd.MM.yyyy.";
  return f;
}
