/*
 * Implements the labeled edit and the integer and amount edits. Each key press passes through
 * FilterKey before the line edit sees it. Gaining the focus switches the text to its editing form
 * and selects it. Losing the focus calls TakeValue, which turns the text into a value and a
 * validity state. It then shows the formatted value or, for a refused text, keeps it and schedules
 * Validate to report it. Show records every text the edit writes itself, so TakeValue can skip
 * reading back an untouched one.
 */
#include "JLabeledEdits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "GroupEdit.h"
#include "gui/Dialogs.h"
#include "ini/IniFile.h"

namespace {

// True only for keys that type a printable character; an empty text, control characters below 32
// and DEL (127) count as no character, so such keys are never filtered.
bool TypesCharacter(const QKeyEvent* e) {
  return !e->text().isEmpty() && e->text()[0].unicode() >= 32 && e->text()[0].unicode() != 127;
}

// Selects the whole text once the click or key that brought the focus is done.
void SelectAllLater(QLineEdit* edit) {
  // The zero-delay timer runs after the current event is handled, so a mouse click that placed the
  // cursor is already done and cannot undo the selection; if the focus has moved on by then,
  // nothing is selected.
  QTimer::singleShot(0, edit, [edit] {
    if (edit->hasFocus()) edit->selectAll();
  });
}

}  // namespace

// Only ASCII digits and '-' pass; the check below 128 keeps out digits of other scripts that
// isDigit also accepts. An empty text passes.
bool IntegerEditAccepts(const QString& typed) {
  for (const QChar c : typed)
    if (!(c.isDigit() && c.unicode() < 128) && c != u'-') return false;
  return true;
}

// As for integers, plus '+', ',' and '.'; where ',' and '.' may go is decided in
// TJLabeledFloatEdit::FilterKey.
bool AmountEditAccepts(const QString& typed) {
  for (const QChar c : typed)
    if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'+' && c != u',' && c != u'.')
      return false;
  return true;
}

// The label is a sibling, a child of the edit's parent, so both share the parent's coordinates and
// the label can be placed from the edit's own position.
TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new QLabel(parent)) {
  label_->setBuddy(this);
}

void TLabeledEdit::SetLabelText(const QString& text) {
  label_->setText(text);
  label_->adjustSize();
  PlaceLabel();
}

QString TLabeledEdit::LabelText() const { return label_->text(); }

void TLabeledEdit::setVisible(bool visible) {
  QLineEdit::setVisible(visible);
  label_->setVisible(visible);
}

void TLabeledEdit::moveEvent(QMoveEvent* e) {
  QLineEdit::moveEvent(e);
  PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
  // With a layout on the parent the label is left wherever that layout puts it.
  if (parentWidget() && parentWidget()->layout()) return;
  // Directly above the edit, as wide as the edit or as its own text if that is wider.
  label_->move(x(), y() - label_->sizeHint().height());
  label_->resize(std::max(width(), label_->sizeHint().width()), label_->sizeHint().height());
}

// ------------------------------------------------------------ number edits

void TJNumberEdit::keyPressEvent(QKeyEvent* e) {
  if (FilterKey(e)) {
    e->accept();
    return;
  }
  TLabeledEdit::keyPressEvent(e);
}

// A valid value is switched to its editing form first, e.g. an integer 0 shows "0" here instead of
// the empty text; a refused text stays as typed.
void TJNumberEdit::focusInEvent(QFocusEvent* e) {
  if (TextHoldsValue()) ShowEditing();
  TLabeledEdit::focusInEvent(e);
  // What is typed replaces the shown value, also after a click into it.
  selectAll();
  SelectAllLater(this);
}

void TJNumberEdit::focusOutEvent(QFocusEvent* e) {
  TLabeledEdit::focusOutEvent(e);
  // Leaving for another window or for a popup such as a context menu is no real leave: nothing is
  // taken or reported.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  TakeValue();
  if (TextHoldsValue()) {
    ShowValue();
    return;
  }
  // Not from inside the focus change; not when a button's own check follows.
  if (qobject_cast<QPushButton*>(QApplication::focusWidget())) return;
  // Deferred so the message box does not open inside the focus change; by then the edit may be
  // hidden or its text fixed, hence the recheck.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && !TextHoldsValue()) Validate();
  });
}

void TJNumberEdit::Show(const QString& text) {
  shown_ = text;
  setText(text);
}

bool TJNumberEdit::Validate() {
  TakeValue();
  if (TextHoldsValue()) {
    ShowValue();
    return true;
  }
  ui::ShowMessage(window(), ui::MsgType::Error, QString(), RefusalMessage(), ui::Ok);
  // The refused text stays as typed; the focus comes back so the user can correct it.
  setFocus(Qt::OtherFocusReason);
  return false;
}

// ---------------------------------------------------------------- integers

TJLabeledIntegerEdit::TJLabeledIntegerEdit(QWidget* parent) : TJNumberEdit(parent) {
  setAlignment(Qt::AlignCenter);
  // Starts as value 0, not empty, shown as an empty text.
  ShowValue();
}

void TJLabeledIntegerEdit::SetValue(int32_t v) {
  value_ = v;
  empty_ = false;
  valid_ = true;
  ShowValue();
}

