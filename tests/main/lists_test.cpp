// The register lists of the first three tabs, on real database files.
#include "ListsFixture.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "ClientsTab.h"
#include "DatePicker.h"
#include "PaymentCodesTab.h"
#include "RegisterListView.h"
#include "ucitavanje1.h"

namespace {

using Lists = ListsFixture;

TEST_F(Lists, OrdersListShowsTheRowTextsOfItsFilter) {
  addOrder({});
  addOrder({.platilac = "Jovan", .sifPl = 0, .valuta = "EUR", .iznos = 1234.5, .datum = dt::EncodeDateTime({2026, 6, 15, 23, 59, 0, 0})});
  addOrder({.primalac = "Ђорђе Јовановић\nЊегошева 5\nНови Сад", .sifPl = std::nullopt, .iznos = 0.005});
  addOrder({.kind = 2});
  addOrder({.status = 2});
  addOrder({.deleted = 1});
  addOrder({.datum = dt::EncodeDate(2025, 12, 31)});
  start();
  QTableView* v = orders();
  ASSERT_EQ(v->model()->rowCount(), 3);
  EXPECT_EQ(column(v, 0), (std::vector<std::string>{"1.", "2.", "3."}));
  EXPECT_EQ(cell(v, 0, 1), "Petar Petrović - Kralja Petra 1, Beograd");
  EXPECT_EQ(cell(v, 0, 2), "Elektrodistribucija - Masarikova 1, Beograd");
  EXPECT_EQ(cell(v, 0, 3), "221");
  EXPECT_EQ(cell(v, 0, 4), "100,00");
  EXPECT_EQ(cell(v, 0, 5), "05.03.2026.");
  EXPECT_EQ(cell(v, 0, 6), "RSD");
  // One line only, code 0, late on the last day of the range.
  EXPECT_EQ(cell(v, 1, 1), "Jovan - , ");
  EXPECT_EQ(cell(v, 1, 3), "");
  EXPECT_EQ(cell(v, 1, 4), "1.234,50");
  EXPECT_EQ(cell(v, 1, 5), "15.06.2026.");
  EXPECT_EQ(cell(v, 2, 2), "Ђорђе Јовановић - Његошева 5, Нови Сад");
  EXPECT_EQ(cell(v, 2, 3), "");  // NULL code
  EXPECT_EQ(cell(v, 2, 4), "0,01");
  EXPECT_EQ(summary(), "Izabrano naloga: 0/3    Iznos (izabrano / ukupno): RSD: 0,00 / 100,01; EUR: 0,00 / 1.234,50");
}

}  // namespace

