#pragma once
// The client editor: name, address, place and the client's accounts, one of
// them chosen. It writes nothing; the caller reads it after OK.
#include <QDialog>
#include <optional>

#include "Clients.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TAddFirme : public QDialog {
  Q_OBJECT
 public:
  // With formatAccounts (the account-check option) every account typed is
  // checked and stored in its formatted form.
  explicit TAddFirme(bool formatAccounts = false, QWidget* parent = nullptr);

  // Fills the fields and the account list; Data reads them back.
  void SetData(const registers::ClientData& client);
  registers::ClientData Data() const;

  void SpeedButton1Click();  // add an account
  void SpeedButton2Click();  // correct the selected account
  void SpeedButton3Click();  // remove the selected account
  void BitBtn1Click();       // OK: the name is required

  QLineEdit* naziv = nullptr;
  QLineEdit* adresa = nullptr;
  QLineEdit* mesto = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* br_racuna = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 private:
  // Asks for an account until it passes the check or the user cancels.
  std::optional<QString> AskAccount(const QString& prompt, QString value);

  bool formatAccounts_;
};

extern TAddFirme* AddFirme;
