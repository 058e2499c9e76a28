#pragma once
// The list view of a register tab: whole rows, read only, uniform row
// heights, the selection still shown without the focus. The tab hooks its
// handlers onto the keys and mouse buttons.
//
// Columns whose model names their widest texts are fitted to them after
// every load and change so that each cell shows whole (the user may narrow
// them again); the columns that yield give up that width (FitColumnWidths).
// When rows leave, the focus goes to the nearest remaining row above and the
// first remaining row that was at the top stays at the top.
//
// The keys move by rows, as in a report list: Home and End go to the first
// and the last row (Shift extends the selection; with Ctrl only the focus
// moves where several rows are selectable). Left and Right scroll sideways
// by a step, which does something only while the columns are wider than the
// view; no other key and no click moves the list sideways, so none cuts
// "Br." off.
#include <QTableView>
#include <functional>
#include <vector>

class RowTableModel;

class TRegisterListView : public QTableView {
  Q_OBJECT
 public:
  TRegisterListView(const char* name, RowTableModel* model, const char* hint, bool multiSelect,
                    bool gridLines, bool headersClickable, QWidget* parent);
  RowTableModel* Rows() const { return rows_; }

  // Selected rows from the selection's ranges, top to bottom.
  std::vector<char> SelectedMask() const;
  std::vector<int> SelectedRows() const;
  // The focused row when it is selected, else the first selected; -1 none.
  int CurrentRow() const;

  // Runs before the view sees the key; true when the key was handled.
  std::function<bool(int key, Qt::KeyboardModifiers modifiers)> onKeyDown;
  // Run after the view has handled the event.
  std::function<void()> onKeyUp, onMouseUp, onDoubleClick;

  // What a column needs to show the text whole in the list's font.
  int WidthForText(const QString& text) const;
  // Widens each column that is narrower than its widest listed cell needs.
  void FitColumnsToRows();

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void KeepPlaceAfterRemoval(const std::vector<int>& newRowOf);

  RowTableModel* rows_;
  std::vector<int> ownWidths_;
  std::vector<bool> sizedByHand_;
  bool fitting_ = false;
  // Taken when a layout change begins: the focused row and column, the row
  // at the top and whether the focused row was on the screen.
  int currentRowBefore_ = -1, currentColumnBefore_ = 0, topRowBefore_ = -1;
  bool currentShownBefore_ = false;
};
