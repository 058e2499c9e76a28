#include "DateEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Kalendar.h"
#include "Widgets.h"
#include "gui/Dialogs.h"
#include "os/Clock.h"
#include "os/DateTime.h"

namespace {

CalendarDay DayOf(QDate d) { return {d.year(), d.month(), d.day()}; }
QDate DateOf(CalendarDay d) { return QDate(d.year, d.month, d.day); }

bool IsSeparator(QChar c) { return c.isPrint() && !c.isLetterOrNumber(); }

const char* const kLeavesDatesUnread = "leavesDatesUnread";
const char* const kStoresDates = "storesDates";

// The date a new picker holds until it is given one, and the day whose parts
// a pasted text takes where it leaves some out.
const QDate kStartDate(2000, 1, 1);

// The style's own drop-down arrow, as a combo box shows it.
QIcon DropDownArrow(const QWidget* w) {
  const int side = w->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, w);
  const qreal ratio = w->devicePixelRatioF();
  QPixmap pixmap(QSize(side, side) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOption opt;
  opt.initFrom(w);
  opt.state |= QStyle::State_Enabled;
  opt.rect = QRect(side / 4, side / 4, side - side / 2, side - side / 2);
  w->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &painter, w);
  return QIcon(pixmap);
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), typing_(u"dd.MM.yyyy") {
  value_ = QDateTime(kStartDate, QTime(0, 0));
  before_ = value_.date();
  // Digits and separators come as keys; a composing input method has nothing to add.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Not Qt::WheelFocus: a wheel turned over a picker without the focus
  // changes nothing, and takes no focus either.
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);

  QAction* drop = addAction(DropDownArrow(this), QLineEdit::TrailingPosition);
  drop->setObjectName("DropDown");
  connect(drop, &QAction::triggered, this, &DateEdit::ShowCalendar);
  for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    b->setObjectName("DropDownButton");
    b->setCursor(Qt::ArrowCursor);
  }

  popup_ = new QWidget(this, Qt::Popup);
  popup_->setObjectName("DropDownCalendar");
  auto* lay = new QVBoxLayout(popup_);
  lay->setContentsMargins(0, 0, 0, 0);
  calendar_ = new QCalendarWidget(popup_);
  calendar_->setObjectName("Calendar");
  DressCalendar(calendar_);
  lay->addWidget(calendar_);
  connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::ChooseDay);
  connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::ChooseDay);
  if (QWidget* grid = calendar_->findChild<QWidget*>("qt_calendar_calendarview")) grid->installEventFilter(this);
  ShowHeld();
}

QSize DateEdit::sizeHint() const {
  // The line edit's hint counts 17 times 'x' for the text; a date needs the
  // widest of its texts, with room for the cursor.
  const QFontMetrics fm(font());
  const QChar widestDigit = WidestDigit(fm);
  QString sample = format_;
  for (QChar& c : sample)
    if (c == u'd' || c == u'M' || c == u'y') c = widestDigit;
  const int text = std::max(fm.horizontalAdvance(sample), fm.horizontalAdvance(noDateText_));
  QSize hint = QLineEdit::sizeHint();
  hint.setWidth(hint.width() - 17 * fm.horizontalAdvance(QLatin1Char('x')) + text + fm.horizontalAdvance(widestDigit));
  return hint;
}

void DateEdit::LeavesDatesUnread(QWidget* w) { w->setProperty(kLeavesDatesUnread, true); }

void DateEdit::StoresDates(QWidget* w) { w->setProperty(kStoresDates, true); }

// ------------------------------------------------------------------ the value

QDate DateEdit::FirstDate() const {
  // With a text for no date, the minimum stands for no date.
  return noDateText_.isEmpty() ? minimum_ : minimum_.addDays(1);
}

bool DateEdit::ShowsNoDate() const { return !noDateText_.isEmpty() && date() == minimum_ && text() == noDateText_; }

CalendarDay DateEdit::Held() const { return DayOf(date()); }