namespace {

// The program sits idle on a loaded list: another program (the sqlite3 tool,
// a backup tool) writes the file at once instead of waiting for our read.
TEST_F(Lists, ALoadedListLeavesTheFileFreeForOtherWriters) {
  addOrder({});
  exec("INSERT INTO komitenti (naziv) VALUES ('Prvi')");
  TPocetna& w = start();
  const struct {
    const char* list;
    std::function<void()> load;
  } loads[] = {
      {"clients", [&] { w.LoadClientsList(); }},
      {"payment codes", [&] { w.LoadPaymentCodesList(); }},
      {"orders", [&] { w.SpeedButton4Click(); }},
  };
  for (const auto& l : loads) {
    l.load();
    EXPECT_EQ(testing_support::WriteFromAnotherConnection(dataDir() + "baza.db",
                                                          "INSERT INTO mesta (ptt, naziv) VALUES (11000, 'Beograd')"),
              "")
        << l.list;
  }
  EXPECT_EQ(w.Clients()->Model()->Count(), 1);
  EXPECT_GT(w.PaymentCodes()->Model()->Count(), 0);  // the codes the template brings
  EXPECT_EQ(orders()->model()->rowCount(), 1);
}

TEST_F(Lists, FiltersReloadAsTheirOptionsSay) {
  option("AutoFil", "0");
  option("ActivePage", "0");
  addOrder({.platilac = "Ana"});
  addOrder({.platilac = "Bojan"});
  exec("insert into komitenti (naziv, adresa, mesto, br_rn) values ('Ana', 'Ulica 1', 'Niš', '160-1-11'), "
           "('Bojan', NULL, 'Čačak', NULL)");
  TPocetna& w = start();
  QTableView* clients = child<QTableView>("ListaPlatioca");
  ASSERT_EQ(clients->model()->rowCount(), 2);
  EXPECT_EQ(cell(clients, 1, 1), "Bojan");
  EXPECT_EQ(cell(clients, 1, 2), "");
  EXPECT_EQ(cell(clients, 0, 4), "160-1-11");
  EXPECT_EQ(orders()->model()->rowCount(), 0);  // not loaded at start without automatic filtering

  QTest::keyClicks(child<QLineEdit>("FindPlatioca"), "Boj");
  EXPECT_EQ(clients->model()->rowCount(), 2);
  child<QToolButton>("SpeedButton2")->click();
  EXPECT_EQ(clients->model()->rowCount(), 1);

  w.Stranice->setCurrentIndex(2);
  EXPECT_EQ(orders()->model()->rowCount(), 2);
  QTest::keyClicks(child<QLineEdit>("FindNalog"), "Ana");
  EXPECT_EQ(orders()->model()->rowCount(), 2);
  child<QToolButton>("SpeedButton4")->click();
  EXPECT_EQ(orders()->model()->rowCount(), 1);
  EXPECT_EQ(summary(), "Izabrano naloga: 0/1    Iznos (izabrano / ukupno): RSD: 0,00 / 100,00");

  // The codes filter reloads at every keystroke whatever the option says.
  w.Stranice->setCurrentIndex(1);
  QTableView* codes = child<QTableView>("ListaSifPl");
  const int all = codes->model()->rowCount();
  ASSERT_GT(all, 1);
  QTest::keyClicks(child<QLineEdit>("FindSifPl"), cell(codes, 0, 0).c_str());
  EXPECT_LT(codes->model()->rowCount(), all);
  EXPECT_EQ(codes->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Lists, LimitCapsEveryList) {
  for (int i = 0; i < 12; ++i) {
    addOrder({});
    exec("insert into komitenti (naziv) values ('K" + std::to_string(i) + "')");
    exec("insert into sifre_placanja (sifra, opis) values (" + std::to_string(900 + i) + ", 'o')");
  }
  TPocetna& w = start();
  w.Limit->setValue(10);
  EXPECT_EQ(orders()->model()->rowCount(), 12);  // a new limit reloads nothing by itself
  for (int tab : {0, 1, 2}) {
    w.Stranice->setCurrentIndex(tab);
    QTableView* v = child<QTableView>(tab == 0 ? "ListaPlatioca" : tab == 1 ? "ListaSifPl" : "ListaNalogPrenos");
    ASSERT_EQ(v->model()->rowCount(), 10) << tab;
    if (tab != 1) {
      EXPECT_EQ(cell(v, 9, 0), "10.");
    }
  }
}

TEST_F(Lists, UndatedOrdersInPlaceOfTheRange) {
  addOrder({});
  addOrder({.platilac = "Bez datuma", .datum = std::nullopt});
  TPocetna& w = start();
  EXPECT_EQ(orders()->model()->rowCount(), 1);
  auto* undated = child<QCheckBox>("BezDatuma");
  undated->setChecked(true);
  EXPECT_FALSE(w.DatumOd->isEnabled());
  EXPECT_FALSE(w.DatumDo->isEnabled());
  ASSERT_EQ(orders()->model()->rowCount(), 1);
  EXPECT_EQ(cell(orders(), 0, 1), "Bez datuma - , ");
  EXPECT_EQ(cell(orders(), 0, 5), "");
  undated->setChecked(false);
  EXPECT_TRUE(w.DatumOd->isEnabled());
  EXPECT_TRUE(w.DatumDo->isEnabled());
  EXPECT_EQ(cell(orders(), 0, 5), "05.03.2026.");
  // The pickers start on 1 January and now.
  EXPECT_EQ(w.DatumOd->date(), QDate(2026, 1, 1));
  EXPECT_EQ(w.DatumDo->dateTime(), QDateTime(QDate(2026, 6, 15), QTime(10, 30)));
}

TEST_F(Lists, StoredKindBeyondTheListSelectsTheFirst) {
  option("id_vrste", "5");
  addOrder({});
  TPocetna& w = start();
  EXPECT_EQ(w.NalogVrste->currentIndex(), 0);
  EXPECT_EQ(orders()->model()->rowCount(), 1);
}

TEST_F(Lists, HeaderClicksSortByTextAndKeepTheSelection) {
  const double amounts[] = {5, 1000, 20, 3, 100, 7, 50, 9, 2, 10};
  for (int i = 0; i < 10; ++i)
    addOrder({.platilac = "P" + std::to_string(i), .iznos = amounts[i], .datum = dt::EncodeDate(2026, 1 + i % 3, 10 - i)});
  TPocetna& w = start();
  QTableView* v = orders();
  QHeaderView* header = v->horizontalHeader();
  EXPECT_TRUE(header->sectionsClickable());
  selectRows(v, {1});  // "2." with 1.000,00
  v->setCurrentIndex(v->model()->index(1, 0));
  v->selectionModel()->select(v->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

  auto click = [&](int c) { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(c) + 5, 5)); };
  click(0);  // the first click on "Br." sorts descending
  EXPECT_EQ(column(v, 0), (std::vector<std::string>{"9.", "8.", "7.", "6.", "5.", "4.", "3.", "2.", "10.", "1."}));
  click(4);
  EXPECT_EQ(column(v, 4), (std::vector<std::string>{"1.000,00", "10,00", "100,00", "2,00", "20,00", "3,00", "5,00",
                                                    "50,00", "7,00", "9,00"}));
  click(4);
  EXPECT_EQ(column(v, 4).front(), "9,00");
  EXPECT_EQ(column(v, 4).back(), "1.000,00");
  click(5);
  EXPECT_EQ(column(v, 5), (std::vector<std::string>{"01.01.2026.", "02.03.2026.", "03.02.2026.", "04.01.2026.",
                                                    "05.03.2026.", "06.02.2026.", "07.01.2026.", "08.03.2026.",
                                                    "09.02.2026.", "10.01.2026."}));
  // The selected and focused row went with its order.
  w.Orders()->UpdateSelectionSummary();
  ASSERT_EQ(w.Orders()->SelectedRows().size(), 1u);
  EXPECT_EQ(cell(v, w.Orders()->SelectedRows()[0], 4), "1.000,00");
  EXPECT_EQ(w.Orders()->CurrentRow(), w.Orders()->SelectedRows()[0]);
  // A reload shows the query's order again; the sort state stays.
  child<QToolButton>("SpeedButton4")->click();
  EXPECT_EQ(cell(v, 0, 0), "1.");
  EXPECT_TRUE(w.Orders()->SelectedRows().empty());
  EXPECT_EQ(w.Orders()->SortColumn(), 5);
}

TEST_F(Lists, TotalsLineAndSelectionCommands) {
  TPocetna& w = start();
  EXPECT_EQ(summary(), "Izabrano naloga: 0/0    Iznos (izabrano / ukupno): 0,00");
  const double amounts[] = {3500, 1000, 1000, 750, 1000, 1000, 750, 1000, 1000, 1000};
  int64_t ids[10];
  for (int i = 0; i < 10; ++i) ids[i] = addOrder({.platilac = "P" + std::to_string(i), .iznos = amounts[i]});
  addOrder({.valuta = "rsd", .kind = 2});
  addOrder({.valuta = "RSD ", .kind = 2});
  commit();
  child<QToolButton>("SpeedButton4")->click();
  QTableView* v = orders();
  selectRows(v, {3, 6});
  w.ListaNalogPrenosClick();
  EXPECT_EQ(summary(), "Izabrano naloga: 2/10    Iznos (izabrano / ukupno): RSD: 1.500,00 / 12.000,00");
  EXPECT_EQ(child<QStatusBar>("StatusNalozi")->toolTip().toStdString(), summary());
  EXPECT_EQ(w.Orders()->SelectedIdsText(), std::to_string(ids[3]) + "," + std::to_string(ids[6]));

  // Alt+A selects all behind the wait window; the key's release rewrites the line.
  QTest::keyClick(v, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(w.Orders()->SelectedCount(), 10);
  EXPECT_TRUE(v->hasFocus() || !QApplication::focusWidget());
  EXPECT_FALSE(program->wait->isVisible());
  EXPECT_EQ(summary(), "Izabrano naloga: 10/10    Iznos (izabrano / ukupno): RSD: 12.000,00 / 12.000,00");
  v->clearSelection();
  w.MenuItem9Click();  // "Selektuj sve"
  EXPECT_EQ(summary(), "Izabrano naloga: 10/10    Iznos (izabrano / ukupno): RSD: 12.000,00 / 12.000,00");
  EXPECT_EQ(w.Orders()->MenuItem(9)->shortcut(), QKeySequence("Alt+A"));

  // "rsd", "RSD " and "RSD" add into one total.
  w.NalogVrste->setCurrentIndex(1);
  selectRows(v, {0});
  w.UpdateSelectionSummary();
  EXPECT_EQ(summary(), "Izabrano naloga: 1/2    Iznos (izabrano / ukupno): RSD: 100,00 / 200,00");
}

TEST_F(Lists, SelectedIdsTextFollowsTheListOrder) {
  for (int id : {3, 8, 15})
    exec("insert into nalozi (id, id_vrste, platilac, iznos, valuta, datum, id_statusa, obrisan) values (" +
             std::to_string(id) + ", 1, '" + (id == 15 ? "A" : id == 3 ? "B" : "C") + "', 1, 'RSD', 2461105.5, 1, 0)");
  TPocetna& w = start();
  w.ListaNalogPrenosColumnClick(kColPlatilac);
  w.Orders()->SelectAll(false);
  EXPECT_EQ(w.Orders()->SelectedIdsText(), "15,3,8");
  EXPECT_EQ(w.Orders()->AllIds(), (std::vector<int64_t>{15, 3, 8}));
}

TEST_F(Lists, ButtonsAndPopupMenusByStatusAndKind) {
  TPocetna& w = start();
  OrdersTab* t = w.Orders();
  const struct {
    int status;
    bool neu, edit, del;
    const char* popup;
  } cases[] = {{0, true, true, true, "PopupMenu1"}, {1, false, false, false, "PopupMenu2"}, {2, false, false, true, "PopupMenu3"}};
  for (const auto& c : cases) {
    w.NalogStatus->setCurrentIndex(c.status);
    EXPECT_EQ(child<QPushButton>("BitBtn10")->isEnabled(), c.neu) << c.status;
    EXPECT_EQ(child<QPushButton>("BitBtn12")->isEnabled(), c.edit) << c.status;
    EXPECT_EQ(child<QPushButton>("BitBtn11")->isEnabled(), c.del) << c.status;
    EXPECT_TRUE(child<QPushButton>("BitBtn14")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("BitBtn13")->isEnabled());
    ASSERT_TRUE(t->CurrentPopup());
    EXPECT_EQ(t->CurrentPopup()->objectName().toStdString(), c.popup);
  }
  std::vector<std::string> second;
  for (QAction* a : t->PopupMenu2->actions()) second.push_back(a->text().toStdString());
  EXPECT_EQ(second, (std::vector<std::string>{"Realizuj naloge", "Vrati u pripremu", "Izvoz podataka u Excel (*.xls)"}));

  // The second kind: no e-banking export, no debit correction.
  w.NalogStatus->setCurrentIndex(0);
  w.NalogVrste->setCurrentIndex(1);
  EXPECT_FALSE(t->MenuItem(43)->isEnabled());
  w.PopupMenu1Popup();
  EXPECT_FALSE(t->MenuItem(24)->isEnabled());
  EXPECT_FALSE(t->MenuItem(14)->isEnabled());  // nothing selected
  w.NalogVrste->setCurrentIndex(0);
  addOrder({});
  commit();
  w.SpeedButton4Click();
  t->SelectAll(false);
  w.PopupMenu1Popup();
  EXPECT_TRUE(t->MenuItem(43)->isEnabled());
  EXPECT_TRUE(t->MenuItem(24)->isEnabled());
  EXPECT_TRUE(t->MenuItem(14)->isEnabled());
}

TEST_F(Lists, PopupMenuItemsInTheirOrder) {
  start();
  auto texts = [](QMenu* m) {
    std::vector<std::string> out;
    for (QAction* a : m->actions())
      out.push_back(a->isSeparator() ? "-" : a->objectName().toStdString() + " " + a->text().toStdString());
    return out;
  };
  QMenu* first = child<QMenu>("PopupMenu1");
  EXPECT_EQ(texts(first),
            (std::vector<std::string>{"MenuItem9 Selektuj sve", "-", "MenuItem14 Štampaj selektovane sivleke",
                                      "MenuItem29 Promeni status naloga u", "MenuItem34 Snimi sel.naloge u šablon",
                                      "MenuItem40 Brisanje duplih naloga", "-", "MenuItem2 Korekcija opisa plaćanja",
                                      "MenuItem11 Korekcija datuma", "MenuItem5 Korekcija šifre plaćanja",
                                      "MenuItem17 Korekcija valute", "MenuItem22 Korekcija iznosa",
                                      "MenuItem23 Korekcija modela i poziva na broj", "-",
                                      "MenuItem7 Uvoz podataka iz Excel-a (.xls, .xlsx)",
                                      "MenuItem16 Izvoz podataka u Excel (*.xls)",
                                      "MenuItem35 Izvoz u datoteku (*.dat) - (koverte)", "MenuItem43 Izvoz u E-Nalog", "-",
                                      "MenuItem13 Upis komintenata u bazu"}));
  EXPECT_EQ(texts(child<QAction>("MenuItem11")->menu()),
            (std::vector<std::string>{"MenuItem12 Korekcija datuma izdavanja", "MenuItem3 Korekcija datuma valute",
                                      "MenuItem1 Korekcija datuma izdavanja i valute",
                                      "MenuItem4 Obriši sve datume (nalozi bez datuma)"}));
  const auto bank = child<QAction>("MenuItem43")->menu()->actions();
  ASSERT_EQ(bank.size(), 10);
  EXPECT_EQ(bank[7]->objectName(), "MenuItem51");
  EXPECT_EQ(bank[7]->text().toStdString(), "POŠTANSKA");
  EXPECT_EQ(bank[7]->data().toInt(), 7);
}

TEST_F(Lists, DamagedDatabaseDuringALoadReachesTheErrorBox) {
  option("AutoFil", "0");
  option("ActivePage", "0");
  const std::string text(600, 'x');
  for (int i = 0; i < 400; ++i) addOrder({.platilac = text, .primalac = text});
  commit();
  db.reset();
  // Garbage over the last pages, where the newest orders lie.
  const std::string path = dataDir() + "baza.db";
  std::string bytes = os::ReadFile(path);
  ASSERT_GT(bytes.size(), 40000u);
  std::fill(bytes.end() - 16384, bytes.end(), '\xA5');
  os::WriteFile(path, bytes);
  TPocetna& w = start();
  // The daily backup's file check finds the damage first and only warns.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Rezervna kopija");
  dialogs.messages.clear();
  w.Stranice->setCurrentIndex(2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
  EXPECT_EQ(dialogs.messages[0].text, "database disk image is malformed");
  EXPECT_FALSE(program->wait->isVisible());
  EXPECT_LT(orders()->model()->rowCount(), 400);
  // The list still answers, and the next load tries again.
  child<QToolButton>("SpeedButton4")->click();
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

// The totals line spans its bar and shows whole at the smallest window size
// when the text fits; a longer one keeps the window's size and its hint.
TEST_F(Lists, TotalsLineShowsWholeAtTheSmallestWindow) {
  addOrder({.iznos = 1234.5});
  addOrder({.valuta = "EUR", .iznos = 1000});
  TPocetna& w = start();
  w.resize(840, 600);
  QApplication::processEvents();
  auto* bar = child<QStatusBar>("StatusNalozi");
  auto* panel = child<QLabel>("StatusNaloziPanel");
  const auto shownWhole = [&] {
    QApplication::processEvents();
    return panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text());
  };
  w.Orders()->SelectAll(false);
  w.UpdateSelectionSummary();
  ASSERT_EQ(summary(), "Izabrano naloga: 2/2    Iznos (izabrano / ukupno): RSD: 1.234,50 / 1.234,50; EUR: 1.000,00 / 1.000,00");
  EXPECT_TRUE(shownWhole()) << panel->width();
  EXPECT_GE(panel->width(), bar->contentsRect().width() - 12);

  // One currency with large sums keeps its cents.
  exec("update nalozi set valuta='RSD', iznos=881802270.55");
  commit();
  w.SpeedButton4Click();
  w.Orders()->SelectAll(false);
  w.UpdateSelectionSummary();
  ASSERT_EQ(summary(), "Izabrano naloga: 2/2    Iznos (izabrano / ukupno): RSD: 1.763.604.541,10 / 1.763.604.541,10");
  EXPECT_TRUE(shownWhole());

  // More than the bar holds: the window keeps its size, the hint the whole text.
  for (const char* c : {"USD", "CHF", "GBP", "JPY"}) addOrder({.valuta = c, .iznos = 123456.78});
  commit();
  w.SpeedButton4Click();
  QApplication::processEvents();
  EXPECT_GT(panel->fontMetrics().horizontalAdvance(panel->text()), bar->width());
  EXPECT_EQ(w.width(), 840);
  EXPECT_EQ(bar->toolTip(), panel->text());
  w.resize(1600, 600);
  EXPECT_TRUE(shownWhole());
}

// The line follows every change of the listed rows and their selection,
// whoever makes it.
TEST_F(Lists, TotalsLineFollowsTheSelectionAndTheRows) {
  addOrder({.iznos = 100});
  addOrder({.iznos = 250});
  addOrder({.iznos = 400});
  TPocetna& w = start();
  QTableView* v = orders();
  QApplication::processEvents();
  selectRows(v, {0});
  w.UpdateSelectionSummary();
  ASSERT_EQ(summary(), "Izabrano naloga: 1/3    Iznos (izabrano / ukupno): RSD: 100,00 / 750,00");
  // The right button's press moves the selection to a row not selected; its
  // release goes to the popup menu.
  QTest::mousePress(v->viewport(), Qt::RightButton, {}, v->visualRect(v->model()->index(2, 1)).center());
  EXPECT_EQ(summary(), "Izabrano naloga: 1/3    Iznos (izabrano / ukupno): RSD: 400,00 / 750,00");
  QTest::mouseRelease(v->viewport(), Qt::RightButton, {}, v->visualRect(v->model()->index(2, 1)).center());
  // Selections made by a command, without a click.
  v->selectAll();
  EXPECT_EQ(summary(), "Izabrano naloga: 3/3    Iznos (izabrano / ukupno): RSD: 750,00 / 750,00");
  v->clearSelection();
  EXPECT_EQ(summary(), "Izabrano naloga: 0/3    Iznos (izabrano / ukupno): RSD: 0,00 / 750,00");
  // Rows appended, changed and removed.
  OrdersModel& m = *w.Orders()->Model();
  selectRows(v, {1});
  m.AppendRow(MakeOrderRow(99, Money::FromUnits(500000), "EUR", 4, "A", "B", 0, std::nullopt));
  EXPECT_EQ(summary(), "Izabrano naloga: 1/4    Iznos (izabrano / ukupno): RSD: 250,00 / 750,00; EUR: 0,00 / 50,00");
  m.MutableRow(1).iznos = Money::FromUnits(3000000);
  m.RowChanged(1);
  EXPECT_EQ(summary(), "Izabrano naloga: 1/4    Iznos (izabrano / ukupno): RSD: 300,00 / 800,00; EUR: 0,00 / 50,00");
  m.RemoveRows({1});
  EXPECT_EQ(summary(), "Izabrano naloga: 0/3    Iznos (izabrano / ukupno): RSD: 0,00 / 500,00; EUR: 0,00 / 50,00");
  EXPECT_TRUE(dialogs.messages.empty());
}

// Every kind shows whole in the closed box, shown in capitals, at the smallest
// window and a wide one; "Br." holds six-digit numbers.
TEST_F(Lists, KindNamesAndRowNumbersShowWhole) {
  TPocetna& w = start();
  QComboBox* kinds = w.NalogVrste;
  ASSERT_EQ(kinds->count(), 3);
  for (QSize size : {QSize(840, 600), QSize(1280, 800)}) {
    w.resize(size);
    QApplication::processEvents();
    for (int i = 0; i < kinds->count(); ++i) {
      kinds->setCurrentIndex(i);
      QStyleOptionComboBox opt;
      opt.initFrom(kinds);
      opt.editable = false;
      opt.currentText = kinds->currentText();
      const QRect field = kinds->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, kinds);
      QFont caps = kinds->font();
      ASSERT_EQ(caps.capitalization(), QFont::AllUppercase);
      caps.setCapitalization(QFont::MixedCase);
      EXPECT_GE(field.width(), QFontMetrics(caps).horizontalAdvance(kinds->currentText().toUpper()))
          << kinds->currentText().toStdString() << " at " << size.width();
    }
  }
  for (const char* list : {"ListaNalogPrenos", "ListaPlatioca"}) {
    QTableView* v = child<QTableView>(list);
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    EXPECT_GE(v->columnWidth(0), v->fontMetrics().horizontalAdvance("100000.") + 2 * margin) << list;
  }
}

// A reload or a new search shows the list from its first row.
TEST_F(Lists, ReloadShowsTheFirstRows) {
  for (int i = 0; i < 300; ++i) addOrder({.platilac = i % 2 ? "Ana" : "Bojan"});
  for (int i = 0; i < 300; ++i) exec("insert into komitenti (naziv) values ('K" + std::to_string(i) + "')");
  TPocetna& w = start();
  // Scrolled to the bottom, then reloaded: the first row shows again.
  const auto reloadsAtTheTop = [&](QTableView* v, const std::function<void()>& reload) {
    QApplication::processEvents();
    v->scrollToBottom();
    if (v->verticalScrollBar()->value() == 0) return false;
    reload();
    QApplication::processEvents();
    return v->verticalScrollBar()->value() == 0 && v->rowAt(0) == 0;
  };
  QTableView* v = orders();
  EXPECT_TRUE(reloadsAtTheTop(v, [&] { child<QToolButton>("SpeedButton4")->click(); }));
  EXPECT_TRUE(reloadsAtTheTop(v, [&] { QTest::keyClicks(child<QLineEdit>("FindNalog"), "Ana"); }));
  EXPECT_EQ(v->model()->rowCount(), 150);
  w.Stranice->setCurrentIndex(0);
  EXPECT_TRUE(reloadsAtTheTop(child<QTableView>("ListaPlatioca"), [&] { child<QToolButton>("SpeedButton2")->click(); }));
}

// The soft delete and a status change take scattered rows out in one pass;
// the rows left keep their order, the focus goes to the nearest row above,
// the first row left of those at the top stays at the top, and the totals
// line counts what is left.
TEST_F(Lists, CommandsTakeRowsOutInOnePassAndKeepThePlace) {
  for (int i = 1; i <= 300; ++i) addOrder({.iznos = static_cast<double>(i)});
  TPocetna& w = start();
  w.resize(840, 600);
  QTableView* v = orders();
  QApplication::processEvents();
  const auto everyOther = [&](int count) {
    v->clearSelection();
    QItemSelection sel;
    for (int r = 0; r < count; r += 2) sel.select(v->model()->index(r, 0), v->model()->index(r, kColVal));
    v->selectionModel()->select(sel, QItemSelectionModel::Select);
  };
  const auto listedIds = [&] {
    std::vector<int64_t> ids;
    for (const TNalozi& r : w.Orders()->Model()->Rows()) ids.push_back(r.id);
    return ids;
  };
  const auto idsFrom = [](int64_t first, int64_t step) {
    std::vector<int64_t> ids;
    for (int64_t id = first; id <= 300; id += step) ids.push_back(id);
    return ids;
  };

  everyOther(300);
  v->selectionModel()->setCurrentIndex(v->model()->index(150, 2), QItemSelectionModel::NoUpdate);
  v->scrollTo(v->model()->index(100, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  ASSERT_EQ(v->rowAt(0), 100);
  {
    RemovalSignals signals_(v->model());
    dialogs.answers = {ui::Result::Yes};
    w.BitBtn11Click();
    EXPECT_TRUE(signals_.OnePass()) << signals_.rowsRemoved << " removals, " << signals_.layoutChanged
                                    << " layout changes";
  }
  EXPECT_EQ(listedIds(), idsFrom(2, 2));
  EXPECT_FALSE(v->selectionModel()->hasSelection());
  EXPECT_EQ(v->currentIndex().row(), 74);  // old row 149, the nearest one above 150
  EXPECT_EQ(v->currentIndex().column(), 2);
  QApplication::processEvents();
  EXPECT_EQ(v->rowAt(0), 50);  // old row 101, the first row left from the old top
  EXPECT_EQ(cell(v, 50, 0), "102.");
  EXPECT_EQ(summary(), "Izabrano naloga: 0/150    Iznos (izabrano / ukupno): RSD: 0,00 / 22.650,00");

  // "U banci" on every other row left.
  everyOther(150);
  {
    RemovalSignals signals_(v->model());
    w.MenuItem30Click();
    EXPECT_TRUE(signals_.OnePass()) << signals_.rowsRemoved << " removals, " << signals_.layoutChanged
                                    << " layout changes";
  }
  EXPECT_EQ(listedIds(), idsFrom(4, 4));
  EXPECT_FALSE(v->selectionModel()->hasSelection());
  EXPECT_EQ(v->currentIndex().row(), 36);
  QApplication::processEvents();
  EXPECT_EQ(v->rowAt(0), 25);
  EXPECT_EQ(summary(), "Izabrano naloga: 0/75    Iznos (izabrano / ukupno): RSD: 0,00 / 11.400,00");
  // A focused row on the screen: the one that takes the focus stays in sight.
  v->selectionModel()->setCurrentIndex(v->model()->index(25, 0), QItemSelectionModel::NoUpdate);
  ASSERT_EQ(v->rowAt(0), 25);
  w.Orders()->Model()->RemoveRows({25});
  QApplication::processEvents();
  EXPECT_EQ(v->currentIndex().row(), 24);
  EXPECT_EQ(v->rowAt(0), 24);
  EXPECT_EQ(dialogs.messages.size(), 1u);  // the delete's question only
  db::Query q(tr());
  q.SQL.Add("select sum(obrisan) as d, sum(id_statusa = 2) as b from nalozi");
  q.Open();
  EXPECT_EQ(q.FieldByName("d").AsInteger(), 150);
  EXPECT_EQ(q.FieldByName("b").AsInteger(), 75);
  q.Close();
  commit();
}

// Every row selected with a click and a Shift-click (one range of the whole
// table) and deleted with the Delete key: the list is empty and so is the totals line.
TEST_F(Lists, EveryRowSelectedWithTheMouseLeavesTogether) {
  for (int i = 0; i < 200; ++i) addOrder({});
  TPocetna& w = start();
  w.resize(840, 600);
  QTableView* v = orders();
  QApplication::processEvents();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 1)).center());
  v->scrollToBottom();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    v->visualRect(v->model()->index(199, 1)).center());
  ASSERT_EQ(w.Orders()->SelectedCount(), 200);
  dialogs.answers = {ui::Result::Yes};
  QTest::keyClick(v, Qt::Key_Delete);
  EXPECT_EQ(v->model()->rowCount(), 0);
  EXPECT_EQ(w.Orders()->SelectedCount(), 0);
  EXPECT_EQ(summary(), "Izabrano naloga: 0/0    Iznos (izabrano / ukupno): 0,00");
  // The list takes new rows as before.
  addOrder({});
  commit();
  w.SpeedButton4Click();
  EXPECT_EQ(v->model()->rowCount(), 1);
}

