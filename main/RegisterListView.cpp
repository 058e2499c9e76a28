/*
 * Implements the register list view. The constructor sets up whole-row selection, the starting
 * column widths and the palette. It also connects model signals so that FitColumnsToRows runs
 * after resets, insertions, changes and removals, and KeepPlaceAfterRemoval restores the focus and
 * the top row after a removal. KeepPlaceAfterRemoval uses the state captured when a layout change
 * begins. FitColumnsToRows measures the widest texts of each column and leaves the choice of
 * widths to FitColumnWidths; sizedByHand_ marks the columns the user has resized. The moveCursor
 * and scrollTo overrides keep sideways scrolling under the arrow keys only, and the key and mouse
 * overrides call the tab's callbacks through Guarded.
 */
#include "RegisterListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "ListModels.h"
#include "Widgets.h"

TRegisterListView::TRegisterListView(const char* name, RowTableModel* model, const char* hint,
                                     bool multiSelect, bool gridLines, bool headersClickable,
                                     QWidget* parent)
    : QTableView(parent), rows_(model) {
  setObjectName(name);
  setModel(model);
  SetHint(this, hint);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(gridLines);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row has a fixed height of the font's line height plus 6 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(headersClickable);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  const auto& columns = model->Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const ListColumn& col = columns[static_cast<size_t>(c)];
    // The starting width is the larger of the declared width and what the widest text needs. A
    // width of 0 keeps Qt's default. Each column's resulting width is kept in ownWidths_ and
    // passed to FitColumnWidths.
    int width = col.width;
    if (col.widest) width = std::max(width, WidthForText(QString::fromUtf8(col.widest)));
    if (width > 0) setColumnWidth(c, width);
    ownWidths_.push_back(columnWidth(c));
  }
  // One flag per column, all false at the start.
  sizedByHand_.assign(columns.size(), false);
  // sectionResized also fires when the program sets a width. fitting_ keeps FitColumnsToRows from
  // marking its own changes, so only widths set outside it count as set by hand.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
    if (!fitting_ && c >= 0 && c < static_cast<int>(sizedByHand_.size())) sizedByHand_[static_cast<size_t>(c)] = true;
  });
  // A reload shows the list from its first row.
  connect(model, &QAbstractItemModel::modelReset, this, &QAbstractItemView::scrollToTop);
  // After every load and every change of the rows.
  connect(model, &QAbstractItemModel::modelReset, this, &TRegisterListView::FitColumnsToRows);
  connect(model, &QAbstractItemModel::rowsInserted, this, &TRegisterListView::FitColumnsToRows);
  connect(model, &QAbstractItemModel::dataChanged, this, &TRegisterListView::FitColumnsToRows);
  connect(model, &RowTableModel::RowsRemovedTogether, this, &TRegisterListView::FitColumnsToRows);
  // Captures the state before the layout changes. A negative bottom means the rows end above the
  // viewport's bottom, so any row from the top down counts as shown. An empty list gives a top row
  // of -1, which counts as not shown.
  connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
    const QModelIndex current = currentIndex();
    currentRowBefore_ = current.isValid() ? current.row() : -1;
    currentColumnBefore_ = current.isValid() ? current.column() : 0;
    topRowBefore_ = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    currentShownBefore_ = currentRowBefore_ >= topRowBefore_ &&
                          (bottom < 0 || currentRowBefore_ <= bottom) && topRowBefore_ >= 0;
  });
  connect(model, &RowTableModel::RowsRemovedTogether, this, &TRegisterListView::KeepPlaceAfterRemoval);
  // The selection keeps its colours when the list loses the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
}

int TRegisterListView::WidthForText(const QString& text) const {
  // What the style leaves on each side of a cell's text, and the grid line.
  const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(text) + 2 * textMargin + (showGrid() ? 1 : 0);
}

void TRegisterListView::FitColumnsToRows() {
  const QFontMetrics fm = fontMetrics();
  // Every digit as the font's widest, so that a text of as many digits shows
  // whole whatever its digits are.
  const QChar widestDigit = WidestDigit(fm);
  const auto& columns = rows_->Columns();
  std::vector<ColumnFit> fit;
  for (int c = 0; c < rows_->columnCount(); ++c) {
    const auto at = static_cast<size_t>(c);
    ColumnFit f{.own = ownWidths_[at], .width = columnWidth(c), .fitted = rows_->FittedToRows(c),
                .floor = columns[at].yieldsDownTo, .byHand = sizedByHand_[at]};
    for (const std::string& text : rows_->WidestTexts(c)) {
      QString shown = QString::fromStdString(text);
      // With each digit replaced by the widest one, "105" and "999" measure the same.
      for (QChar& ch : shown)
        if (ch.isDigit()) ch = widestDigit;
      f.needed = std::max(f.needed, WidthForText(shown));
    }
    fit.push_back(f);
  }
  const std::vector<int> widths = FitColumnWidths(fit);
  // Set for the whole loop, so the width changes below are not taken for the user's.
  fitting_ = true;
  for (int c = 0; c < rows_->columnCount(); ++c) {
    const auto at = static_cast<size_t>(c);
    // Unchanged columns are skipped, so they keep their by-hand flag.
    if (widths[at] == fit[at].width) continue;
    setColumnWidth(c, widths[at]);
    sizedByHand_[at] = false;  // the program has taken the column over
  }
  fitting_ = false;
}

