#pragma once
// The payment-code editor: a code and its description. It writes nothing;
// the caller reads Code() and the description after OK.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;

class TAddSifPl : public QDialog {
  Q_OBJECT
 public:
  explicit TAddSifPl(QWidget* parent = nullptr);

  // OK: the code must be a 32-bit integer, the description not empty.
  void BitBtn1Click();
  // The code's value; valid once the dialog closed with OK.
  int32_t Code() const;

  QLineEdit* sifra = nullptr;
  QLineEdit* opis = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

extern TAddSifPl* AddSifPl;