// Each cell of the column as the style draws it: elided when the column is
// short of it.
bool ColumnShowsWhole(const QTableView* v, int column) {
  const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
  const int room = v->columnWidth(column) - 2 * margin;
  for (int r = 0; r < v->model()->rowCount(); ++r) {
    const QString text = v->model()->index(r, column).data().toString();
    if (v->fontMetrics().elidedText(text, Qt::ElideRight, room) != text) {
      ADD_FAILURE() << text.toStdString() << " cut at " << v->columnWidth(column);
      return false;
    }
  }
  return true;
}

// IZNOS shows every listed amount whole, the largest an order may have
// included, after every load and change; the user may narrow it by hand.
TEST_F(Lists, AmountsShowWholeInTheirColumn) {
  addOrder({.iznos = 100});
  TPocetna& w = start();
  w.resize(840, 600);
  QApplication::processEvents();
  QTableView* v = orders();
  const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
  const auto allWhole = [&] {
    if (!ColumnShowsWhole(v, kColIznos)) return false;
    // What Qt itself takes for the visible cells (public on the base view).
    return v->columnWidth(kColIznos) >= static_cast<QAbstractItemView*>(v)->sizeHintForColumn(kColIznos);
  };
  EXPECT_EQ(v->columnWidth(kColIznos), 80);  // small amounts: the column's own width
  EXPECT_TRUE(allWhole());

  addOrder({.iznos = 1000000});
  addOrder({.iznos = 25000000});
  addOrder({.iznos = 999999999999.99});
  commit();
  w.SpeedButton4Click();
  QApplication::processEvents();
  EXPECT_EQ(column(v, kColIznos),
            (std::vector<std::string>{"100,00", "1.000.000,00", "25.000.000,00", "999.999.999.999,99"}));
  EXPECT_TRUE(allWhole());
  const int fitted = v->columnWidth(kColIznos);
  EXPECT_GE(fitted, v->fontMetrics().horizontalAdvance("999.999.999.999,99") + 2 * margin);

  // Narrowed by hand, it stays so until the rows change.
  v->horizontalHeader()->resizeSection(kColIznos, 60);
  QApplication::processEvents();
  EXPECT_EQ(v->columnWidth(kColIznos), 60);
  OrdersModel& m = *w.Orders()->Model();
  m.MutableRow(0).iznos = Money::FromUnits(50000);
  m.RowChanged(0);
  EXPECT_EQ(v->columnWidth(kColIznos), fitted);
  v->horizontalHeader()->resizeSection(kColIznos, 60);
  m.AppendRow(MakeOrderRow(99, Money::FromUnits(10000), "RSD", 0, "A", "B", 0, std::nullopt));
  EXPECT_EQ(v->columnWidth(kColIznos), fitted);
  v->horizontalHeader()->resizeSection(kColIznos, 60);
  w.SpeedButton4Click();
  EXPECT_EQ(v->columnWidth(kColIznos), fitted);
  EXPECT_TRUE(allWhole());
  // Widened by hand, it keeps its width.
  v->horizontalHeader()->resizeSection(kColIznos, 300);
  w.SpeedButton4Click();
  EXPECT_EQ(v->columnWidth(kColIznos), 300);
}

