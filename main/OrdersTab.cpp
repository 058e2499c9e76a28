/*
 * Builds the orders tab: a filter group, the orders list over an OrdersModel with five command
 * buttons and a one-panel status bar, and three popup menus. User actions go to the owning
 * TPocetna's handlers, mostly wrapped in Guarded. The tab itself loads the list from the filter,
 * sorts on header clicks, selects all and keeps the totals line current. States computed elsewhere
 * are pushed in through ApplyControlStates and ApplyPopupStates, and these decide which popup a
 * right click shows. The tab keeps its own state in currentPopup_, summaryPending_, sortColumn_
 * and descending_.
 */
#include "OrdersTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "DatePicker.h"
#include "ListQueries.h"
#include "RegisterListView.h"
#include "RunApplication.h"
#include "SelectedIds.h"
#include "Widgets.h"
#include "pocetna1.h"
#include "ucitavanje1.h"

namespace {

// Makes a filter choice whose items show in capitals. The 13-character minimum contents length
// becomes the smallest width FitChoiceToItems will give it.
QComboBox* CapitalChoice(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  QFont f = c->font();
  f.setCapitalization(QFont::AllUppercase);
  c->setFont(f);
  c->setMinimumContentsLength(13);
  return c;
}

}  // namespace

// Measures each item as it will appear. It uses a mixed-case copy of the font with the text
// upper-cased when the box shows capitals, so the measure matches what is drawn.
void FitChoiceToItems(QComboBox* box) {
  QFont font = box->font();
  const bool capitals = font.capitalization() == QFont::AllUppercase;
  font.setCapitalization(QFont::MixedCase);
  const QFontMetrics fm(font);
  // Starts from the width of minimumContentsLength 'X' characters, 13 for the filter choices. A
  // box with only short items, or none, keeps at least that width.
  int widest = fm.horizontalAdvance(QString(box->minimumContentsLength(), 'X'));
  for (int i = 0; i < box->count(); ++i) {
    const QString text = box->itemText(i);
    widest = std::max(widest, fm.horizontalAdvance(capitals ? text.toUpper() : text));
  }
  widest += 4;  // the label's own inset in its field
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.editable = box->isEditable();
  opt.frame = box->hasFrame();
  // Asks the style for the size of the whole closed box around a field that content size wide.
  opt.rect = QRect(QPoint(), box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest, fm.height()), box));
  // Styles differ in what they add around the field: widen by what is missing.
  const int field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
  // For example, if the style's edit field comes out 3 pixels narrower than widest, the minimum
  // width is the box width plus 3.
  box->setMinimumWidth(opt.rect.width() + std::max(0, widest - field));
}

// Reruns the query with sql, then refills every box with the same items in row order. Each box is
// cleared and filled with its signals blocked, so no currentIndexChanged reaches the filter
// handlers in between. If the statement returns no rows, every box is left empty with no current
// item.
void LoadIdNameChoices(db::Query& upit, const char* sql, std::initializer_list<QComboBox*> boxes) {
  upit.Close();
  upit.SQL.Clear();
  upit.SQL.Add(sql);
  upit.Open();
  std::vector<std::unique_ptr<QSignalBlocker>> blocked;
  for (QComboBox* b : boxes) {
    // The blockers live in the vector until the function returns, so signals come back only after
    // all boxes are filled.
    blocked.push_back(std::make_unique<QSignalBlocker>(b));
    b->clear();
  }
  // Closes the query on every way out of the fill loop, including a throwing field read.
  struct CloseOnExit {
    db::Query& q;
    ~CloseOnExit() { q.Close(); }
  } close{upit};
  for (upit.First(); !upit.Eof(); upit.Next()) {
    const QString name = U(upit.FieldByName("naziv").AsString());
    // The id is stored as a qlonglong; PrepareListQuery reads it back with toLongLong.
    const auto id = QVariant::fromValue<qlonglong>(upit.FieldByName("id").AsInteger());
    for (QComboBox* b : boxes) b->addItem(name, id);
  }
}