DateTyping DateEdit::Rule() const {
  DateTyping rule(format_.toStdU16String());
  rule.SetRange(DayOf(FirstDate()), DayOf(maximum_));
  return rule;
}

void DateEdit::SetValue(const QDateTime& value, bool show) {
  if (!value.date().isValid()) return;
  const QDate d = std::clamp(value.date(), minimum_, maximum_);
  const QDateTime v(d, value.time());
  const bool changed = v != value_, newDay = d != value_.date();
  value_ = v;
  if (show) {
    before_ = d;
    ShowHeld();
  }
  // Last: a new date reloads the orders list, which reads this picker again
  // and must find its typing in step with its date.
  if (newDay) emit dateChanged(d);
  if (changed) emit dateTimeChanged(v);
}

void DateEdit::setDate(QDate d) {
  if (!d.isValid()) return;
  setDateTime(QDateTime(d, time()));
}

void DateEdit::setDateTime(const QDateTime& value) {
  if (!value.isValid()) return;
  fault_ = DateTyping::Fault::None;
  SetValue(value, true);
}

void DateEdit::setDateRange(QDate first, QDate last) {
  if (!first.isValid() || !last.isValid() || last < first) return;
  minimum_ = first;
  maximum_ = last;
  typing_.SetRange(DayOf(FirstDate()), DayOf(maximum_));
  SetValue(value_, true);
}

void DateEdit::setDisplayFormat(const QString& format) {
  format_ = format;
  typing_ = Rule();
  ShowHeld();
}

void DateEdit::setSpecialValueText(const QString& text) {
  noDateText_ = text;
  typing_.SetRange(DayOf(FirstDate()), DayOf(maximum_));
  ShowHeld();
}

// ------------------------------------------------------------------ the text

void DateEdit::Sync() {
  const int length = int(selectedText().size());
  const int start = length > 0 ? selectionStart() : cursorPosition();
  if (text() == shown_ && start == shownStart_ && length == shownLength_) return;
  before_ = date();
  fault_ = DateTyping::Fault::None;
  typing_.Load(text().toStdU16String(), Held(), selectionStart(), length, cursorPosition());
  shown_ = text();
  shownStart_ = start;
  shownLength_ = length;
}

void DateEdit::Show() {
  const QString shown = QString::fromStdU16String(typing_.Text());
  const QSignalBlocker block(this);
  if (text() != shown) setText(shown);
  const int start = typing_.SelectionStart();
  // A picker without the focus shows no selected part.
  const int length = hasFocus() ? typing_.SelectionLength() : 0;
  if (length > 0) {
    setSelection(start, length);
  } else {
    deselect();
    setCursorPosition(start);
  }
  shown_ = shown;
  shownStart_ = start;
  shownLength_ = length;
}

void DateEdit::ShowHeld() {
  const int at = typing_.CurrentIndex();
  fault_ = DateTyping::Fault::None;
  if (!noDateText_.isEmpty() && date() == minimum_) {
    const QSignalBlocker block(this);
    setText(noDateText_);
    shown_.clear();  // the typing starts over on any key
    return;
  }
  typing_.Load(std::u16string(), Held(), 0, 0, 0);
  for (int i = 0; i < at; ++i) typing_.Right();
  Show();
}

void DateEdit::FollowTyping() {
  if (!tracking_ || !typing_.PartEnded()) return;
  if (const std::optional<CalendarDay> d = typing_.Date()) SetValue(QDateTime(DateOf(*d), time()), false);
}

DateTyping::Fault DateEdit::End(DateTyping::EmptyParts empty) {
  Sync();
  if (!noDateText_.isEmpty() && typing_.Emptied()) {
    // The whole date deleted: no date, as "N" gives.
    fault_ = DateTyping::Fault::None;
    SetValue(QDateTime(minimum_, time()), true);
    return DateTyping::Fault::None;
  }
  const DateTyping::Fault fault = typing_.Finish(empty);
  fault_ = fault;
  const QDate day = fault == DateTyping::Fault::None ? DateOf(*typing_.Date()) : before_;
  Show();
  if (fault == DateTyping::Fault::None) before_ = day;
  SetValue(QDateTime(day, time()), false);
  return fault;
}