// The sum of the columns' widths, where the last one ends.
int ColumnsEnd(const QTableView* v) {
  int end = 0;
  for (int c = 0; c < v->model()->columnCount(); ++c) end += v->columnWidth(c);
  return end;
}

// IZNOS fitted to a wide amount takes its width from PLATILAC and PRIMALAC,
// so the list that fitted the view with IZNOS at 80 px still fits it.
TEST_F(Lists, WideAmountsLeaveTheColumnsInTheView) {
  addOrder({.iznos = 100});
  TPocetna& w = start();
  w.resize(840, 600);
  QApplication::processEvents();
  QTableView* v = orders();
  const int atOwnWidths = ColumnsEnd(v);
  ASSERT_EQ(v->columnWidth(kColIznos), 80);
  ASSERT_LE(atOwnWidths, v->viewport()->width());
  const auto widths = [&] {
    return std::vector<int>{v->columnWidth(kColPlatilac), v->columnWidth(kColPrimalac), v->columnWidth(kColIznos)};
  };
  const auto fitsTheView = [&] {
    QApplication::processEvents();
    return ColumnsEnd(v) == atOwnWidths && v->horizontalScrollBar()->maximum() == 0 &&
           ColumnShowsWhole(v, kColIznos) && ColumnShowsWhole(v, kColVal);
  };

  const int64_t big = addOrder({.iznos = 25000000});
  commit();
  w.SpeedButton4Click();
  const int wide = v->columnWidth(kColIznos);
  ASSERT_GT(wide, 80);
  EXPECT_TRUE(fitsTheView());
  const int lent = wide - 80;
  EXPECT_EQ(widths(), (std::vector<int>{225 - (lent + 1) / 2, 225 - lent / 2, wide}));

  // The widest amount there is: still in the view, and the party columns
  // keep far more than their floor.
  const int64_t widest = addOrder({.iznos = 999999999999.99});
  commit();
  w.SpeedButton4Click();
  EXPECT_TRUE(fitsTheView());
  EXPECT_GT(v->columnWidth(kColIznos), wide);
  EXPECT_GE(v->columnWidth(kColPlatilac), 180);
  EXPECT_GE(v->columnWidth(kColPrimalac), 180);

  // Small amounts again: every column has its own width back.
  exec("delete from nalozi where id in (" + std::to_string(big) + "," + std::to_string(widest) + ")");
  commit();
  w.SpeedButton4Click();
  EXPECT_EQ(widths(), (std::vector<int>{225, 225, 80}));

  // PLATILAC sized by hand keeps its size; PRIMALAC gives up the whole.
  v->horizontalHeader()->resizeSection(kColPlatilac, 150);
  addOrder({.iznos = 25000000});
  commit();
  w.SpeedButton4Click();
  EXPECT_EQ(widths(), (std::vector<int>{150, 225 - lent, wide}));
  EXPECT_TRUE(ColumnShowsWhole(v, kColVal));
}

