/*
 * Builds the payment-code dialog, with a code field, a description field and OK/Close buttons.
 * Enter moves from the code field to the description field. OK checks both fields and accepts;
 * Close rejects the dialog. Code() parses the field text again on each call.
 */
#include "Opcije1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "PaymentCodes.h"
#include "DialogButtons.h"
#include "EnterMovesOn.h"
#include "gui/Dialogs.h"

TAddSifPl* AddSifPl = nullptr;

namespace {

// Converts UTF-8 literals, so captions containing letters such as Š show correctly.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TAddSifPl::TAddSifPl(QWidget* parent) : QDialog(parent) {
  setObjectName("AddSifPl");
  setFixedSize(490, 124);
  sifra = new QLineEdit(this);
  sifra->setObjectName("sifra");
  sifra->setFixedWidth(90);
  opis = new QLineEdit(this);
  opis->setObjectName("opis");

  BitBtn1 = PictureButton(this, "BitBtn1", U("&OK"), QStyle::SP_DialogOkButton);
  BitBtn2 = PictureButton(this, "BitBtn2", U("&Zatvori"), QStyle::SP_DialogCloseButton);

  auto* form = new QFormLayout;
  form->addRow(U("Šifra:"), sifra);
  form->addRow(U("Opis:"), opis);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addStretch(1);
  lay->addLayout(buttons);

  setTabOrder(sifra, opis);
  setTabOrder(opis, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  EnterMovesOn::Install(this, {sifra, opis});
  connect(BitBtn1, &QPushButton::clicked, this, &TAddSifPl::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);  // also Escape
}

// Reliable only after OK, since BitBtn1Click accepts only when this same text parses.
int32_t TAddSifPl::Code() const {
  int32_t code = 0;
  registers::TryParsePaymentCode(sifra->text().toStdString(), code);
  return code;
}

void TAddSifPl::BitBtn1Click() {
  // Clears the result first, so a failed check never leaves an earlier result in place.
  setResult(0);
  int32_t code = 0;
  // The code is checked first and the description second. Each failure shows a warning, focuses
  // the field at fault and keeps the dialog open. A description of spaces only passes, because
  // only emptiness is tested.
  if (!registers::TryParsePaymentCode(sifra->text().toStdString(), code)) {
    ui::ShowMessage(this, ui::MsgType::Warning, U("Upozorenje"), U("Šifra plaćanja mora biti broj!"));
    sifra->setFocus();
    return;
  }
  if (opis->text().isEmpty()) {
    ui::ShowMessage(this, ui::MsgType::Warning, U("Upozorenje"), U("Morate uneti opis plaćnja!"));
    opis->setFocus();
    return;
  }
  accept();
}
