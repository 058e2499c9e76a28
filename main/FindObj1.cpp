/*
 * A chooser dialog whose list narrows as a filter text is typed. Callers add items, each with a
 * text and either a key or an object pointer, to FindObjItems, which keeps every item plus the
 * ascending indices of those whose case-folded text contains the case-folded filter; the list view
 * shows only those. Typing refilters, keeping the chosen item or offering the first match. Arrow
 * and page keys typed in the filter drive the list; Enter in the filter moves to the list, and
 * Enter there confirms. An optional button deletes a template through a caller's callback and
 * drops its row.
 */
#include "FindObj1.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/Dialogs.h"

// The added items in their order, and the positions of those the filter
// shows. Filtering rewrites only the position list: no widget per item, one
// model reset per typed letter.
class FindObjItems : public QAbstractListModel {
 public:
  // OK accepts an item only when its key is nonzero or its object is non-null; one with neither is
  // shown but cannot be chosen.
  struct Item {
    QString text;
    QString folded;  // case-folded once, for the filter
    int64_t key = 0;
    const void* object = nullptr;
  };

  // Counts the shown rows, not all items; a valid parent has none, as the list is flat.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(shown_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return items_[size_t(shown_[size_t(index.row())])].text;
  }

  void Clear() {
    beginResetModel();
    items_.clear();
    shown_.clear();
    endResetModel();
  }
  // Every item is stored, but it gets a row only if it passes the current filter. Its index is the
  // largest so far, so appending it keeps shown_ ascending.
  void Add(Item item) {
    item.folded = item.text.toCaseFolded();
    const bool visible = Matches(item);
    items_.push_back(std::move(item));
    if (!visible) return;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    shown_.push_back(int(items_.size() - 1));
    endInsertRows();
  }
  // A full reset rebuilds shown_ in ascending item order.
  void SetFilter(const QString& text) {
    beginResetModel();
    needle_ = text.toCaseFolded();
    shown_.clear();
    shown_.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i)
      if (Matches(items_[i])) shown_.push_back(int(i));
    endResetModel();
  }
  // The item behind a shown row, and the shown row of an item (-1: hidden).
  const Item& At(int row) const { return items_[size_t(shown_[size_t(row)])]; }
  int ItemOfRow(int row) const { return shown_[size_t(row)]; }
  // Binary search relies on shown_ being ascending. With shown_ {1, 4, 7}, item 4 gives row 1 and
  // item 5 gives -1.
  int RowOfItem(int item) const {
    const auto it = std::lower_bound(shown_.begin(), shown_.end(), item);
    return it != shown_.end() && *it == item ? int(it - shown_.begin()) : -1;
  }
  // After the erase, indices above the removed item drop by one so each row still points at its
  // own item, and the order is kept. Removing row 1 from shown_ {1, 4, 7} leaves {1, 6}.
  void RemoveRow(int row) {
    beginRemoveRows({}, row, row);
    const int item = shown_[size_t(row)];
    items_.erase(items_.begin() + item);
    shown_.erase(shown_.begin() + row);
    for (int& s : shown_)
      if (s > item) --s;
    endRemoveRows();
  }

 private:
  bool Matches(const Item& item) const { return needle_.isEmpty() || item.folded.contains(needle_); }

  std::vector<Item> items_;
  std::vector<int> shown_;
  QString needle_;
};

TFindObj::TFindObj(QWidget* parent) : QDialog(parent) {
  setObjectName("FindObj");
  setFixedSize(613, 352);
  setWindowTitle("FindObj");

  FilterText = new QLineEdit(this);
  FilterText->setObjectName("FilterText");
  FilterText->setPlaceholderText(QString::fromUtf8("(Tekst pretrage)"));
  FilterText->setClearButtonEnabled(true);

  // Made without a parent, then given the dialog as parent, so the dialog owns and deletes it.
  items_ = new FindObjItems;
  items_->setParent(this);
  Lista = new QListView(this);
  Lista->setObjectName("Lista");
  Lista->setModel(items_);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->setUniformItemSizes(true);
  Lista->setLayoutMode(QListView::Batched);
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  font.setBold(true);
  Lista->setFont(font);

  auto makeButton = [this](const char* name, const QString& text, QStyle::StandardPixmap icon) {
    auto* b = new QPushButton(style()->standardIcon(icon), text, this);
    b->setObjectName(name);
    b->setAutoDefault(true);  // Enter on a focused button presses it
    return b;
  };
  BitBtn1 = makeButton("BitBtn1", QStringLiteral("OK"), QStyle::SP_DialogOkButton);
  BitBtn2 = makeButton("BitBtn2", QString::fromUtf8("Otkaži"), QStyle::SP_DialogCancelButton);
  BitBtn4 = makeButton("BitBtn4", QString::fromUtf8("Obriši šablon"), QStyle::SP_TrashIcon);
  // Stays hidden until ShowTemplateDelete supplies a callback.
  BitBtn4->hide();

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(FilterText);
  lay->addWidget(Lista, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn4);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  lay->addLayout(buttons);

  connect(FilterText, &QLineEdit::textChanged, this, &TFindObj::ApplyFilter);
  connect(BitBtn1, &QPushButton::clicked, this, &TFindObj::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn4, &QPushButton::clicked, this, &TFindObj::BitBtn4Click);
  FilterText->installEventFilter(this);
  Lista->installEventFilter(this);
}

