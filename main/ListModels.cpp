/*
 * Implements the read-only table models behind the orders, clients and payment-code lists, and the
 * column-width fitting those lists use. RowTableModel answers the view's queries from its column
 * list and from a subclass's Count and Text. Each subclass owns a row vector that Load refills
 * inside one Bulk reset, numbering the rows from 1. The orders model also sorts its rows in place
 * inside a layout change and then moves the persistent indexes with MovePersistentRows, so
 * selection and focus stay with their rows. FitColumnWidths is a free function that works only on
 * ColumnFit values the caller fills.
 */
#include "ListModels.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "Display.h"
#include "ListQueries.h"
#include "os/AsciiText.h"

RowTableModel::RowTableModel(std::vector<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

// A valid parent gets 0 rows because the table is flat and no item has children.
int RowTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int RowTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const {
  // checkIndex rejects indexes from another model, indexes out of range and any index with a
  // parent, so the column used below is always inside columns_.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(Text(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      // The column's horizontal alignment is combined with vertical centring, the same way as for
      // the header below.
      return QVariant::fromValue(columns_[static_cast<size_t>(index.column())].alignment | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal sections inside the column list get data, so the vertical header receives
  // nothing from this model.
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
    return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromUtf8(columns_[static_cast<size_t>(section)].caption);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[static_cast<size_t>(section)].alignment | Qt::AlignVCenter);
    default: return {};
  }
}

Qt::ItemFlags RowTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Each range marks its rows from top to bottom inclusive, and its columns are ignored, so a row
// with any selected cell counts as selected. Ranges of another model or invalid ranges are
// skipped, and a null selection gives all zeros. Example: ranges over rows 2–4 and row 7 of 10
// rows give 0,0,1,1,1,0,0,1,0,0.
std::vector<char> RowTableModel::SelectedMask(const QItemSelectionModel* selection) const {
  std::vector<char> mask(static_cast<size_t>(Count()), 0);
  if (!selection) return mask;
  for (const QItemSelectionRange& r : selection->selection()) {
    if (r.model() != this || !r.isValid()) continue;
    std::fill(mask.begin() + r.top(), mask.begin() + r.bottom() + 1, 1);
  }
  return mask;
}

// The defaults return no widest texts and no fitting, so a column keeps its fixed width unless a
// subclass overrides these.
std::vector<std::string> RowTableModel::WidestTexts(int) const { return {}; }
bool RowTableModel::FittedToRows(int) const { return false; }

// Must run between layoutAboutToBeChanged and layoutChanged. Each persistent index keeps its
// column and moves to newRowOf of its old row. An old row mapped to -1, or past the end of
// newRowOf, gives an invalid index.
void RowTableModel::MovePersistentRows(const std::vector<int>& newRowOf) {
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) {
    const auto old = static_cast<size_t>(i.row());
    const int row = old < newRowOf.size() ? newRowOf[old] : -1;
    to.push_back(row < 0 ? QModelIndex() : index(row, i.column()));
  }
  changePersistentIndexList(from, to);
}

// lent adds up what each fitted column needs beyond its own width, even when a user-sized column
// is already wide enough. Example: own 80 and needed 110 give width 110 and lent 30. The same
// column sized by hand to 150 keeps 150, and lent is still 30.
std::vector<int> FitColumnWidths(std::span<const ColumnFit> columns) {
  std::vector<int> widths;
  widths.reserve(columns.size());
  int lent = 0;
  for (const ColumnFit& c : columns) {
    int w = c.width;
    if (c.fitted) {
      if (!c.byHand || c.width < c.needed) w = std::max(c.own, c.needed);
      lent += std::max(0, c.needed - c.own);
    }
    widths.push_back(w);
  }
  // Only columns with a floor that are neither fitted nor user-sized give up width. They restart
  // from their own width, so what they give does not pile up over repeated calls.
  std::vector<size_t> yielding;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].floor > 0 && !columns[i].fitted && !columns[i].byHand) {
      yielding.push_back(i);
      widths[i] = columns[i].own;
    }
  // Equal shares; a column that reaches its floor gives what it can and the
  // others share the rest.
  while (lent > 0 && !yielding.empty()) {
    const int n = static_cast<int>(yielding.size());
    std::vector<size_t> open;
    int given = 0;
    for (int k = 0; k < n; ++k) {
      const size_t i = yielding[static_cast<size_t>(k)];
      // The remainder of lent goes one pixel each to the first columns. Example: lent 31 over two
      // columns gives shares of 16 and 15.
      const int share = lent / n + (k < lent % n ? 1 : 0);
      // A column gives at most its room above the floor. Example: width 130, floor 120 and share
      // 15 mean it gives only 10, and the rest of lent waits for the next round.
      const int room = std::max(0, widths[i] - columns[i].floor);
      const int take = std::min(share, room);
      widths[i] -= take;
      given += take;
      // A column stays in the next round only if it gave its whole share and still has room left.
      // A column that reached its floor, or that gave less than its share, drops out.
      if (take == share && room > share) open.push_back(i);
    }
    lent -= given;
    // Stops when no remaining column could give anything, so the loop always ends. What is still
    // owed is then left ungiven.
    if (given == 0) break;
    yielding = std::move(open);
  }
  return widths;
}

