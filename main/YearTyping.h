#pragma once
// A year typed into a date picker: one or two digits mean 1941 to 2040, four
// digits the year itself. Qt's own year section reads a typed "07" or "15" as
// the start of a four-digit year and refuses or misreads it, so the year
// sections of the pickers and the year boxes of the calendars take their
// digits here, however the section was entered (click, double click, section
// selection).
#include <QString>
#include <optional>

class QCalendarWidget;
class QDateTimeEdit;

// 41..99 -> 1941..1999, 0..40 -> 2000..2040.
int ExpandTwoDigitYear(int year);
// The year meant by the digits typed into a year section so far: one or two
// digits expanded, four as they stand; none for three.
std::optional<int> TypedYear(const QString& digits);

// Typed years in the picker's year section and in its drop-down calendar.
void TypeYearsAsTwoDigits(QDateTimeEdit* picker);
// Typed years in the calendar's year box; the typed year becomes the
// selected day's, and Enter there ends the year's editing only. Typing into
// the day grid is switched off: its own year field would misread two digits.
void TypeYearsAsTwoDigits(QCalendarWidget* calendar);