TFindObj::~TFindObj() = default;

void TFindObj::ClearItems() { items_->Clear(); }

void TFindObj::AddItem(const QString& text, int64_t key) { items_->Add({text, {}, key, nullptr}); }

void TFindObj::AddItem(const QString& text, const void* object) {
  items_->Add({text, {}, 0, object});
}

void TFindObj::ShowTemplateDelete(std::function<void(int64_t)> deleteTemplate) {
  deleteTemplate_ = std::move(deleteTemplate);
  BitBtn4->setVisible(true);
}

int TFindObj::ItemCount() const { return items_->rowCount(); }

// A row of the shown list, not an item index; -1 when nothing is selected.
int TFindObj::SelectedIndex() const {
  const QModelIndexList rows = Lista->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

int64_t TFindObj::SelectedKey() const {
  const int row = SelectedIndex();
  return row >= 0 && row < ItemCount() ? items_->At(row).key : 0;
}

const void* TFindObj::SelectedObject() const {
  const int row = SelectedIndex();
  return row >= 0 && row < ItemCount() ? items_->At(row).object : nullptr;
}

bool TFindObj::HasConfirmableSelection() const {
  const int row = SelectedIndex();
  if (row < 0 || row >= ItemCount()) return false;
  const auto& item = items_->At(row);
  return item.key != 0 || item.object != nullptr;
}

void TFindObj::ApplyFilter(const QString& text) {
  const int selected = SelectedIndex();
  // The item index is taken before the reset, because the rows shift once the filter changes.
  const int item = selected >= 0 ? items_->ItemOfRow(selected) : -1;
  items_->SetFilter(text);
  // The chosen item stays chosen while it is shown; otherwise the first match
  // is offered, so that typing and Enter, Enter choose it.
  int row = item >= 0 ? items_->RowOfItem(item) : -1;
  // With an empty filter and nothing kept, no row is selected.
  if (row < 0 && !text.isEmpty() && ItemCount() > 0) row = 0;
  if (row >= 0) Lista->setCurrentIndex(items_->index(row));
}

void TFindObj::FormShow() {
  FilterText->clear();
  FilterText->setFocus();
}

void TFindObj::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show made by the program clears and focuses the filter; a spontaneous one from the
  // window system leaves the typed text.
  if (!e->spontaneous()) FormShow();
}

void TFindObj::BitBtn1Click() {
  if (HasConfirmableSelection()) accept();
}

void TFindObj::BitBtn4Click() {
  // The key is read before the question; the callback receives it, and the row goes only after the
  // callback and the message.
  if (!HasConfirmableSelection() || !deleteTemplate_) return;
  const int row = SelectedIndex();
  const int64_t id = items_->At(row).key;
  if (!ui::AskYesNo(this, QString::fromUtf8("Povera"),
                    QString::fromUtf8("Sigurno želite obrisati selektovanu stavku?")))
    return;
  deleteTemplate_(id);
  ui::ShowMessage(this, ui::MsgType::Information, QStringLiteral("Info"),
                  QString::fromUtf8("Šablon je uspešno izbrisan!"), ui::Ok);
  items_->RemoveRow(row);
}

void TFindObj::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // While shown, "Obriši šablon" is the dialog's cancel button; the
      // Cancel button itself does not answer Escape.
      if (BitBtn4->isVisible()) BitBtn4->click();
      e->accept();
      return;
    case Qt::Key_Return:
    // Enter that reaches the dialog is swallowed, so QDialog never presses a default button for
    // it; a focused auto-default button still takes Enter itself.
    case Qt::Key_Enter: e->accept(); return;
    default: QDialog::keyPressEvent(e);
  }
}

bool TFindObj::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == FilterText) {
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        // The copy drops the modifiers, so Shift does not extend a selection; it goes straight to
        // the list, which moves its current row while the focus stays in the filter.
        QKeyEvent copy(QEvent::KeyPress, key->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(Lista, &copy);
        return true;
      }
      default: break;
    }
    if (enter) {
      // Enter in the filter never confirms: it only moves to the list, and only when a row is
      // selected.
      if (SelectedIndex() >= 0) Lista->setFocus(Qt::TabFocusReason);
      return true;
    }
  } else if (watched == Lista && enter) {
    // BitBtn1Click still checks that the row can be confirmed; Enter is swallowed either way.
    if (SelectedIndex() >= 0) BitBtn1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