void DateEdit::StartAt(QDate day) {
  const QDate held = date();
  SetValue(QDateTime(day, time()), true);
  before_ = held;
  typing_.Select(DateTyping::Kind::Day);
  Show();
}

// ------------------------------------------------------------------ refusals

bool DateEdit::Validate(DateTyping::EmptyParts empty) {
  if (ShowsNoDate() || End(empty) == DateTyping::Fault::None) return true;
  Refuse();
  return false;
}

void DateEdit::Warn(const QString& message) {
  const QString name = fieldName_.isEmpty() ? QString() : fieldName_ + QStringLiteral(": ");
  refusing_ = true;
  ui::ShowMessage(window(), ui::MsgType::Warning, QString::fromUtf8("Provera datuma"), name + message, ui::Ok);
  refusing_ = false;
}

void DateEdit::Refuse() {
  if (std::exchange(pending_, false)) qApp->removeEventFilter(this);
  Warn(QString::fromStdString(typing_.FaultText(fault_)));
  setFocus(Qt::OtherFocusReason);
  Show();
}

void DateEdit::RefuseLater() {
  if (pending_) return;
  pending_ = true;
  swallowing_ = false;
  qApp->installEventFilter(this);
  QTimer::singleShot(0, this, &DateEdit::RefusePending);
}

void DateEdit::RefusePending() {
  if (!std::exchange(pending_, false)) return;
  qApp->removeEventFilter(this);
  if (fault_ == DateTyping::Fault::None || text() != shown_) return;
  // A closed window reads none of its dates.
  if (!window()->isVisible()) return;
  if (!isVisible()) {
    // Its page was left: the message, and the picker shows the date its list uses.
    Warn(QString::fromStdString(typing_.FaultText(fault_)));
    ShowHeld();
    return;
  }
  Refuse();
}

