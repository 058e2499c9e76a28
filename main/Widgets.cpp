/*
 * Implements the helpers the windows share. It holds the busy pointer's counted scope and the
 * makers of hinted widgets, bold labels and command buttons. It lays out a register tab's search
 * and list frames, stacked in one vertical layout per tab. It converts between QDateTime and
 * TDateTime through dt::DateParts, field by field. It also guards event handlers so that any
 * exception they throw reaches ShowUnhandledException instead of unwinding through Qt.
 */
#include "Widgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <exception>

#include "RunApplication.h"

BusyCursorScope::BusyCursorScope() {
  // The counter rises before the override cursor is pushed. Qt stacks override cursors, so nested
  // scopes each give back exactly one level, and Active stays true until the outermost scope ends.
  ++live_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}
BusyCursorScope::~BusyCursorScope() {
  QApplication::restoreOverrideCursor();
  --live_;
}

QChar WidestDigit(const QFontMetrics& fm) {
  QChar widest = QLatin1Char('0');
  // Each digit is compared with the widest found so far and replaces it only when strictly wider,
  // so on ties the earlier digit is kept; a font with equal digit widths gives '0'.
  for (char d = '1'; d <= '9'; ++d)
    if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(d);
  return widest;
}

void SetHint(QWidget* w, const char* hint) {
  w->setToolTip(U(hint));
  w->setStatusTip(U(hint));
}

QLabel* BoldLabel(const char* text, QWidget* parent) {
  auto* l = new QLabel(U(text), parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QPushButton* CommandButton(const char* name, const char* hint, const char* theme,
                           QStyle::StandardPixmap fallback, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setIcon(QIcon::fromTheme(theme, parent->style()->standardIcon(fallback)));
  b->setIconSize(QSize(24, 24));
  b->setFixedSize(40, 36);
  SetHint(b, hint);
  return b;
}

QToolButton* RefreshButton(const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(QIcon::fromTheme("view-refresh", parent->style()->standardIcon(QStyle::SP_BrowserReload)));
  return b;
}

namespace {

QVBoxLayout* TabLayout(QWidget* tab) {
  // The tab's existing vertical layout is reused, so SearchFrame and then ListFrame on one tab
  // stack in call order; only the first call creates the layout, with 4-pixel margins.
  if (auto* l = qobject_cast<QVBoxLayout*>(tab->layout())) return l;
  auto* l = new QVBoxLayout(tab);
  l->setContentsMargins(4, 4, 4, 4);
  return l;
}

}  // namespace

QGroupBox* SearchFrame(QWidget* tab, const char* label, QLineEdit* edit, QToolButton* refresh) {
  auto* box = new QGroupBox(U("Filtriranje/pretraga: "), tab);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(U(label), box), 0, 0);
  grid->addWidget(edit, 1, 0);
  grid->addWidget(refresh, 1, 1);
  TabLayout(tab)->addWidget(box);
  return box;
}

QGroupBox* ListFrame(QWidget* tab, const char* caption, QWidget* list, std::initializer_list<QPushButton*> buttons) {
  auto* box = new QGroupBox(U(caption), tab);
  auto* column = new QVBoxLayout;
  for (QPushButton* b : buttons) column->addWidget(b);
  column->addStretch(1);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->addWidget(list, 0, 0);
  grid->addLayout(column, 0, 1);
  // Stretch 1 gives the list frame all of the tab's spare height, while the search frame above
  // keeps its natural height.
  TabLayout(tab)->addWidget(box, 1);
  return box;
}

QDateTime ToQDateTime(TDateTime v) {
  // Both directions carry every part, milliseconds included, so the pickers and TDateTime exchange
  // the same fields.
  const dt::DateParts p = dt::Decode(v);
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

TDateTime FromQDateTime(const QDateTime& d) {
  dt::DateParts p{d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                  d.time().minute(), d.time().second(), d.time().msec()};
  return dt::EncodeDateTime(p);
}

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowUnhandledException(e.what());
  } catch (...) {
    ShowUnhandledException("Nepoznata greška.");
  }
}