OrdersTab::OrdersTab(TPocetna& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setObjectName("TabNalozi");

  auto* filter = new QGroupBox(U("Filtriranje/pretraga: "), this);
  filter->setObjectName("GroupBoxFilterNalozi");
  auto* fg = new QGridLayout(filter);
  FindNalog = new QLineEdit(filter);
  FindNalog->setObjectName("FindNalog");
  NalogVrste = CapitalChoice("NalogVrste", filter);
  NalogStatus = CapitalChoice("NalogStatus", filter);
  DatumOd = new TDatePicker(filter);
  DatumOd->setObjectName("DatumOd");
  DatumOd->SetFieldName(U("Od dana"));
  DatumDo = new TDatePicker(filter);
  DatumDo->setObjectName("DatumDo");
  DatumDo->SetFieldName(U("Do"));
  BezDatuma = new QCheckBox(U("Prikaz naloga bez datuma"), filter);
  BezDatuma->setObjectName("BezDatuma");
  SpeedButton4 = RefreshButton("SpeedButton4", filter);
  fg->addWidget(BoldLabel("Unesite naziv platioca/primaoca:", filter), 0, 0);
  fg->addWidget(BoldLabel("Vrsta:", filter), 0, 1);
  fg->addWidget(BoldLabel("Status:", filter), 0, 2);
  fg->addWidget(BoldLabel("Od dana:", filter), 0, 3);
  fg->addWidget(BoldLabel("Do:", filter), 0, 4);
  fg->addWidget(FindNalog, 1, 0);
  fg->addWidget(NalogVrste, 1, 1);
  fg->addWidget(NalogStatus, 1, 2);
  fg->addWidget(DatumOd, 1, 3);
  fg->addWidget(DatumDo, 1, 4);
  fg->addWidget(SpeedButton4, 1, 5);
  // The no-date check box sits under the two dates and spans the date and refresh columns.
  fg->addWidget(BezDatuma, 2, 3, 1, 3);
  // Only the text search column takes the extra width.
  fg->setColumnStretch(0, 1);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(4, 4, 4, 4);
  lay->addWidget(filter);
  model_ = new OrdersModel(this);
  list_ = new TRegisterListView("ListaNalogPrenos", model_,
                                "Evidencija naloga  ( INS-Novi unos, ENTER-Korekcija, DEL-Brisanje )", true,
                                false, true, this);
  // A custom context menu lets the right click show whichever popup ApplyControlStates chose last.
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  BitBtn10 = CommandButton("BitBtn10", "Unos novoe stavke", "document-new", QStyle::SP_FileIcon, this);
  BitBtn12 = CommandButton("BitBtn12", "Korekcija podataka", "document-edit", QStyle::SP_FileDialogDetailedView, this);
  BitBtn11 = CommandButton("BitBtn11", "Brisanje stavke", "edit-delete", QStyle::SP_TrashIcon, this);
  BitBtn14 = CommandButton("BitBtn14", "Učitaj šablon", "document-open", QStyle::SP_DialogOpenButton, this);
  BitBtn13 = CommandButton("BitBtn13", "Štampanje selektovanih sivleka", "document-print",
                           QStyle::SP_FileDialogContentsView, this);
  QGroupBox* listBox =
      ListFrame(this, "Evidencija naloga za:", list_, {BitBtn10, BitBtn12, BitBtn11, BitBtn14, BitBtn13});
  listBox->setObjectName("GroupBoxListaNaloga");
  StatusNalozi = new QStatusBar(listBox);
  StatusNalozi->setObjectName("StatusNalozi");
  StatusNalozi->setSizeGripEnabled(false);
  summary_ = new QLabel(StatusNalozi);
  summary_->setObjectName("StatusNaloziPanel");
  // The one panel takes the whole bar; a text longer than the bar is cut
  // there (the hint holds it whole) rather than widening the window.
  summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusNalozi->addWidget(summary_, 1);
  // Assumes ListFrame gave the group a grid layout with the list in row 0. The status bar goes in
  // row 1 across two columns.
  static_cast<QGridLayout*>(listBox->layout())->addWidget(StatusNalozi, 1, 0, 1, 2);

  setTabOrder(FindNalog, NalogVrste);
  setTabOrder(NalogVrste, NalogStatus);
  setTabOrder(NalogStatus, DatumOd);
  setTabOrder(DatumOd, DatumDo);
  setTabOrder(DatumDo, BezDatuma);
  setTabOrder(BezDatuma, SpeedButton4);
  setTabOrder(SpeedButton4, list_);

  // The menus must exist before anything calls MenuItem or ApplyControlStates, which look their
  // actions up by name.
  BuildPopupMenus();

  // Every handler captures the owner by pointer, so the owner must outlive this tab.
  TPocetna* w = &owner_;
  // The filter's changes count once the window has been shown; until then the
  // start sets them itself.
  auto filterChanged = [w] {
    if (w->FirstShown()) Guarded([w] { w->NalogVrsteChange(); });
  };
  // Text, kind, status and both dates all funnel into NalogVrsteChange.
  connect(FindNalog, &QLineEdit::textChanged, this, filterChanged);
  connect(NalogVrste, &QComboBox::currentIndexChanged, this, filterChanged);
  connect(NalogStatus, &QComboBox::currentIndexChanged, this, filterChanged);
  connect(DatumOd, &DateEdit::dateTimeChanged, this, filterChanged);
  connect(DatumDo, &DateEdit::dateTimeChanged, this, filterChanged);
  // Unlike the filter above, the no-date box is not gated on FirstShown, so a toggle before the
  // first show still reaches BezDatumaChange.
  connect(BezDatuma, &QCheckBox::toggled, this, [w] { Guarded([w] { w->BezDatumaChange(); }); });
  OnClick(SpeedButton4, w, &TPocetna::SpeedButton4Click);
  OnClick(BitBtn10, w, &TPocetna::BitBtn10Click);
  OnClick(BitBtn12, w, &TPocetna::BitBtn12Click);
  OnClick(BitBtn11, w, &TPocetna::BitBtn11Click);
  OnClick(BitBtn14, w, &TPocetna::BitBtn14Click);
  OnClick(BitBtn13, w, &TPocetna::BitBtn13Click);
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [w](int c) { Guarded([w, c] { w->ListaNalogPrenosColumnClick(c); }); });
  // The key handler's return value is passed back to the list.
  list_->onKeyDown = [w](int key, Qt::KeyboardModifiers m) { return w->ListaNalogPrenosKeyDown(key, m); };
  list_->onKeyUp = [w] { w->ListaNalogPrenosKeyUp(); };
  // A mouse release runs the owner's MouseUp handler first and its Click handler second.
  list_->onMouseUp = [w] {
    w->ListaNalogPrenosMouseUp();
    w->ListaNalogPrenosClick();
  };
  list_->onDoubleClick = [w] { w->ListaNalogPrenosDblClick(); };
  // Every change of the rows or of their selection rewrites the totals line,
  // whoever makes it: once, after the change.
  const auto totalsLater = [this] { UpdateSelectionSummaryLater(); };
  connect(model_, &QAbstractItemModel::modelReset, this, totalsLater);
  connect(model_, &QAbstractItemModel::rowsInserted, this, totalsLater);
  // Removal is followed through the model's own RowsRemovedTogether signal, not rowsRemoved.
  connect(model_, &RowTableModel::RowsRemovedTogether, this, totalsLater);
  connect(model_, &QAbstractItemModel::dataChanged, this, totalsLater);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, totalsLater);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // Before any popup has been chosen, a right click shows nothing. The click point is in
    // viewport coordinates and is mapped to the screen.
    if (currentPopup_) currentPopup_->popup(list_->viewport()->mapToGlobal(pos));
  });
}

