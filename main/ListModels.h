#pragma once
// The table models of the three register lists, over compact rows, and the
// plain rules behind the orders list: row texts, the comparison of the
// header-click sort and the totals line.
//
// A load is one bulk fill (one model reset). Sorting and the removal of rows
// reorder the rows inside layoutAboutToBeChanged/layoutChanged and move the
// persistent indexes, so selection and focus stay on their rows.
#include <QAbstractTableModel>
#include <algorithm>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/Sql.h"
#include "myclass.h"

class QItemSelectionModel;

struct ListColumn {
  const char* caption;
  int width;  // pixels; 0 keeps the view's default
  Qt::Alignment alignment;
  const char* widest = nullptr;  // a text the column shows whole, whatever its width above
  // > 0: the column gives up width to the columns its list's rows widen,
  // down to this (FitColumnWidths).
  int yieldsDownTo = 0;
};

// One column of a list when its rows have changed.
struct ColumnFit {
  int own = 0;        // the column's own width
  int width = 0;      // as shown now
  bool fitted = false;  // follows its rows
  int needed = 0;     // what its widest listed cell needs, 0 with no rows
  int floor = 0;      // > 0: yields width, down to this
  bool byHand = false;  // last sized by the user
};

// The widths the columns take. A fitted column gets its need, or its own
// width when that is more, and goes back there when the rows shrink; one the
// user sized keeps that size while it shows the rows whole. What the rows
// need beyond its own width the yielding columns give up, half each, none
// below its floor, so the columns fit wherever they fit before. A yielding
// column the user sized keeps that size; the other gives up the whole.
std::vector<int> FitColumnWidths(std::span<const ColumnFit> columns);

// A read-only table whose cells are texts of typed rows.
class RowTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  RowTableModel(std::vector<ListColumn> columns, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const std::vector<ListColumn>& Columns() const { return columns_; }
  virtual int Count() const = 0;
  // The text a cell shows (UTF-8).
  virtual std::string Text(int row, int column) const = 0;

  // Selected rows of the view as a mask over the model's rows, from the
  // selection's ranges (never asking row by row).
  std::vector<char> SelectedMask(const QItemSelectionModel* selection) const;

  // The texts of a column's widest cells, for a column that is widened to
  // show every listed cell whole; none for a column of fixed width.
  virtual std::vector<std::string> WidestTexts(int column) const;
  // Whether the column is fitted so, also while no row is listed.
  virtual bool FittedToRows(int column) const;

 signals:
  // After rows left in one pass (inside the layout change): newRowOf[row] is
  // where a row of before went, -1 for a removed one.
  void RowsRemovedTogether(const std::vector<int>& newRowOf);

 protected:
  // One reset around a whole fill: the rows are replaced, the view drawn once,
  // also when the fill stops with an error half-way.
  class Bulk {
   public:
    explicit Bulk(RowTableModel& m) : m_(m) { m_.beginResetModel(); }
    ~Bulk() { m_.endResetModel(); }
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

   private:
    RowTableModel& m_;
  };

  // Appends, rewrites and removes rows of a model's row vector, telling the
  // views.
  template <class Row>
  void AppendTo(std::vector<Row>& data, Row row) {
    const int n = static_cast<int>(data.size());
    beginInsertRows({}, n, n);
    data.push_back(std::move(row));
    endInsertRows();
  }
  template <class Row>
  void RewriteIn(std::vector<Row>& data, int row, Row value) {
    data.at(static_cast<size_t>(row)) = std::move(value);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  // All the rows leave in one pass, however scattered: one layout change in
  // which the others close up and keep their selection (a removal per range
  // would move the rest of the rows and the selection once per range).
  template <class Row>
  void RemoveFrom(std::vector<Row>& data, const std::vector<int>& rows) {
    const size_t n = data.size();
    std::vector<int> newRowOf(n, 0);
    bool any = false;
    for (const int r : rows)
      if (r >= 0 && static_cast<size_t>(r) < n) {
        newRowOf[static_cast<size_t>(r)] = -1;
        any = true;
      }
    if (!any) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      if (newRowOf[i] < 0) continue;
      newRowOf[i] = static_cast<int>(kept);
      if (kept != i) data[kept] = std::move(data[i]);
      ++kept;
    }
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(kept), data.end());
    MovePersistentRows(newRowOf);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit RowsRemovedTogether(newRowOf);
  }

  // Inside a layout change: every persistent index follows its row to
  // newRowOf[row]; one whose row is -1 becomes invalid.
  void MovePersistentRows(const std::vector<int>& newRowOf);

 private:
  std::vector<ListColumn> columns_;
};

