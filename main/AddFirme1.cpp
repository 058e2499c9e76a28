/*
 * The client editor dialog, built in code: three text fields, an account list with add, correct
 * and remove buttons, and OK and Close. SetData fills the widgets and Data reads them back into a
 * ClientData, so a caller sets the data before showing the dialog and reads it after it is
 * accepted. Each account that is added or corrected goes through AskAccount, which keeps asking
 * until the formatter accepts the text whenever formatAccounts_ is set. OK closes the dialog only
 * when the name is filled; Close rejects it.
 */
#include "AddFirme1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "BankAccount.h"
#include "DialogButtons.h"
#include "EnterMovesOn.h"
#include "gui/Dialogs.h"
#include "os/AsciiText.h"

TAddFirme* AddFirme = nullptr;

namespace {

// The literals in this file hold UTF-8 bytes such as č and ž, and U decodes them as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TAddFirme::TAddFirme(bool formatAccounts, QWidget* parent)
    : QDialog(parent), formatAccounts_(formatAccounts) {
  setObjectName("AddFirme");
  setFixedSize(494, 241);

  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  naziv = edit("naziv");
  adresa = edit("adresa");
  mesto = edit("mesto");
  br_racuna = new QComboBox(this);
  br_racuna->setObjectName("br_racuna");
  // Not editable, so the account list changes only through the three buttons and every entry has
  // passed AskAccount.
  br_racuna->setEditable(false);

  auto tool = [this](const char* name, QStyle::StandardPixmap icon, const char* hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(U(hint));
    // NoFocus keeps the tool buttons out of the tab chain and leaves the focus where it was when
    // one is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  SpeedButton1 = tool("SpeedButton1", QStyle::SP_FileDialogNewFolder, "Dodaj račun");
  SpeedButton2 = tool("SpeedButton2", QStyle::SP_FileDialogDetailedView, "Ispravi račun");
  SpeedButton3 = tool("SpeedButton3", QStyle::SP_TrashIcon, "Ukloni račun");

  BitBtn1 = PictureButton(this, "BitBtn1", U("&OK"), QStyle::SP_DialogOkButton);
  BitBtn2 = PictureButton(this, "BitBtn2", U("&Zatvori"), QStyle::SP_DialogCloseButton);

  auto label = [this](const char* text, QWidget* buddy, const char* name = nullptr) {
    auto* l = new QLabel(U(text), this);
    if (name) l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(label("Naziv:", naziv), 0, 0);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(naziv, 1);
  auto* star = new QLabel("*", this);
  star->setStyleSheet("color: red; font-weight: bold;");
  nameRow->addWidget(star);
  grid->addLayout(nameRow, 0, 1);
  grid->addWidget(label("Adresa:", adresa), 1, 0);
  grid->addWidget(adresa, 1, 1);
  grid->addWidget(label("Mesto:", mesto), 2, 0);
  grid->addWidget(mesto, 2, 1);
  Label4 = label("Br.računa:", br_racuna, "Label4");
  grid->addWidget(Label4, 3, 0);
  auto* accounts = new QHBoxLayout;
  accounts->addWidget(br_racuna, 1);
  accounts->addWidget(SpeedButton1);
  accounts->addWidget(SpeedButton2);
  accounts->addWidget(SpeedButton3);
  grid->addLayout(accounts, 3, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addStretch(1);
  lay->addLayout(buttons);

  // The tab chain runs through the three fields, then OK and Close, and reaches the account list
  // last.
  setTabOrder(naziv, adresa);
  setTabOrder(adresa, mesto);
  setTabOrder(mesto, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, br_racuna);

  connect(SpeedButton1, &QToolButton::clicked, this, &TAddFirme::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TAddFirme::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TAddFirme::SpeedButton3Click);
  EnterMovesOn::Install(this, {naziv, adresa, mesto});
  connect(BitBtn1, &QPushButton::clicked, this, &TAddFirme::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);  // also Escape
}

void TAddFirme::SetData(const registers::ClientData& client) {
  naziv->setText(QString::fromStdString(client.naziv));
  adresa->setText(QString::fromStdString(client.adresa));
  mesto->setText(QString::fromStdString(client.mesto));
  br_racuna->clear();
  for (const std::string& a : client.accounts) br_racuna->addItem(QString::fromStdString(a));
  // An index of -1 leaves no account chosen.
  br_racuna->setCurrentIndex(client.chosen);
}

registers::ClientData TAddFirme::Data() const {
  registers::ClientData c;
  c.naziv = naziv->text().toStdString();
  c.adresa = adresa->text().toStdString();
  c.mesto = mesto->text().toStdString();
  for (int i = 0; i < br_racuna->count(); ++i) c.accounts.push_back(br_racuna->itemText(i).toStdString());
  // This is -1 when the list is empty or nothing is selected, and SetData restores that as is.
  c.chosen = br_racuna->currentIndex();
  return c;
}

// A cancel returns nullopt. When the option is off, the text is returned as typed. An answer that
// is blank after trimming is also returned unchanged, so an empty account can be stored. Otherwise
// only the formatted text is returned. A rejected entry shows Label4's text followed by the
// formatter's message, for example "Br.računa: " plus that message, and then the prompt is shown
// again.
std::optional<QString> TAddFirme::AskAccount(const QString& prompt, QString value) {
  for (;;) {
    const auto answer = ui::Dialogs().Input(this, U("Upit"), prompt, value);
    if (!answer || !formatAccounts_) return answer;
    const std::string typed = answer->toStdString();
    if (ascii::Trim(typed).empty()) return answer;
    std::string formatted, message;
    if (BankAccount::TryFormatAccount(typed, formatted, message)) return QString::fromStdString(formatted);
    ui::ShowMessage(this, ui::MsgType::Warning, U("Provera tekućeg računa"),
                    Label4->text() + U(" ") + QString::fromStdString(message));
    value = *answer;  // asked again with what was typed
  }
}

void TAddFirme::SpeedButton1Click() {
  const auto answer = AskAccount(U("Unesite broj tekućeg računa:"), QString());
  if (!answer) return;
  br_racuna->addItem(*answer);
  // When no account was selected, the first one in the list becomes current.
  if (br_racuna->currentIndex() < 0) br_racuna->setCurrentIndex(0);
}

void TAddFirme::SpeedButton2Click() {
  const int i = br_racuna->currentIndex();
  if (i < 0) return;
  const auto answer = AskAccount(U("Korekcija tekućeg računa:"), br_racuna->itemText(i));
  if (!answer) return;
  // The corrected text replaces the entry at the same position. Selecting it again keeps it
  // chosen.
  br_racuna->setItemText(i, *answer);
  br_racuna->setCurrentIndex(i);
}

void TAddFirme::SpeedButton3Click() {
  const int i = br_racuna->currentIndex();
  if (i < 0) return;
  if (ui::ShowMessage(this, ui::MsgType::Warning, U("Provera"),
                      U("Sigurno želite izbrisati selektovanu stavku?"), ui::Ok | ui::No) != ui::Result::Ok)
    return;
  br_racuna->removeItem(i);
  // The item that moves into position i becomes selected. With three items, removing index 0
  // selects the former index 1. Removing index 2 leaves the count at 2, so i equals the count and
  // the selection is cleared.
  br_racuna->setCurrentIndex(i < br_racuna->count() ? i : -1);
}

void TAddFirme::BitBtn1Click() {
  setResult(0);
  // Only an empty text is refused; a name made of spaces passes.
  if (naziv->text().isEmpty()) {
    ui::ShowMessage(this, ui::MsgType::Plain, QString(), U("Niste uneli naziv!"));
    naziv->setFocus();
    return;
  }
  accept();
}
