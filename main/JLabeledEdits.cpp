#include "JLabeledEdits.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "GroupEdit.h"
#include "ini/IniFile.h"

namespace {

bool TypesCharacter(const QKeyEvent* e) {
  return !e->text().isEmpty() && e->text()[0].unicode() >= 32 && e->text()[0].unicode() != 127;
}

// Selects the whole text once the click or key that brought the focus is done.
void SelectAllLater(QLineEdit* edit) {
  QTimer::singleShot(0, edit, [edit] {
    if (edit->hasFocus()) edit->selectAll();
  });
}

}  // namespace

bool IntegerEditAccepts(const QString& typed) {
  for (const QChar c : typed)
    if (!(c.isDigit() && c.unicode() < 128) && c != u'-') return false;
  return true;
}

bool AmountEditAccepts(const QString& typed) {
  for (const QChar c : typed)
    if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'+' && c != u',' && c != u'.')
      return false;
  return true;
}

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

void TJNumberEdit::focusInEvent(QFocusEvent* e) {
  TLabeledEdit::focusInEvent(e);
  if (TextHoldsValue()) ShowValue();
  SelectAllLater(this);
}

void TJNumberEdit::focusOutEvent(QFocusEvent* e) {
  TLabeledEdit::focusOutEvent(e);
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  TakeValue();
  if (TextHoldsValue()) ShowValue();
}

// ---------------------------------------------------------------- integers

TJLabeledIntegerEdit::TJLabeledIntegerEdit(QWidget* parent) : TJNumberEdit(parent) {
  setAlignment(Qt::AlignCenter);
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
  // Display format "#": no digits for 0 or for the empty state; while the
  // field has the focus the value itself.
  if (empty_ || (value_ == 0 && !hasFocus()))
    setText({});
  else
    setText(QString::number(value_));
}

void TJLabeledIntegerEdit::TakeValue() {
  const QString t = text().trimmed();
  if (t.isEmpty()) {
    value_ = 0;
    empty_ = true;
    valid_ = true;
    return;
  }
  int v = 0;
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
  if (empty_) {
    setText({});
    return;
  }
  // "#,0.00" when shown, the plain number while being edited.
  const NumberSeparators seps = CurrentNumberSeparators();
  if (hasFocus()) {
    NumberSeparators plain = seps;
    plain.thousands.clear();
    setText(QString::fromStdString(FormatCentsGrouped(CurrencyToCents(value_), plain)));
  } else {
    setText(QString::fromStdString(FormatCentsGrouped(CurrencyToCents(value_), seps)));
  }
}

void TJLabeledFloatEdit::TakeValue() {
  const QString t = text().trimmed();
  if (t.isEmpty()) {
    value_ = {};
    empty_ = true;
    state_ = State::Ok;
    return;
  }
  NumberSeparators seps = CurrentNumberSeparators();
  seps.thousands.clear();
  // Both ',' and '.' stand for the decimal separator.
  QString normal = t;
  normal.replace(u',', QString::fromStdString(seps.decimal));
  normal.replace(u'.', QString::fromStdString(seps.decimal));
  const registers::AmountInput in = registers::ParseGroupAmount(normal.toStdString(), seps);
  if (in.status == registers::AmountInput::Status::NotANumber) {
    // A number the money type cannot hold, or no number at all.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]*[.,]?[0-9]*$"));
    state_ = number.match(t).hasMatch() && t.contains(QRegularExpression("[0-9]"))
                 ? State::OutOfRange
                 : State::NotANumber;
    return;
  }
  if (in.amount.units > kMaxOrderCents * 100 || in.amount.units < -kMaxOrderCents * 100) {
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
  if (typed != "," && typed != ".") return false;
  // One decimal separator, the user's own, whichever of the two is typed.
  const QString sep = QString::fromStdString(CurrentNumberSeparators().decimal);
  QString rest = text();
  if (hasSelectedText()) rest.remove(selectionStart(), selectedText().size());
  if (!rest.contains(sep) && !rest.contains(u',') && !rest.contains(u'.')) insert(sep);
  return true;
}
