/*
 * Builds the dialog for a payment model and a reference number: an integer edit for the model and
 * a plain line for the reference. Enter, Down and Up move between them through MoveFocusByKey.
 * Each showing empties the model. Primeni accepts once the model validates and the reference holds
 * text.
 */
#include "KorPozivaNaBr1.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "EnterMovesOn.h"
#include "JLabeledEdits.h"
#include "KorOpisa1.h"

TKorPozivaNaBr::TKorPozivaNaBr(QWidget* parent) : QDialog(parent) {
  setObjectName("KorPozivaNaBr");
  QFont bold = font();
  bold.setBold(true);

  mod_2 = new TJLabeledIntegerEdit(this);
  mod_2->setObjectName("mod_2");
  mod_2->setAlignment(Qt::AlignCenter);
  mod_2->setFixedWidth(70);
  mod_2->SetLabelText(QString::fromUtf8("model"));
  mod_2->EditLabel()->setFont(bold);
  // The filter sees key presses before the edit does, so Enter moves on while other keys still
  // meet the integer key filter.
  mod_2->installEventFilter(this);

  poz_2 = new QLineEdit(this);
  poz_2->setObjectName("poz_2");
  poz_2->setMinimumWidth(260);
  poz_2Label = new QLabel(QString::fromUtf8("poziv na broj (odobrenje)"), this);
  poz_2Label->setFont(bold);
  poz_2->installEventFilter(this);

  BitBtn1 = new QPushButton(QString::fromUtf8("&Primeni"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  EnterPressesButton(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  auto* model = new QVBoxLayout;
  // The edit's label goes into the layout, which places it from then on.
  model->addWidget(mod_2->EditLabel());
  model->addWidget(mod_2);
  auto* reference = new QVBoxLayout;
  reference->addWidget(poz_2Label);
  reference->addWidget(poz_2);
  auto* fields = new QHBoxLayout;
  fields->addLayout(model);
  fields->addLayout(reference, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(fields);
  lay->addLayout(buttons);
  lay->setSizeConstraint(QLayout::SetFixedSize);
  setTabOrder(mod_2, poz_2);
  setTabOrder(poz_2, BitBtn1);
  FormCreate();
}

void TKorPozivaNaBr::FormShow() {
  mod_2->setFocus();
  // Each showing starts with an empty model; the reference keeps its text.
  mod_2->SetEmpty();
}

void TKorPozivaNaBr::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

bool TKorPozivaNaBr::mod_2KeyDown(QWidget* sender, int key) { return MoveFocusByKey(sender, key); }

void TKorPozivaNaBr::BitBtn1Click() {
  // An empty model passes while AllowEmpty keeps its default of true; a text that is no number is
  // refused with a message and the focus stays in the model.
  if (!mod_2->Validate()) return;
  // With an empty reference nothing happens and the dialog stays open.
  if (!poz_2->text().isEmpty()) accept();
}

void TKorPozivaNaBr::keyPressEvent(QKeyEvent* e) {
  // No cancel button: Escape does not close; the close box does.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TKorPozivaNaBr::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == mod_2 || watched == poz_2))
    return mod_2KeyDown(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)->key());
  return QDialog::eventFilter(watched, event);
}
