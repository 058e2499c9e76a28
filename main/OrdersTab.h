#pragma once
// The orders tab: filter, the orders list with its popup menus, command
// buttons and the totals line. Commands reach the orders through this API:
//   SelectedIds()   ids of the selected rows, top to bottom
//   SelectedRows()  their model rows, top to bottom
//   AllIds()        ids of every listed row
//   CurrentRow()    the focused row when selected, else the first selected, -1 none
//   Model(), List() the OrdersModel and its view
//   SelectedIdsText() the ids joined with "," for "where id in (...)"
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "ListModels.h"
#include "OrderControls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;
class TDatePicker;
class TPocetna;
class TRegisterListView;

namespace db {
class Query;
}

class OrdersTab : public QWidget {
  Q_OBJECT
 public:
  explicit OrdersTab(TPocetna& owner, QWidget* parent = nullptr);

  std::vector<int64_t> SelectedIds() const;
  std::vector<int> SelectedRows() const;
  std::vector<int64_t> AllIds() const;
  std::string SelectedIdsText() const;
  int SelectedCount() const;
  int CurrentRow() const;
  OrdersModel* Model() const { return model_; }
  QTableView* List() const;

  // Positions chosen in the kind and status filters (-1 for none).
  int KindPosition() const;
  int StatusPosition() const;

  // Fills the list from the filter (nothing without a kind and a status).
  void Load(db::Query& upit, int limit);
  // Prepares the list's statement on the query from the filter; false, with
  // nothing done, without a kind and a status.
  bool PrepareListQuery(db::Query& upit, int limit) const;
  // Ends the typing in the date pickers, as every command that reads their
  // dates does first: a whole typed date is taken; false after the message
  // about a typed date that does not exist.
  bool TakeTypedDates();
  // Fills the kinds and selects the remembered position when it is one.
  void LoadKinds(db::Query& upit, int rememberedKind);
  void UpdateSelectionSummary();
  // The same once control returns to the event loop; an update meanwhile makes it needless.
  void UpdateSelectionSummaryLater();
  // Header click: the same column again inverts the order, another sorts ascending.
  void ColumnClick(int column);
  int SortColumn() const { return sortColumn_; }
  bool SortDescending() const { return descending_; }
  // Selects every row and focuses the list; the list's own key shows the wait window.
  void SelectAll(bool withWaitWindow);
  void ApplyControlStates(const OrderControlStates& s);
  void ApplyPopupStates(const OrderControlStates& s);
  QMenu* CurrentPopup() const { return currentPopup_; }
  QAction* MenuItem(int n) const;  // the action named "MenuItem<n>"

  QLineEdit* FindNalog = nullptr;
  QComboBox* NalogVrste = nullptr;
  QComboBox* NalogStatus = nullptr;
  TDatePicker* DatumOd = nullptr;
  TDatePicker* DatumDo = nullptr;
  QCheckBox* BezDatuma = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QPushButton* BitBtn10 = nullptr;
  QPushButton* BitBtn12 = nullptr;
  QPushButton* BitBtn11 = nullptr;
  QPushButton* BitBtn14 = nullptr;
  QPushButton* BitBtn13 = nullptr;
  QStatusBar* StatusNalozi = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QMenu* PopupMenu3 = nullptr;

 private:
  void BuildPopupMenus();

  TPocetna& owner_;
  OrdersModel* model_ = nullptr;
  TRegisterListView* list_ = nullptr;
  QLabel* summary_ = nullptr;
  QMenu* currentPopup_ = nullptr;
  bool summaryPending_ = false;
  int sortColumn_ = 0;
  bool descending_ = false;
};

// Fills choices with the "naziv" of each row of sql, each item carrying its
// "id"; the choices send no change signals meanwhile.
void LoadIdNameChoices(db::Query& upit, const char* sql, std::initializer_list<QComboBox*> boxes);
// Widens the closed box so that each of its items shows whole, measured as
// shown (in capitals when its font gives them).
void FitChoiceToItems(QComboBox* box);
