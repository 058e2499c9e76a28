#include "DatePicker.h"

#include <QRegularExpression>

TDatePicker::TDatePicker(QWidget* parent) : DateEdit(parent) {
  setDisplayFormat(PickerDateFormat(QLocale::system()));
  setCalendarPopup(true);
  setDateRange(QDate(1752, 10, 1), QDate(9999, 12, 31));
  // Each new date reloads the orders list: the typed date counts once typed
  // whole, not part by part.
  setKeyboardTracking(false);
  TypeYearsAsTwoDigits(this);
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

QString ExpandYearInText(const QString& text, const QString& format) {
  // Position of the year among the format's numeric sections.
  static const QRegularExpression sections("d+|M+|y+");
  int yearSection = -1, n = 0;
  for (auto it = sections.globalMatch(format); it.hasNext(); ++n)
    if (it.next().captured().startsWith('y')) yearSection = n;
  static const QRegularExpression digits("\\d+");
  QList<QRegularExpressionMatch> parts;
  for (auto it = digits.globalMatch(text); it.hasNext();) parts.push_back(it.next());
  if (yearSection < 0 || parts.size() != n) return text;
  const QRegularExpressionMatch& y = parts[yearSection];
  if (y.capturedLength() > 2) return text;
  QString out = text;
  out.replace(y.capturedStart(), y.capturedLength(), QString::number(ExpandTwoDigitYear(y.captured().toInt())));
  return out;
}
