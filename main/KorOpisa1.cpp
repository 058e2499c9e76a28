/*
 * Provides the focus movement by Enter and arrow keys that the small dialogs share, and the
 * three-line description dialog. The dialog's event filter watches each of the three lines and
 * hands their key presses to MoveFocusByKey. The tab order set in the constructor decides where
 * the focus goes. OK accepts only when some line holds text.
 */
#include "KorOpisa1.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "EnterMovesOn.h"
#include "gui/Dialogs.h"

bool MoveFocusByKey(QWidget* from, int key) {
  QWidget* target = nullptr;
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
    target = from->nextInFocusChain();
  else if (key == Qt::Key_Up)
    target = from->previousInFocusChain();
  else
    return false;
  const bool forward = key != Qt::Key_Up;
  // Walks the chain past widgets that take no Tab focus, are hidden in the window or are disabled;
  // coming back to from means nothing else qualifies, and the focus stays where it is.
  while (target && target != from &&
         !((target->focusPolicy() & Qt::TabFocus) && target->isVisibleTo(from->window()) &&
           target->isEnabled()))
    target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
  if (target && target != from) target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // True even when no target was found, so the key is still consumed.
  return true;
}

TKorOpisa::TKorOpisa(QWidget* parent) : QDialog(parent) {
  setObjectName("KorOpisa");
  setWindowTitle(QString::fromUtf8("Korekcija opisa"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  // The dialog's background is white.
  setPalette(pal);

  Label2 = new QLabel(QString::fromUtf8("Opis:"), this);
  Label2->setObjectName("Label2");
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  // Thin grey rules between the borderless white lines.
  frame->setStyleSheet("QFrame { background: #c8c8c8; color: #a0a0a0; }");
  auto* lines = new QVBoxLayout(frame);
  // The one-pixel margins and spacing are where the frame's grey shows between the lines.
  lines->setContentsMargins(1, 1, 1, 1);
  lines->setSpacing(1);
  for (QLineEdit** e : {&sv1, &sv2, &sv3}) {
    *e = new QLineEdit(frame);
    (*e)->setFrame(false);
    (*e)->setStyleSheet("background: white; color: black; padding: 2px;");
    (*e)->setMinimumWidth(420);
    (*e)->installEventFilter(this);
    lines->addWidget(*e);
  }
  sv1->setObjectName("sv1");
  sv2->setObjectName("sv2");
  sv3->setObjectName("sv3");

  BitBtn1 = new QPushButton(QString::fromUtf8("&OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  EnterPressesButton(BitBtn1);
  BitBtn2 = new QPushButton(QString::fromUtf8("&Zatvori"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAutoDefault(false);
  EnterPressesButton(BitBtn2);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label2);
  lay->addWidget(frame);
  lay->addLayout(buttons);
  lay->setSizeConstraint(QLayout::SetFixedSize);
  // Enter, Down and Up follow this same order: sv1, sv2, sv3, OK, Close.
  setTabOrder(sv1, sv2);
  setTabOrder(sv2, sv3);
  setTabOrder(sv3, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  sv1->setFocus();
}

bool TKorOpisa::sv1KeyDown(QWidget* sender, int key) { return MoveFocusByKey(sender, key); }

void TKorOpisa::BitBtn1Click() {
  // A line holding only spaces counts as filled.
  if (!sv1->text().isEmpty() || !sv2->text().isEmpty() || !sv3->text().isEmpty()) {
    accept();
    return;
  }
  ui::ShowMessage(this, ui::MsgType::Warning, QString::fromUtf8("Greška"),
                  QString::fromUtf8("Niste naveli opis uplate!"), ui::Ok);
  // After the warning the focus goes back to the first line.
  sv1->setFocus();
}

bool TKorOpisa::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == sv1 || watched == sv2 || watched == sv3))
    // Enter moves on and never reaches the dialog's buttons.
    return sv1KeyDown(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)->key());
  // Everything else takes the default handling.
  return QDialog::eventFilter(watched, event);
}
