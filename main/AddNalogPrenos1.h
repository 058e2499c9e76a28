#pragma once
// The order editor: one payment order laid out like the paper form, with the
// payer, recipient and payment-code choosers, the account check and the
// checks of its OK button. It writes nothing; the orders tab reads it.
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "DateTimePicker.h"
#include "JLabeledEdits.h"
#include "OrderEntry.h"
#include "db/Sql.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The two options of the options tab the editor reads when it needs them.
struct OrderEditorOptions {
  std::function<bool()> BlankoNalog;      // orders may lack payer and recipient
  std::function<bool()> AutoKorekcijaRN;  // format and check accounts
};

class TAddNalogPrenos : public QDialog {
  Q_OBJECT
 public:
  // The choosers read the registers through upit (the main window's query).
  TAddNalogPrenos(db::Query& upit, OrderEditorOptions options, QWidget* parent = nullptr);

  // Caption, labels and hidden controls of an order kind (1 transfer, 2 cash
  // payment); any other kind keeps the transfer texts and shows everything,
  // captioned with kindName.
  void SetKind(int kindId, const QString& kindName = {});

  // The controls as plain values, and back.
  registers::OrderFields Fields() const;
  void Fill(const registers::OrderFields& f);
  bool CreditSideVisible() const;

  bool ValidateAccountEdit(TLabeledEdit* edit, bool refocus);

  // Handlers.
  void SpeedButton3Click();  // payer chooser
  void SpeedButton2Click();  // recipient chooser
  void SpeedButton4Click();  // payment-code chooser
  void BitBtn1Click();       // OK checks

  QLineEdit *pl1, *pl2, *pl3, *sv1, *sv2, *sv3, *pr1, *pr2, *pr3;
  QLabel *l1, *l2, *l3;
  TJLabeledIntegerEdit* sifra;
  TLabeledEdit* valuta;
  TJLabeledFloatEdit* iznos;
  TLabeledEdit* rn_1;
  TJLabeledIntegerEdit* mod_1;
  TLabeledEdit* poz_1;
  TLabeledEdit* rn_2;
  TJLabeledIntegerEdit* mod_2;
  TLabeledEdit* poz_2;
  QLineEdit* mesto;
  QLabel *Label6, *Label4, *Label5;
  TDateTimePicker* datum;
  TDateTimePicker* d_valuta;
  QCheckBox* hitno;
  QPushButton* BitBtn1;  // OK
  QPushButton* BitBtn2;  // Close
  QToolButton *SpeedButton3, *SpeedButton2, *SpeedButton4;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  void MoveFocus(QWidget* from, bool forward);
  void RunClientChooser(bool payer);
  void sifraEnter();
  void RunPendingAccountCheck();
  bool NumbersValid();
  void Warn(const QString& message, QWidget* focus);

  db::Query& upit_;
  OrderEditorOptions options_;
  std::vector<QWidget*> tabOrder_;      // pl1 .. BitBtn2
  std::vector<QWidget*> payerEnter_;    // controls whose Enter opens the payer chooser
  bool accountWarning_ = false;         // an account warning is showing
  TLabeledEdit* pendingAccountCheck_ = nullptr;  // the account edit just left, not yet checked
  bool chooserOpen_ = false;
  bool codeChooserPending_ = false;
};

// The editor of the command that is running; the command frees it in every case.
extern std::unique_ptr<TAddNalogPrenos> AddNalogPrenos;