void OrdersTab::BuildPopupMenus() {
  TPocetna* w = &owner_;
  using Handler = void (TPocetna::*)();
  // Adds an action named name. A null handler leaves it unconnected, so the caller can connect it
  // itself.
  auto item = [w](QMenu* m, const char* name, const char* caption, Handler h) {
    QAction* a = m->addAction(U(caption));
    a->setObjectName(name);
    if (h) QObject::connect(a, &QAction::triggered, m, [w, h] { Guarded([w, h] { (w->*h)(); }); });
    return a;
  };
  auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(name); };
  // A submenu's own handler runs when it opens.
  auto submenu = [w](QMenu* m, const char* name, const char* caption, Handler h) {
    QMenu* sub = m->addMenu(U(caption));
    // The submenu's action takes the plain name and the menu gets the name plus "Menu".
    // MenuItem(n) therefore finds the submenu's action; disabling MenuItem43 disables the whole
    // E-Nalog submenu.
    sub->setObjectName(QString(name) + "Menu");
    sub->menuAction()->setObjectName(name);
    sub->setToolTipsVisible(true);
    if (h) QObject::connect(sub, &QMenu::aboutToShow, m, [w, h] { Guarded([w, h] { (w->*h)(); }); });
    return sub;
  };
  // Sets both the tooltip, shown because the menu has tooltips visible, and the status tip.
  auto hint = [](QAction* a, const char* text) {
    a->setToolTip(U(text));
    a->setStatusTip(U(text));
  };

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->setToolTipsVisible(true);
  QMenu* m = PopupMenu1;
  QAction* all = item(m, "MenuItem9", "Selektuj sve", &TPocetna::MenuItem9Click);
  // Shown in the menu; the list's own Alt+A key does the same with the wait window.
  all->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
  // With a widget context the shortcut fires only while the menu itself has focus. Alt+A in the
  // list reaches the list's own handling, not this action.
  all->setShortcutContext(Qt::WidgetShortcut);
  separator(m, "MenuItem8");
  item(m, "MenuItem14", "Štampaj selektovane sivleke", &TPocetna::MenuItem14Click);
  // No handler runs when this submenu opens; only its items act.
  QMenu* status = submenu(m, "MenuItem29", "Promeni status naloga u", nullptr);
  item(status, "MenuItem30", "U banci", &TPocetna::MenuItem30Click);
  item(status, "MenuItem31", "Realizovano", &TPocetna::MenuItem31Click);
  QMenu* tmpl = submenu(m, "MenuItem34", "Snimi sel.naloge u šablon", &TPocetna::MenuItem34Click);
  item(tmpl, "MenuItem38", "Novi šablon", &TPocetna::MenuItem38Click);
  item(tmpl, "MenuItem39", "Dodaj u postojeći", &TPocetna::MenuItem39Click);
  item(m, "MenuItem40", "Brisanje duplih naloga", &TPocetna::MenuItem40Click);
  separator(m, "MenuItem15");
  item(m, "MenuItem2", "Korekcija opisa plaćanja", &TPocetna::MenuItem2Click);
  QMenu* dates = submenu(m, "MenuItem11", "Korekcija datuma", nullptr);
  item(dates, "MenuItem12", "Korekcija datuma izdavanja", &TPocetna::MenuItem12Click);
  item(dates, "MenuItem3", "Korekcija datuma valute", &TPocetna::MenuItem3Click);
  item(dates, "MenuItem1", "Korekcija datuma izdavanja i valute", &TPocetna::MenuItem1Click);
  item(dates, "MenuItem4", "Obriši sve datume (nalozi bez datuma)", &TPocetna::MenuItem4Click);
  QMenu* code = submenu(m, "MenuItem5", "Korekcija šifre plaćanja", &TPocetna::MenuItem5Click);
  item(code, "MenuItem20", "Izbor šifre plaćnja", &TPocetna::MenuItem20Click);
  item(code, "MenuItem21", "Obriši šifre plaćanja", &TPocetna::MenuItem21Click);
  QMenu* currency = submenu(m, "MenuItem17", "Korekcija valute", &TPocetna::MenuItem17Click);
  item(currency, "MenuItem18", "Upis valute ", &TPocetna::MenuItem18Click);
  item(currency, "MenuItem19", "Obriši valute", &TPocetna::MenuItem19Click);
  item(m, "MenuItem22", "Korekcija iznosa", &TPocetna::MenuItem22Click);
  QMenu* models = submenu(m, "MenuItem23", "Korekcija modela i poziva na broj", nullptr);
  item(models, "MenuItem24", "Zaduženja", &TPocetna::MenuItem24Click);
  item(models, "MenuItem25", "Odobrenja", &TPocetna::MenuItem25Click);
  separator(m, "MenuItem6");
  item(m, "MenuItem7", "Uvoz podataka iz Excel-a (.xls, .xlsx)", &TPocetna::MenuItem7Click);
  item(m, "MenuItem16", "Izvoz podataka u Excel (*.xls)", &TPocetna::MenuItem16Click);
  QMenu* envelope = submenu(m, "MenuItem35", "Izvoz u datoteku (*.dat) - (koverte)", &TPocetna::MenuItem35Click);
  hint(envelope->menuAction(),
       "Ova opcija snima selektovane naloge u .dat fajl i mogu se učitati u programu Plimeta app u listu");
  item(envelope, "MenuItem36", "Samo selektovane stavke", &TPocetna::MenuItem36Click);
  item(envelope, "MenuItem37", "Celu listu", &TPocetna::MenuItem37Click);
  QMenu* bank = submenu(m, "MenuItem43", "Izvoz u E-Nalog", nullptr);
  // The position in this array is the tag handed to MenuItem44Click, and the loop bound of 10 must
  // match its length.
  const char* formats[] = {"ERSTE",       "FX",   "HALCOM", "HALCOM MULTI", "HALCOM NOVI", "OFFICE BANKING (TXT)",
                           "OFFICE BANKING (XML)", "POŠTANSKA", "RAIFFEISEN (XML)", "SOCIETE GENERALE"};
  for (int tag = 0; tag < 10; ++tag) {
    QAction* a = item(bank, "", formats[tag], nullptr);
    // Names run MenuItem44 to MenuItem53. For example, "HALCOM" is tag 2, named MenuItem46, and
    // calls MenuItem44Click(2).
    a->setObjectName(QString("MenuItem%1").arg(44 + tag));
    a->setData(tag);
    connect(a, &QAction::triggered, bank, [w, tag] { Guarded([w, tag] { w->MenuItem44Click(tag); }); });
  }
  separator(m, "MenuItem10");
  QAction* clients = item(m, "MenuItem13", "Upis komintenata u bazu", &TPocetna::MenuItem13Click);
  hint(clients, "Ova opcija upisuje komitente sa liste u bazu iz selektovanih naloga, u koliko već ne postoje");
  // PopupMenu1Popup runs each time the first popup opens, before its items show.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [w] { Guarded([w] { w->PopupMenu1Popup(); }); });

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  item(PopupMenu2, "MenuItem26", "Realizuj naloge", &TPocetna::MenuItem26Click);
  item(PopupMenu2, "MenuItem27", "Vrati u pripremu", &TPocetna::MenuItem27Click);
  item(PopupMenu2, "MenuItem42", "Izvoz podataka u Excel (*.xls)", &TPocetna::MenuItem42Click);

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName("PopupMenu3");
  item(PopupMenu3, "MenuItem28", "Kopiraj sel. naloge u pripremu", &TPocetna::MenuItem28Click);
  item(PopupMenu3, "MenuItem41", "Izvoz podataka u Excel (*.xls)", &TPocetna::MenuItem41Click);
}