void TJLabeledIntegerEdit::SetEmpty() {
  value_ = 0;
  empty_ = true;
  valid_ = true;
  ShowValue();
}

void TJLabeledIntegerEdit::ShowValue() {
  // Display format "#": no digits for 0 or for the empty state.
  Show(empty_ || value_ == 0 ? QString() : QString::number(value_));
}

void TJLabeledIntegerEdit::ShowEditing() { Show(empty_ ? QString() : QString::number(value_)); }

QString TJLabeledIntegerEdit::RefusalMessage() const {
  return QString::fromUtf8("\"%1\" nije ispravan ceo broj.").arg(text());
}

void TJLabeledIntegerEdit::TakeValue() {
  // E.g. after SetValue(0) the text is "" and equals shown_, so value_ stays 0 with empty_ false
  // instead of becoming the empty state.
  if (Unchanged() && valid_) return;
  const QString t = text().trimmed();
  if (t.isEmpty()) {
    value_ = 0;
    empty_ = true;
    // An empty text is the empty state with value 0; it counts as valid only when AllowEmpty is
    // set.
    valid_ = AllowEmpty;
    return;
  }
  int v = 0;
  // On failure value_ and empty_ keep their last accepted contents; only valid_ drops, so Value()
  // still returns the previous number.
  valid_ = ini::ParseIniInteger(t.toStdString(), v);
  if (valid_) {
    value_ = v;
    empty_ = false;
  }
}

bool TJLabeledIntegerEdit::FilterKey(QKeyEvent* e) {
  return TypesCharacter(e) && !IntegerEditAccepts(e->text());
}

// ----------------------------------------------------------------- amounts

TJLabeledFloatEdit::TJLabeledFloatEdit(QWidget* parent) : TJNumberEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ShowValue();
}

void TJLabeledFloatEdit::SetValue(::Money v) {
  value_ = RoundMoney(v);
  empty_ = false;
  state_ = State::Ok;
  ShowValue();
}

void TJLabeledFloatEdit::ShowValue() {
  // "#,0.00"; the empty state shows nothing.
  Show(empty_ ? QString()
              : QString::fromStdString(FormatCentsGrouped(CurrencyToCents(value_), CurrentNumberSeparators())));
}

void TJLabeledFloatEdit::ShowEditing() {
  NumberSeparators plain = CurrentNumberSeparators();
  // Grouping is dropped while editing, so the text can be changed and read back without thousands
  // characters.
  plain.thousands.clear();
  Show(empty_ ? QString() : QString::fromStdString(FormatCentsGrouped(CurrencyToCents(value_), plain)));
}

QString TJLabeledFloatEdit::RefusalMessage() const {
  return state_ == State::OutOfRange
             ? QString::fromUtf8(registers::kAmountOutOfRange)
             : QString::fromUtf8("\"%1\" nije ispravan iznos.").arg(text());
}

void TJLabeledFloatEdit::TakeValue() {
  if (Unchanged() && state_ == State::Ok) return;
  const QString t = text().trimmed();
  if (t.isEmpty()) {
    // Unlike the integer edit, an empty amount is always accepted, as 0.
    value_ = {};
    empty_ = true;
    state_ = State::Ok;
    return;
  }
  NumberSeparators seps = CurrentNumberSeparators();
  // The parser gets no thousands separator, so no typed character is taken as grouping.
  seps.thousands.clear();
  // Both ',' and '.' stand for the decimal separator.
  QString normal = t;
  // Example: with ',' as the user's decimal separator, "12.50" becomes "12,50" before parsing.
  normal.replace(u',', QString::fromStdString(seps.decimal));
  normal.replace(u'.', QString::fromStdString(seps.decimal));
  const registers::AmountInput in = registers::ParseGroupAmount(normal.toStdString(), seps);
  // A refused text leaves value_ and empty_ as they were; only state_ records why, and
  // RefusalMessage picks its text from it.
  if (in.status == registers::AmountInput::Status::NotANumber) {
    state_ = State::NotANumber;
    return;
  }
  if (in.status == registers::AmountInput::Status::OutOfRange) {
    state_ = State::OutOfRange;
    return;
  }
  value_ = in.amount;
  empty_ = false;
  state_ = State::Ok;
}

bool TJLabeledFloatEdit::FilterKey(QKeyEvent* e) {
  if (!TypesCharacter(e)) return false;
  const QString typed = e->text();
  if (!AmountEditAccepts(typed)) return true;
  // Digits, '-' and '+' go on to the edit unchanged.
  if (typed != "," && typed != ".") return false;
  // One decimal separator, the user's own, whichever of the two is typed.
  const QString sep = QString::fromStdString(CurrentNumberSeparators().decimal);
  QString rest = text();
  // The selection does not count, because the insert below replaces it.
  if (hasSelectedText()) rest.remove(selectionStart(), selectedText().size());
  // Example: separator ',' and text "12": typing '.' inserts ',' giving "12,"; a later ',' or '.'
  // is swallowed.
  if (!rest.contains(sep) && !rest.contains(u',') && !rest.contains(u'.')) insert(sep);
  return true;
}
