/*
 * Builds the date dialog and runs it for TKalendar. Execute loads Date into the calendar, shows
 * the dialog modally and writes the calendar's selection back into Date whichever button closed
 * it.
 */
#include "Kalendar.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "YearTyping.h"
#include "gui/Dialogs.h"

void DressCalendar(QCalendarWidget* calendar) {
  // The locale is set here, not taken from the system.
  calendar->setLocale(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setNavigationBarVisible(true);
  calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setGridVisible(true);
  TypeYearsAsTwoDigits(calendar);
}

TKalendarDialog::TKalendarDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Kalendar");
  setWindowTitle(QString::fromUtf8("Izbor datuma"));
  Calendar = new QCalendarWidget(this);
  Calendar->setObjectName("Calendar");
  DressCalendar(Calendar);
  OkButton = new QPushButton(QString::fromUtf8("&OK"), this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QString::fromUtf8("Odustani"), this);
  CancelButton->setObjectName("CancelButton");
  // Enter goes to OK, never to Cancel.
  CancelButton->setAutoDefault(false);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Double-clicking a day or pressing Enter on it accepts as well.
  connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Calendar);
  lay->addLayout(buttons);
  // The dialog keeps the size its contents need and cannot be resized.
  lay->setSizeConstraint(QLayout::SetFixedSize);
}

bool TKalendar::Execute(QWidget* parent) {
  TKalendarDialog dlg(parent);
  const dt::DateParts p = dt::Decode(Date);
  dlg.Calendar->setSelectedDate(QDate(p.year, p.month, p.day));
  const bool ok = ui::ExecModal(dlg) == QDialog::Accepted;
  const QDate d = dlg.Calendar->selectedDate();
  // Written back after Cancel as well; Date changes only when the calendar yields a valid date.
  if (d.isValid()) Date = dt::EncodeDate(d.year(), d.month(), d.day());
  return ok;
}