// Searches all descendants by object name and returns null when none matches. ApplyControlStates
// and ApplyPopupStates use it without a check, so MenuItem14, MenuItem24 and MenuItem43 must stay
// named as built above.
QAction* OrdersTab::MenuItem(int n) const { return findChild<QAction*>(QString("MenuItem%1").arg(n)); }

QTableView* OrdersTab::List() const { return list_; }

std::vector<int> OrdersTab::SelectedRows() const { return list_->SelectedRows(); }

std::vector<int64_t> OrdersTab::SelectedIds() const {
  std::vector<int64_t> ids;
  // Maps each selected view row to its model row's id, keeping the order of SelectedRows.
  for (int r : SelectedRows()) ids.push_back(model_->Row(r).id);
  return ids;
}

std::vector<int64_t> OrdersTab::AllIds() const {
  std::vector<int64_t> ids;
  ids.reserve(model_->Rows().size());
  for (const TNalozi& r : model_->Rows()) ids.push_back(r.id);
  return ids;
}

std::string OrdersTab::SelectedIdsText() const { return registers::SelectedIdsText(SelectedIds()); }

int OrdersTab::SelectedCount() const {
  const std::vector<char> mask = list_->SelectedMask();
  // Counts the rows marked 1 in the per-row selection mask without building any ids.
  return static_cast<int>(std::count(mask.begin(), mask.end(), 1));
}