// ---------------------------------------------------------------- orders

namespace {

constexpr auto kLeft = Qt::AlignLeft;
// The caption of row 100000, the widest "Br." a list shows whole.
constexpr const char* kWidestNumber = "100000.";
// A payer or recipient still shows the start of a name at this width.
constexpr int kPartyFloor = 120;

// The value is copied into the caller's holder and the Field points at that holder. Because the
// holder is reused for every row, the Field is valid only until the next FieldOf call with the
// same holder.
db::Field FieldOf(const db::RowView& r, int c, db::Value& holder) {
  holder = r.ValueAt(c);
  return db::Field(r.Name(c), &holder);
}

// Example: 7 gives "7.".
std::string NumberCaption(int n) { return std::to_string(n) + "."; }

}  // namespace

// Joins the three lines as "name - address, place". The reserve counts the five separator
// characters of " - " and ", ".
std::string PartyText(std::string_view stored) {
  std::vector<std::string> lines;
  SetThreeLineText(lines, stored);
  std::string out;
  out.reserve(lines[0].size() + lines[1].size() + lines[2].size() + 5);
  out.append(lines[0]).append(" - ").append(lines[1]).append(", ").append(lines[2]);
  return out;
}

// The amount is rounded before it is stored, so the totals, the IZNOS text and the sort all use
// the rounded value. A code of 0 leaves sifPl empty, and a missing date leaves datum empty, so
// both show as blank cells.
TNalozi MakeOrderRow(int64_t id, Money iznos, std::string valuta, int broj, std::string_view platilac,
                     std::string_view primalac, int64_t sifPl, std::optional<TDateTime> datum) {
  TNalozi row;
  row.iznos = RoundMoney(iznos);
  row.valuta = std::move(valuta);
  row.id = id;
  row.broj = broj;
  row.platilac = PartyText(platilac);
  row.primalac = PartyText(primalac);
  if (sifPl != 0) row.sifPl = std::to_string(sifPl);
  if (datum) row.datum = FormatDate(*datum);
  return row;
}

// Br. and IZNOS are formatted anew on each call, while the other columns return their stored
// texts. An unknown column gives an empty text.
std::string OrderColumnText(const TNalozi& row, int column) {
  switch (column) {
    case kColBr: return NumberCaption(row.broj);
    case kColPlatilac: return row.platilac;
    case kColPrimalac: return row.primalac;
    case kColSifPl: return row.sifPl;
    case kColIznos: return FormatAmount(row.iznos);
    case kColDatum: return row.datum;
    case kColVal: return row.valuta;
    default: return {};
  }
}

// Rows past the end of the mask count as unselected. Every row's amount goes into the per-currency
// totals, with a flag telling whether it is selected. Example: 10 rows with 2 selected start the
// text with "Izabrano naloga: 2/10".
std::string SelectionSummaryText(std::span<const TNalozi> rows, std::span<const char> selected) {
  TMoneyTotals totals;
  size_t count = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool sel = i < selected.size() && selected[i];
    count += sel ? 1 : 0;
    totals.Add(rows[i].valuta, rows[i].iznos, sel);
  }
  return "Izabrano naloga: " + std::to_string(count) + "/" + std::to_string(rows.size()) +
         "    Iznos (izabrano / ukupno): " + totals.Summary();
}

// Br. always shows its widest caption whole, and the two party columns give up width down to
// kPartyFloor.
OrdersModel::OrdersModel(QObject* parent)
    : RowTableModel({{"Br.", 40, kLeft, kWidestNumber},
                     {"PLATILAC", 225, kLeft, nullptr, kPartyFloor},
                     {"PRIMALAC", 225, kLeft, nullptr, kPartyFloor},
                     {"ŠIF.PL.", 50, Qt::AlignHCenter},  // the list's default column width
                     {"IZNOS", 80, Qt::AlignRight},
                     {"DATUM", 80, Qt::AlignHCenter},
                     {"VAL", 35, kLeft}},
                    parent) {}