// ---------------------------------------------------------------- orders

enum OrderColumn { kColBr, kColPlatilac, kColPrimalac, kColSifPl, kColIznos, kColDatum, kColVal };

// "name - address, place" from a stored three-line text (missing lines empty).
std::string PartyText(std::string_view stored);
// The row of an order from its stored values (amount rounded here).
TNalozi MakeOrderRow(int64_t id, Money iznos, std::string valuta, int broj, std::string_view platilac,
                     std::string_view primalac, int64_t sifPl, std::optional<TDateTime> datum);
// The text a column of the orders list shows for a row.
std::string OrderColumnText(const TNalozi& row, int column);
// "Izabrano naloga: 2/10    Iznos (izabrano / ukupno): RSD: 1.500,00 / 12.000,00";
// EMoneyRange when a currency's sum leaves the money range.
std::string SelectionSummaryText(std::span<const TNalozi> rows, std::span<const char> selected);

class OrdersModel : public RowTableModel {
 public:
  explicit OrdersModel(QObject* parent = nullptr);
  int Count() const override { return static_cast<int>(rows_.size()); }
  std::string Text(int row, int column) const override;

  const std::vector<TNalozi>& Rows() const { return rows_; }
  const TNalozi& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  // Change a row in place, then tell the views with RowChanged.
  TNalozi& MutableRow(int row) { return rows_.at(static_cast<size_t>(row)); }
  void RowChanged(int row);
  void RowsChanged(int first, int last);  // one notice for a block of changed rows
  void AppendRow(TNalozi row);
  // Removes the given rows (any order, duplicates allowed) in one pass.
  void RemoveRows(const std::vector<int>& rows) { RemoveFrom(rows_, rows); }
  // The largest and the smallest amount as shown (IZNOS).
  std::vector<std::string> WidestTexts(int column) const override;
  bool FittedToRows(int column) const override { return column == kColIznos; }
  int RowOfId(int64_t id) const;  // -1 when not listed

  // Replaces every row by what the statement gives, numbering them from 1.
  // On an error the rows read so far stay listed and the error is rethrown.
  void Load(db::Query& query);
  // Sorts by the column's text with the ASCII case-insensitive comparison.
  void SortByColumn(int column, bool descending);

 private:
  std::vector<TNalozi> rows_;
};

// ---------------------------------------------------------------- clients

struct ClientRow {
  int64_t id = 0;
  int broj = 0;
  std::string naziv, adresa, mesto, brRn;
};

class ClientsModel : public RowTableModel {
 public:
  explicit ClientsModel(QObject* parent = nullptr);
  int Count() const override { return static_cast<int>(rows_.size()); }
  std::string Text(int row, int column) const override;
  const ClientRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  void Load(db::Query& query);
  void AppendRow(ClientRow row) { AppendTo(rows_, std::move(row)); }
  void SetRow(int row, ClientRow value) { RewriteIn(rows_, row, std::move(value)); }
  void RemoveRows(const std::vector<int>& rows) { RemoveFrom(rows_, rows); }

 private:
  std::vector<ClientRow> rows_;
};

// ---------------------------------------------------------------- payment codes

struct PaymentCodeRow {
  int64_t sifra = 0;
  std::string opis;
  std::string typed;  // the code as typed in the editor, shown until the next load
};

class PaymentCodesModel : public RowTableModel {
 public:
  explicit PaymentCodesModel(QObject* parent = nullptr);
  int Count() const override { return static_cast<int>(rows_.size()); }
  std::string Text(int row, int column) const override;
  const PaymentCodeRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  void Load(db::Query& query);
  void AppendRow(PaymentCodeRow row) { AppendTo(rows_, std::move(row)); }
  void SetRow(int row, PaymentCodeRow value) { RewriteIn(rows_, row, std::move(value)); }
  void RemoveRows(const std::vector<int>& rows) { RemoveFrom(rows_, rows); }

 private:
  std::vector<PaymentCodeRow> rows_;
};