int OrdersTab::CurrentRow() const { return list_->CurrentRow(); }

int OrdersTab::KindPosition() const { return NalogVrste->currentIndex(); }
int OrdersTab::StatusPosition() const { return NalogStatus->currentIndex(); }

// Positions are checked first because currentData of a box with no current item carries no id. The
// chosen kind and status ids, the no-date flag, both dates and the search text go to
// PrepareOrdersQuery.
bool OrdersTab::PrepareListQuery(db::Query& upit, int limit) const {
  if (NalogVrste->currentIndex() < 0 || NalogStatus->currentIndex() < 0) return false;
  PrepareOrdersQuery(upit, static_cast<int>(NalogVrste->currentData().toLongLong()),
                     static_cast<int>(NalogStatus->currentData().toLongLong()), BezDatuma->isChecked(),
                     FromQDateTime(DatumOd->dateTime()), FromQDateTime(DatumDo->dateTime()),
                     FindNalog->text().toStdString(), limit);
  return true;
}

bool OrdersTab::TakeTypedDates() {
  // Disabled pickers are skipped. Checking stops at the first picker that fails, so DatumDo is not
  // checked when DatumOd fails.
  for (TDatePicker* d : {DatumOd, DatumDo}) {
    if (!d->isEnabled()) continue;
    // The list is loaded here anyway: the new date's own reload would nest in this one.
    const QSignalBlocker block(d);
    if (!d->Validate()) return false;
  }
  return true;
}