std::string OrdersModel::Text(int row, int column) const { return OrderColumnText(Row(row), column); }

void OrdersModel::RowChanged(int row) { RowsChanged(row, row); }

// Sends one dataChanged notice for all columns of rows first through last.
void OrdersModel::RowsChanged(int first, int last) {
  emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// A broj of 0 means the row is numbered next: with 5 rows it becomes 6, because Count() is read
// before the insert.
void OrdersModel::AppendRow(TNalozi row) {
  if (row.broj == 0) row.broj = Count() + 1;
  AppendTo(rows_, std::move(row));
}

std::vector<std::string> OrdersModel::WidestTexts(int column) const {
  // The smallest amount is also returned because, with its minus sign, a negative amount can need
  // more width than the largest one.
  if (column != kColIznos || rows_.empty()) return {};
  // The text grows with the amount's size: the widest is the largest amount's
  // or, with its minus, the smallest's.
  const auto [low, high] = std::minmax_element(rows_.begin(), rows_.end(),
                                               [](const TNalozi& a, const TNalozi& b) { return a.iznos < b.iznos; });
  return {FormatAmount(high->iznos), FormatAmount(low->iznos)};
}

// Linear search that returns the first row with the id.
int OrdersModel::RowOfId(int64_t id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Column positions are looked up once, from the first row, since every row of one statement has
// the same columns. Rows are numbered as they are pushed, and a NULL date becomes nullopt.
void OrdersModel::Load(db::Query& query) {
  Bulk bulk(*this);
  rows_.clear();
  struct Cols {
    int id, iznos, valuta, platilac, primalac, sifPl, datum;
  };
  std::optional<Cols> c;
  db::Value idValue, amount, code, date;
  query.ForEachRow([&](const db::RowView& r) {
    if (!c)
      c = Cols{r.Column("id"),       r.Column("iznos"),  r.Column("valuta"), r.Column("platilac"),
               r.Column("primalac"), r.Column("sif_pl"), r.Column("datum")};
    const int64_t id = FieldOf(r, c->id, idValue).AsInteger();
    const Money iznos = StoredAmount(FieldOf(r, c->iznos, amount));
    const int64_t sifPl = FieldOf(r, c->sifPl, code).AsInteger();
    const db::Field d = FieldOf(r, c->datum, date);
    rows_.push_back(MakeOrderRow(id, iznos, std::string(r.Text(c->valuta)), Count() + 1, r.Text(c->platilac),
                                 r.Text(c->primalac), sifPl,
                                 d.IsNull() ? std::nullopt : std::optional(d.AsDateTime())));
  });
}

void OrdersModel::SortByColumn(int column, bool descending) {
  const size_t n = rows_.size();
  std::vector<std::string> computed;
  std::vector<std::string_view> keys(n);
  // Br. and IZNOS sort on their formatted texts, which are kept in computed. The keys are views
  // into computed, or into the rows' own strings, so they are read only while sorting, before any
  // row moves. An unknown column leaves every key empty.
  if (column == kColBr || column == kColIznos) {
    computed.reserve(n);
    for (const TNalozi& r : rows_) computed.push_back(OrderColumnText(r, column));
    for (size_t i = 0; i < n; ++i) keys[i] = computed[i];
  } else {
    for (size_t i = 0; i < n; ++i) {
      const TNalozi& r = rows_[i];
      switch (column) {
        case kColPlatilac: keys[i] = r.platilac; break;
        case kColPrimalac: keys[i] = r.primalac; break;
        case kColSifPl: keys[i] = r.sifPl; break;
        case kColDatum: keys[i] = r.datum; break;
        case kColVal: keys[i] = r.valuta; break;
        default: break;
      }
    }
  }
  // The first sixteen bytes in capitals, packed so that comparing the numbers
  // compares the bytes; the texts themselves only decide between equal prefixes.
  struct Key {
    uint64_t high, low;
    std::string_view text;
    int row;
  };
  std::vector<Key> order(n);
  for (size_t i = 0; i < n; ++i) {
    // Byte b goes into word b/8, and each earlier byte is shifted higher, so the earlier byte is
    // more significant. Keys shorter than 16 bytes are padded with 0, which sorts before any
    // character. Example: "ab" gives a high word of 0x4142000000000000.
    uint64_t p[2] = {0, 0};
    for (size_t b = 0; b < 16; ++b)
      p[b / 8] = (p[b / 8] << 8) | (b < keys[i].size() ? static_cast<unsigned char>(ascii::Upper(keys[i][b])) : 0u);
    order[i] = {p[0], p[1], keys[i], static_cast<int>(i)};
  }

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::sort(order.begin(), order.end(), [descending](const Key& a, const Key& b) {
    // Two keys are compared on the packed words first, and the full texts are compared only when
    // the first 16 bytes match. For descending order the sign of the result is flipped, so equal
    // keys stay unordered either way.
    int c = a.high != b.high ? (a.high < b.high ? -1 : 1) : a.low != b.low ? (a.low < b.low ? -1 : 1) : 0;
    if (c == 0) c = ascii::CompareIgnoringCase(a.text, b.text);
    return descending ? c > 0 : c < 0;
  });
  // Rows move in place along the permutation's cycles: no second row array.
  std::vector<int> newRowOf(n);
  // newRowOf maps each old row to its new position. Example: sorted old rows 2,0,1 give newRowOf =
  // [1,2,0].
  for (size_t i = 0; i < n; ++i) newRowOf[static_cast<size_t>(order[i].row)] = static_cast<int>(i);
  std::vector<int> target = newRowOf;
  // Each swap puts one row in its final place. Example: with target [1,2,0], position 0 swaps with
  // 1, giving target [2,1,0], then with 2, giving [0,1,2]; the rows end up as r2, r0, r1.
  for (size_t i = 0; i < n; ++i) {
    while (target[i] != static_cast<int>(i)) {
      const auto j = static_cast<size_t>(target[i]);
      std::swap(rows_[i], rows_[j]);
      std::swap(target[i], target[j]);
    }
  }
  // Must happen before layoutChanged, so the views see the moved indexes when the layout change
  // ends.
  MovePersistentRows(newRowOf);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- clients

ClientsModel::ClientsModel(QObject* parent)
    : RowTableModel({{"Br.", 40, kLeft, kWidestNumber},
                     {"NAZIV", 250, kLeft},
                     {"ADRESA", 150, kLeft},
                     {"MESTO", 120, kLeft},
                     {"BR.RAČUNA", 160, kLeft}},
                    parent) {}

std::string ClientsModel::Text(int row, int column) const {
  const ClientRow& r = Row(row);
  switch (column) {
    case 0: return NumberCaption(r.broj);
    case 1: return r.naziv;
    case 2: return r.adresa;
    case 3: return r.mesto;
    case 4: return r.brRn;
    default: return {};
  }
}

// Uses the same pattern as the orders load: positions are taken from the first row, one id holder
// is reused, and the rows are numbered from 1 as they are read.
void ClientsModel::Load(db::Query& query) {
  Bulk bulk(*this);
  rows_.clear();
  struct Cols {
    int id, naziv, adresa, mesto, brRn;
  };
  std::optional<Cols> c;
  db::Value id;
  query.ForEachRow([&](const db::RowView& r) {
    if (!c) c = Cols{r.Column("id"), r.Column("naziv"), r.Column("adresa"), r.Column("mesto"), r.Column("br_rn")};
    rows_.push_back({FieldOf(r, c->id, id).AsInteger(), Count() + 1, std::string(r.Text(c->naziv)),
                     std::string(r.Text(c->adresa)), std::string(r.Text(c->mesto)),
                     std::string(r.Text(c->brRn))});
  });
}

// ---------------------------------------------------------------- payment codes

PaymentCodesModel::PaymentCodesModel(QObject* parent)
    : RowTableModel({{"ŠIFRA", 60, kLeft}, {"OPIS", 650, kLeft}}, parent) {}

std::string PaymentCodesModel::Text(int row, int column) const {
  const PaymentCodeRow& r = Row(row);
  // A non-empty typed text is shown in place of the number. Load clears typed, so loaded rows show
  // their stored code.
  if (column == 0) return r.typed.empty() ? std::to_string(r.sifra) : r.typed;
  return column == 1 ? r.opis : std::string();
}

void PaymentCodesModel::Load(db::Query& query) {
  Bulk bulk(*this);
  rows_.clear();
  std::optional<std::pair<int, int>> c;
  db::Value code;
  query.ForEachRow([&](const db::RowView& r) {
    if (!c) c = std::pair(r.Column("sifra"), r.Column("opis"));
    rows_.push_back({FieldOf(r, c->first, code).AsInteger(), std::string(r.Text(c->second)), {}});
  });
}