bool DateEdit::PasteText(const QString& pasted) {
  if (isReadOnly() || pasted.trimmed().isEmpty()) return false;
  DateTyping trial = Rule();
  const QDate held = ShowsNoDate() ? QDate() : date();
  const CalendarDay base = DayOf(held.isValid() ? held : kStartDate);
  if (!trial.Load(pasted.toStdU16String(), base, 0, 0, 0)) {
    Warn(QString::fromStdString(DateTyping::NotADateText(pasted.toStdU16String())));
    setFocus(Qt::OtherFocusReason);
    return false;
  }
  const DateTyping::Fault fault = trial.Finish();
  if (fault != DateTyping::Fault::None) {
    Warn(QString::fromStdString(trial.FaultText(fault)));
    setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (!ShowsNoDate()) Sync();
  const QDate before = ShowsNoDate() ? date() : before_;
  // In place of the whole text, as if typed whole; the date counts as typing
  // does, part by part with tracking, otherwise once the typing ends.
  trial.Load(trial.Text(), base, 0, 0, 0);
  typing_ = trial;
  fault_ = DateTyping::Fault::None;
  Show();
  before_ = before;
  if (tracking_) SetValue(QDateTime(DateOf(*typing_.Date()), time()), false);
  return true;
}

void DateEdit::CopyDate(QClipboard::Mode mode) {
  if (ShowsNoDate()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  clipboard->setText(text(), mode);
}

void DateEdit::SelectWhole() {
  if (ShowsNoDate()) return;
  Sync();
  typing_.SelectAll();
  FollowTyping();
  Show();
  // A whole date chosen is the X11 primary selection, as a selected text is;
  // a part selected for typing is no selection of the user's.
  CopyDate(QClipboard::Selection);
}

// ------------------------------------------------------------------ keys

bool DateEdit::Edits(QKeyEvent* e) {
  const int key = e->key();
  const QString typed = e->text();
  const bool types = typed.size() == 1 && typed[0].isPrint();
  const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (e == QKeySequence::SelectAll) {
    SelectWhole();
    return true;
  }
  Sync();
  if (command) {
    return false;
  } else if (key == Qt::Key_Backspace) {
    typing_.Backspace();
  } else if (key == Qt::Key_Delete) {
    typing_.Delete();
  } else if (key == Qt::Key_Left) {
    typing_.Left();
  } else if (key == Qt::Key_Right) {
    typing_.Right();
  } else if (key == Qt::Key_Home) {
    typing_.Home();
  } else if (key == Qt::Key_End) {
    typing_.End();
  } else if (types && typed[0] >= u'0' && typed[0] <= u'9') {
    if (!typing_.Digit(typed[0].unicode())) QApplication::beep();
  } else if (types && IsSeparator(typed[0])) {
    typing_.Separator();
  } else if (!types) {
    return false;
  }  // letters have no place in a date
  FollowTyping();
  Show();
  return true;
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
    ShowCalendar();
    e->accept();
    return;
  }
  if (e == QKeySequence::Copy || e == QKeySequence::Cut) {
    CopyDate();  // the whole date, and it stays: a date has no part to cut out
    e->accept();
    return;
  }
  if (isReadOnly()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A whole date lets Enter go on to the window; a refused one keeps it.
    if (Validate())
      e->ignore();
    else
      e->accept();
    return;
  }
  if (key == Qt::Key_Escape) {
    Sync();
    DateTyping held = Rule();
    held.Load(std::u16string(), DayOf(before_.isValid() ? before_ : date()), 0, 0, 0);
    const bool typed = fault_ != DateTyping::Fault::None || date() != before_ ||
                       (!ShowsNoDate() && text() != QString::fromStdU16String(held.Text()));
    if (!typed) {
      e->ignore();  // the window's own Escape
      return;
    }
    SetValue(QDateTime(before_, time()), true);
    e->accept();
    return;
  }
  if (e == QKeySequence::Paste) {
    PasteText(QGuiApplication::clipboard()->text());
    e->accept();
    return;
  }
  if (ShowsNoDate()) {
    // Nothing to edit in the text for no date; a digit starts a date only
    // where the picker says so.
    const bool types = e->text().size() == 1 && e->text()[0].isPrint();
    if (types || key == Qt::Key_Backspace || key == Qt::Key_Delete)
      e->accept();
    else
      e->ignore();
    return;
  }
  if (Edits(e)) {
    e->accept();
    return;
  }
  if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    const int steps = key == Qt::Key_Up       ? 1
                      : key == Qt::Key_Down   ? -1
                      : key == Qt::Key_PageUp ? 10
                      : key == Qt::Key_PageDown ? -10
                                                : 0;
    if (steps) {
      Step(steps);
      e->accept();
      return;
    }
  }
  // Undo, redo and the other edits of a plain line have no place in a date.
  if (e == QKeySequence::Undo || e == QKeySequence::Redo || e == QKeySequence::DeleteStartOfWord ||
      e == QKeySequence::DeleteEndOfWord || e == QKeySequence::DeleteEndOfLine) {
    e->accept();
    return;
  }
  e->ignore();
}

// The arrows and the wheel step the part the typing is in, from the date typed so far.
void DateEdit::Step(int steps) {
  // An emptied field may end as no date, which has no part to step.
  if (ShowsNoDate() || !Validate() || ShowsNoDate()) return;
  const DateTyping::Kind kind = typing_.CurrentKind();
  const QDate d = date();
  const QDate next = kind == DateTyping::Kind::Day     ? d.addDays(steps)
                     : kind == DateTyping::Kind::Month ? d.addMonths(steps)
                                                       : d.addYears(steps);
  SetValue(QDateTime(std::clamp(next, FirstDate(), maximum_), time()), true);
  typing_.Select(kind);
  Show();
}

void DateEdit::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  if (!hasFocus() || isReadOnly() || ShowsNoDate() || delta == 0) {
    e->ignore();
    return;
  }
  Step(delta > 0 ? 1 : -1);
  e->accept();
}