// Steps run in a fixed order: check the positions, take the typed dates, show the wait window,
// then prepare the statement and load. A failed date returns before any query work, leaving the
// list as it was.
void OrdersTab::Load(db::Query& upit, int limit) {
  if (NalogVrste->currentIndex() < 0 || NalogStatus->currentIndex() < 0) return;
  if (!TakeTypedDates()) return;
  WaitWindowScope wait;
  // Its result can be ignored because the positions were checked above.
  PrepareListQuery(upit, limit);
  model_->Load(upit);
}

void OrdersTab::LoadKinds(db::Query& upit, int rememberedKind) {
  LoadIdNameChoices(upit, "select * from nalozi_vrste", {NalogVrste});
  FitChoiceToItems(NalogVrste);
  const QSignalBlocker block(NalogVrste);
  // A remembered position outside the list, such as 5 with three kinds, selects nothing. Load then
  // does nothing until a kind is chosen. The blocker keeps this selection from reaching the filter
  // handlers.
  NalogVrste->setCurrentIndex(rememberedKind >= 0 && rememberedKind < NalogVrste->count() ? rememberedKind : -1);
}

// Any number of requests before control returns to the event loop give one queued update. For
// example, a model reset followed by a selection change rewrites the totals line once.
void OrdersTab::UpdateSelectionSummaryLater() {
  if (summaryPending_) return;
  summaryPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A direct UpdateSelectionSummary in the meantime clears the flag, so this queued call
        // then does nothing.
        if (summaryPending_) Guarded([this] { UpdateSelectionSummary(); });
      },
      Qt::QueuedConnection);
}

void OrdersTab::UpdateSelectionSummary() {
  // The flag is cleared before the text is built, so a change during the update queues a fresh
  // one.
  summaryPending_ = false;
  const std::vector<char> mask = list_->SelectedMask();
  std::string text;
  try {
    text = SelectionSummaryText(model_->Rows(), mask);
  } catch (const EMoneyRange& e) {
    ShowUnhandledException(e.what());  // the line keeps its previous text
    return;
  }
  summary_->setText(U(text));
  // The status bar's tooltip holds the whole text, since the label is cut to the bar's width.
  StatusNalozi->setToolTip(U(text));
}

// sortColumn_ starts at 0 and ascending, so a first click on column 0 sorts it descending.
// Clicking column 3 twice gives ascending, then descending; a click on column 1 then sorts it
// ascending.
void OrdersTab::ColumnClick(int column) {
  if (column == sortColumn_) {
    descending_ = !descending_;
  } else {
    sortColumn_ = column;
    descending_ = false;
  }
  model_->SortByColumn(sortColumn_, descending_);
}

void OrdersTab::SelectAll(bool withWaitWindow) {
  // The wait window, when asked for, stays up until the function returns, covering the selection
  // and the focus change.
  std::optional<WaitWindowScope> wait;
  if (withWaitWindow) wait.emplace();
  list_->selectAll();
  list_->setFocus();
}

void OrdersTab::ApplyControlStates(const OrderControlStates& s) {
  // Each empty optional leaves its control as it is, and a popup outside 0 to 2 keeps the current
  // one.
  if (s.eBanking) MenuItem(43)->setEnabled(*s.eBanking);
  QMenu* menus[] = {PopupMenu1, PopupMenu2, PopupMenu3};
  if (s.popup >= 0 && s.popup <= 2) currentPopup_ = menus[s.popup];
  if (s.newOrder) BitBtn10->setEnabled(*s.newOrder);
  if (s.editOrder) BitBtn12->setEnabled(*s.editOrder);
  if (s.deleteOrder) BitBtn11->setEnabled(*s.deleteOrder);
}

// Unlike ApplyControlStates, both items are always set.
void OrdersTab::ApplyPopupStates(const OrderControlStates& s) {
  MenuItem(14)->setEnabled(s.printSelected);
  MenuItem(24)->setEnabled(s.debitModel);
}