// Home and End go to the first and the last row of every register list, the
// selection following as the keys say; no key moves the list sideways.
TEST_F(Lists, HomeAndEndGoToTheFirstAndTheLastRow) {
  constexpr int kRows = 60;
  exec("delete from sifre_placanja");
  for (int i = 0; i < kRows; ++i) {
    addOrder({.iznos = i == 7 ? 25000000.0 : 100.0});
    exec("insert into komitenti (naziv, adresa, mesto, br_rn) values ('K" + std::to_string(i) +
         "', 'Ulica 1', 'Beograd', '160-1-11')");
    exec("insert into sifre_placanja (sifra, opis) values (" + std::to_string(100 + i) + ", 'Promet robe')");
  }
  TPocetna& w = start();
  w.resize(840, 600);
  QApplication::processEvents();
  const auto rows = [](int first, int last) {
    std::vector<int> r;
    for (int i = first; i <= last; ++i) r.push_back(i);
    return r;
  };
  constexpr int kLast = kRows - 1;
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return std::pair{k, m}; };
  // From row 4 clicked: the keys, the current row, the rows selected where
  // several are selectable and where one is.
  const struct {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    int current;
    std::vector<int> selected, selectedSingle;
  } cases[] = {
      {"End", {key(Qt::Key_End)}, kLast, {kLast}, {kLast}},
      {"End, Home", {key(Qt::Key_End), key(Qt::Key_Home)}, 0, {0}, {0}},
      {"Home", {key(Qt::Key_Home)}, 0, {0}, {0}},
      {"Shift+End", {key(Qt::Key_End, Qt::ShiftModifier)}, kLast, rows(3, kLast), {kLast}},
      {"Shift+Home", {key(Qt::Key_Home, Qt::ShiftModifier)}, 0, rows(0, 3), {0}},
      {"End, Shift+Home", {key(Qt::Key_End), key(Qt::Key_Home, Qt::ShiftModifier)}, 0, rows(0, kLast), {0}},
      {"Ctrl+End", {key(Qt::Key_End, Qt::ControlModifier)}, kLast, {3}, {kLast}},
      {"Ctrl+Home", {key(Qt::Key_Home, Qt::ControlModifier)}, 0, {3}, {0}},
      {"Ctrl+End, Shift+Home", {key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Home, Qt::ShiftModifier)}, 0,
       rows(0, kLast), {0}},
      {"Right", {key(Qt::Key_Right)}, 3, {3}, {3}},
      {"Left", {key(Qt::Key_Left)}, 3, {3}, {3}},
      {"End, Right, Up", {key(Qt::Key_End), key(Qt::Key_Right), key(Qt::Key_Up)}, kLast - 1, {kLast - 1},
       {kLast - 1}},
  };
  for (const auto& [tab, name] : {std::pair{0, "ListaPlatioca"}, {1, "ListaSifPl"}, {2, "ListaNalogPrenos"}}) {
    w.Stranice->setCurrentIndex(tab);
    auto* v = child<TRegisterListView>(name);
    QApplication::processEvents();
    ASSERT_EQ(v->model()->rowCount(), kRows) << name;
    const bool single = v->selectionMode() == QAbstractItemView::SingleSelection;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.name);
      v->scrollToTop();
      // A click on row 4, in the second column.
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(3, 1)).center());
      ASSERT_EQ(v->SelectedRows(), std::vector<int>{3});
      for (const auto& [key, modifiers] : c.keys) QTest::keyClick(v, key, modifiers);
      QApplication::processEvents();
      EXPECT_EQ(v->currentIndex().row(), c.current);
      const std::vector<int>& selected = single ? c.selectedSingle : c.selected;
      EXPECT_EQ(v->SelectedRows(), selected);
      // The current row on the screen, "Br." whole at the left edge.
      EXPECT_TRUE(v->viewport()->rect().contains(v->visualRect(v->currentIndex()).center()));
      EXPECT_EQ(v->horizontalScrollBar()->value(), 0);
      EXPECT_EQ(v->columnViewportPosition(0), 0);
      if (tab == 2) {
        EXPECT_TRUE(summary().starts_with("Izabrano naloga: " + std::to_string(selected.size()) + "/")) << summary();
      }
    }
  }
}