void TRegisterListView::KeepPlaceAfterRemoval(const std::vector<int>& newRowOf) {
  const int n = static_cast<int>(newRowOf.size());
  // newRowOf gives each old row its new index, or a negative value when the row was removed. A row
  // is kept when it is in range and has a new index.
  const auto kept = [&](int old) { return old >= 0 && old < n && newRowOf[static_cast<size_t>(old)] >= 0; };
  // The nearest remaining row from old, looking first one way, then the other.
  const auto nearest = [&](int old, bool upFirst) {
    // With upFirst, the search runs from old down to 0 and then from old upward. Example: newRowOf
    // = [0, 1, -1, -1, 2] with focus on old row 3 finds old row 1, the new row 1. A top row of 2,
    // searched downward first, finds old row 4, the new row 2.
    const int first = upFirst ? -1 : 1;
    for (const int step : {first, -first})
      for (int r = old; r >= 0 && r < n; r += step)
        if (kept(r)) return newRowOf[static_cast<size_t>(r)];
    return -1;
  };
  // A removed focused row hands the focus on, as a removal of its range would;
  // the top row is set afterwards, so that the list does not jump to it.
  if (currentRowBefore_ >= 0 && !kept(currentRowBefore_)) {
    const int row = nearest(currentRowBefore_, true);
    if (row >= 0)
      selectionModel()->setCurrentIndex(model()->index(row, currentColumnBefore_), QItemSelectionModel::NoUpdate);
  }
  // Brings the scroll bar's range up to date with the new row count before its value is set.
  updateGeometries();
  if (topRowBefore_ >= 0) {
    const int top = nearest(topRowBefore_, false);
    if (top >= 0) {
      const int visual = verticalHeader()->visualIndex(top);
      // Per-item scrolling takes the visual index; per-pixel scrolling takes the row's position in
      // pixels.
      verticalScrollBar()->setValue(verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                        ? visual
                                        : verticalHeader()->sectionPosition(top));
    }
  }
  // A focused row that was on the screen stays there.
  if (currentShownBefore_ && currentIndex().isValid()) scrollTo(currentIndex());
}

QModelIndex TRegisterListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const int column = current.isValid() ? current.column() : 0;
  const int rows = model()->rowCount();
  switch (action) {
    // Home and End keep the current column. On an empty list the current index stays as it is.
    case MoveHome: return rows > 0 ? model()->index(0, column) : current;
    case MoveEnd: return rows > 0 ? model()->index(rows - 1, column) : current;
    case MoveLeft:
    case MoveRight: {
      QScrollBar* bar = horizontalScrollBar();
      // Scrolls one step sideways and leaves the focus where it is.
      bar->setValue(bar->value() + (action == MoveLeft ? -1 : 1) * bar->singleStep());
      return current;
    }
    default: return QTableView::moveCursor(action, modifiers);
  }
}

void TRegisterListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* sideways = horizontalScrollBar();
  // The sideways position is put back after the base scroll, so bringing a cell into view moves
  // the list only up or down.
  const int kept = sideways->value();
  QTableView::scrollTo(index, hint);
  sideways->setValue(kept);
}

void TRegisterListView::keyPressEvent(QKeyEvent* e) {
  bool handled = false;
  // The tab's handler sees the key first. When it returns true, the event is accepted and the
  // view's own handling is skipped.
  if (onKeyDown) Guarded([&] { handled = onKeyDown(e->key(), e->modifiers()); });
  if (handled) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void TRegisterListView::keyReleaseEvent(QKeyEvent* e) {
  QTableView::keyReleaseEvent(e);
  if (onKeyUp) Guarded(onKeyUp);
}

void TRegisterListView::mouseReleaseEvent(QMouseEvent* e) {
  QTableView::mouseReleaseEvent(e);
  if (onMouseUp) Guarded(onMouseUp);
}

void TRegisterListView::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableView::mouseDoubleClickEvent(e);
  if (onDoubleClick) Guarded(onDoubleClick);
}

std::vector<char> TRegisterListView::SelectedMask() const { return rows_->SelectedMask(selectionModel()); }

std::vector<int> TRegisterListView::SelectedRows() const {
  const std::vector<char> mask = SelectedMask();
  std::vector<int> rows;
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) rows.push_back(static_cast<int>(i));
  return rows;
}

int TRegisterListView::CurrentRow() const {
  const QModelIndex current = currentIndex();
  // Example: with focus on unselected row 5 and rows 2 and 7 selected, the result is 2.
  if (current.isValid() && selectionModel()->isSelected(current)) return current.row();
  const std::vector<char> mask = SelectedMask();
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) return static_cast<int>(i);
  return -1;
}
