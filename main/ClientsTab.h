#pragma once
// The clients tab: filter, the clients list and its command buttons.
//   CurrentId()   id of CurrentRow(), -1 none
//   CurrentRow()  the focused row when selected, else the first selected, -1 none
//   SelectedIds() ids of the selected rows, top to bottom
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ListModels.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TPocetna;
class TRegisterListView;

class ClientsTab : public QWidget {
  Q_OBJECT
 public:
  explicit ClientsTab(TPocetna& owner, QWidget* parent = nullptr);

  int CurrentRow() const;
  int64_t CurrentId() const;
  std::vector<int64_t> SelectedIds() const;
  ClientsModel* Model() const { return model_; }
  QTableView* List() const;
  void Load(db::Query& upit, int limit);
  void SelectAll();  // behind the wait window, focus to the list

  QLineEdit* FindPlatioca = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn4 = nullptr;

 private:
  ClientsModel* model_ = nullptr;
  TRegisterListView* list_ = nullptr;
};
