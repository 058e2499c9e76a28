#pragma once
// The calendar dialog of the main window. It opens on the day last selected
// in it (1 January 2019 at first), also when that use was cancelled.
#include <QDialog>

#include "os/DateTime.h"

class QCalendarWidget;
class QPushButton;

// The look every calendar of the program shares: Serbian in Latin script
// (the system's Serbian would name months and days in Cyrillic), weeks from
// Monday, and years typed as in the pickers.
void DressCalendar(QCalendarWidget* calendar);

class TKalendarDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TKalendarDialog(QWidget* parent = nullptr);
  QCalendarWidget* Calendar = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
};

class TKalendar {
 public:
  TDateTime Date = dt::EncodeDate(2019, 1, 1);
  // Shows the dialog on Date; afterwards Date is the day selected in it. True on OK.
  bool Execute(QWidget* parent);
};
