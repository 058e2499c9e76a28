#pragma once
// A year typed into a calendar: one or two digits mean 1941 to 2040, four
// digits the year itself (ExpandTwoDigitYear). Qt's own year box reads a
// typed "07" or "15" as the start of a four-digit year and refuses or
// misreads it, so the year boxes of the calendars take their digits here,
// however the box was entered (click, double click, selection).
#include "DateTyping.h"

class QCalendarWidget;

// Typed years in the calendar's year box; the typed year becomes the
// selected day's, and Enter there ends the year's editing only. Typing into
// the day grid is switched off: its own year field would misread two digits.
void TypeYearsAsTwoDigits(QCalendarWidget* calendar);