// Wider than the view, a list moves sideways by the scroll bar and by Left
// and Right, by a step each; a click on a cell cut at the edge or a move to
// it keeps the list where it is.
TEST_F(Lists, OnlyLeftAndRightMoveAWideListSideways) {
  for (int i = 0; i < 30; ++i) addOrder({});
  start().resize(840, 600);
  auto* v = child<TRegisterListView>("ListaNalogPrenos");
  v->horizontalHeader()->resizeSection(kColPlatilac, 600);
  QApplication::processEvents();
  QScrollBar* sideways = v->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 0);
  const QRect cut = v->visualRect(v->model()->index(2, kColPrimalac));
  ASSERT_GT(cut.right(), v->viewport()->width());
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(v->viewport()->width() - 5, cut.center().y()));
  EXPECT_EQ(v->currentIndex(), v->model()->index(2, kColPrimalac));
  EXPECT_EQ(sideways->value(), 0);
  for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Up})
    QTest::keyClick(v, key);
  EXPECT_EQ(sideways->value(), 0);
  EXPECT_EQ(v->currentIndex().column(), kColPrimalac);
  QTest::keyClick(v, Qt::Key_Right);
  EXPECT_EQ(sideways->value(), sideways->singleStep());
  EXPECT_GT(sideways->singleStep(), 0);
  QTest::keyClick(v, Qt::Key_Down);
  EXPECT_EQ(sideways->value(), sideways->singleStep());
  QTest::keyClick(v, Qt::Key_Left);
  QTest::keyClick(v, Qt::Key_Left);
  EXPECT_EQ(sideways->value(), 0);
}

TEST_F(Lists, KindsThatFailToLoadLeaveTheFilterWorking) {
  addOrder({});
  TPocetna& w = start();
  exec("alter table nalozi_vrste rename column naziv to ime");
  commit();
  EXPECT_THROW(w.LoadOrderKinds(), db::SqlError);
  EXPECT_FALSE(w.NalogVrste->signalsBlocked());
  exec("alter table statusi rename column naziv to ime");
  commit();
  EXPECT_THROW(w.LoadOrderStatuses(), db::SqlError);
  EXPECT_FALSE(w.NalogStatus->signalsBlocked());
  EXPECT_FALSE(w.OpcijeOnPrintStatus->signalsBlocked());
}

}  // namespace