bool DateEdit::focusNextPrevChild(bool next) {
  // A picker being disabled gives the focus away at once.
  if (!hasFocus() || ShowsNoDate() || isReadOnly() || !isEnabled()) return QLineEdit::focusNextPrevChild(next);
  Sync();
  // Tab goes through the parts before it leaves the picker; from a whole
  // selected text it leaves at once.
  const int at = typing_.CurrentIndex();
  if (!typing_.WholeSelected() && (next ? at < 2 : at > 0)) {
    if (next)
      typing_.Right();
    else
      typing_.Left();
    FollowTyping();
    Show();
    return true;
  }
  return QLineEdit::focusNextPrevChild(next);
}

// ------------------------------------------------------------------ focus

void DateEdit::focusInEvent(QFocusEvent* e) {
  const Qt::FocusReason reason = e->reason();
  // A refused or unfinished text stays when the focus comes back.
  const bool keep = !shown_.isEmpty() && text() == shown_ && (fault_ != DateTyping::Fault::None || date() != before_ ||
                                                              reason == Qt::ActiveWindowFocusReason ||
                                                              reason == Qt::PopupFocusReason);
  QLineEdit::focusInEvent(e);
  if (ShowsNoDate()) {
    deselect();
    return;
  }
  if (keep) {
    Show();
    return;
  }
  before_ = date();
  ShowHeld();
  Sync();
  if (reason == Qt::BacktabFocusReason)
    typing_.End();
  else if (reason != Qt::MouseFocusReason)
    typing_.Home();
  Show();
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
  const Qt::FocusReason reason = e->reason();
  // The typing ends before the line takes away its selection.
  tripleClick_.invalidate();
  const bool ends = !refusing_ && reason != Qt::PopupFocusReason && !ShowsNoDate() && !isReadOnly();
  const QWidget* to = QApplication::focusWidget();
  const bool stores = to && to->property(kStoresDates).toBool();
  const DateTyping::Fault fault =
      ends ? End(stores ? DateTyping::EmptyParts::Refuse : DateTyping::EmptyParts::TakeBack) : DateTyping::Fault::None;
  QLineEdit::focusOutEvent(e);
  // A picker being disabled shows the date it holds (changeEvent) and warns of nothing.
  if (fault == DateTyping::Fault::None || !isEnabled()) return;
  if (to && to->property(kLeavesDatesUnread).toBool()) return;
  RefuseLater();
}

void DateEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() != QEvent::EnabledChange || isEnabled()) return;
  // Disabled, it shows the date it holds, not a refused or unfinished text.
  if (std::exchange(pending_, false)) qApp->removeEventFilter(this);
  popup_->hide();
  before_ = date();
  ShowHeld();
}

void DateEdit::hideEvent(QHideEvent* e) {
  popup_->hide();
  QLineEdit::hideEvent(e);
}

// ------------------------------------------------------------------ the mouse

void DateEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) {
    e->accept();  // the paste comes with the release
    return;
  }
  if (e->button() != Qt::LeftButton || isReadOnly() || ShowsNoDate()) {
    QLineEdit::mousePressEvent(e);
    return;
  }
  if (tripleClick_.isValid() && tripleClick_.elapsed() < QApplication::doubleClickInterval() &&
      (e->position().toPoint() - tripleAt_).manhattanLength() < QApplication::startDragDistance()) {
    // A triple click selects the whole date, so that a date typed over it starts from the day.
    tripleClick_.invalidate();
    SelectWhole();
    e->accept();
    return;
  }
  tripleClick_.invalidate();
  // A click selects the part it lands on, so that typing replaces it.
  Sync();
  typing_.Click(cursorPositionAt(e->position().toPoint()));
  FollowTyping();
  Show();
  e->accept();
}

// A double click selects the part under the pointer, as a click does (the
// part is the date's word); a third click then selects the whole date.
void DateEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  tripleClick_.start();
  tripleAt_ = e->position().toPoint();
}

