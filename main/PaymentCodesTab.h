#pragma once
// The payment-codes tab: filter, the codes list (one row selectable) and its
// command buttons.
//   CurrentCode() the code of the selected row, -1 none
//   CurrentRow()  the selected row, -1 none
#include <QWidget>
#include <cstdint>

#include "ListModels.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TPocetna;
class TRegisterListView;

class PaymentCodesTab : public QWidget {
  Q_OBJECT
 public:
  explicit PaymentCodesTab(TPocetna& owner, QWidget* parent = nullptr);

  int CurrentRow() const;
  int64_t CurrentCode() const;
  PaymentCodesModel* Model() const { return model_; }
  QTableView* List() const;
  void Load(db::Query& upit, int limit);

  QLineEdit* FindSifPl = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QPushButton* BitBtn7 = nullptr;
  QPushButton* BitBtn9 = nullptr;
  QPushButton* BitBtn8 = nullptr;

 private:
  PaymentCodesModel* model_ = nullptr;
  TRegisterListView* list_ = nullptr;
};