void DateEdit::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & (Qt::LeftButton | Qt::MiddleButton)) {
    e->accept();  // no selection dragged across the parts, nor a drag started
    return;
  }
  QLineEdit::mouseMoveEvent(e);
}

void DateEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) {
    // The X11 primary selection, read whole as a date.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && !isReadOnly()) PasteText(clipboard->text(QClipboard::Selection));
    e->accept();
    return;
  }
  if (e->button() == Qt::LeftButton) {
    e->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(e);
}

void DateEdit::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void DateEdit::dragMoveEvent(QDragMoveEvent* e) {
  // A text is taken whole wherever it is dropped.
  if (!isReadOnly() && e->mimeData()->hasText())
    e->acceptProposedAction();
  else
    e->ignore();
}

void DateEdit::dropEvent(QDropEvent* e) {
  if (isReadOnly() || !e->mimeData()->hasText()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  setFocus(Qt::MouseFocusReason);
  PasteText(e->mimeData()->text());
}

void DateEdit::contextMenuEvent(QContextMenuEvent* e) {
  // The picker's own menu: nothing of a plain line's menu (undo, cut,
  // delete) has a place in a date, and each entry goes through the rule.
  auto* menu = new QMenu(this);
  menu->setObjectName("DateMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto entry = [menu](const char* text, QKeySequence::StandardKey key) {
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    return menu->addAction(QString::fromUtf8(text) + (shortcut.isEmpty() ? QString() : u'\t' + shortcut));
  };
  QAction* copy = entry("&Kopiraj", QKeySequence::Copy);
  copy->setObjectName("Copy");
  copy->setEnabled(!ShowsNoDate());
  connect(copy, &QAction::triggered, this, [this] { CopyDate(); });
  QAction* paste = entry("&Nalepi", QKeySequence::Paste);
  paste->setObjectName("Paste");
  paste->setEnabled(!isReadOnly() && !QGuiApplication::clipboard()->text().trimmed().isEmpty());
  connect(paste, &QAction::triggered, this, [this] { PasteText(QGuiApplication::clipboard()->text()); });
  menu->addSeparator();
  QAction* all = entry("Izaberi &sve", QKeySequence::SelectAll);
  all->setObjectName("SelectAll");
  all->setEnabled(!ShowsNoDate());
  connect(all, &QAction::triggered, this, &DateEdit::SelectWhole);
  menu->popup(e->globalPos());
  e->accept();
}

// ------------------------------------------------------------------ the calendar

bool DateEdit::CalendarShown() const { return popup_->isVisible(); }

void DateEdit::ShowCalendar() {
  if (isReadOnly() || !isEnabled() || popup_->isVisible()) return;
  QDate day = date();
  if (ShowsNoDate()) {
    const dt::DateParts today = dt::Decode(os::Now());
    day = QDate(today.year, today.month, today.day);
  } else {
    Sync();
    if (const std::optional<CalendarDay> typed = typing_.Date()) day = DateOf(*typed);
  }
  calendar_->setDateRange(FirstDate(), maximum_);
  calendar_->setSelectedDate(day);
  popup_->adjustSize();
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    if (at.y() + popup_->height() > room.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup_->width())));
  }
  popup_->move(at);
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::ChooseDay(QDate day) {
  popup_->hide();
  if (!day.isValid()) return;
  setFocus(Qt::PopupFocusReason);
  fault_ = DateTyping::Fault::None;
  SetValue(QDateTime(day, time()), true);
  typing_.Select(DateTyping::Kind::Day);
  Show();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (pending_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                   (type == QEvent::MouseButtonRelease && swallowing_))) {
    // The click that left the picker with a refused text does nothing: its
    // press and, when the press was taken here, its release.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w != this) {
      swallowing_ = type != QEvent::MouseButtonRelease;
      return true;
    }
  }
  if (type == QEvent::KeyPress && watched != this && popup_->isAncestorOf(qobject_cast<QWidget*>(watched))) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      popup_->hide();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ChooseDay(calendar_->selectedDate());
      return true;
    }
  }
  return QLineEdit::eventFilter(watched, event);
}
