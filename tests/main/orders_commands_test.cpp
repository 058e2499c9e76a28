// The new, edit and soft-delete commands of the orders tab over a real database.
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <variant>

#include "AddNalogPrenos1.h"
#include "ChooserScript.h"
#include "DateTypingCases.h"
#include "ListsFixture.h"
#include "WidgetDriving.h"

namespace {

// Converts UTF-8 literals to QString so strings with š, ć, č reach widgets, key typing and message
// comparisons unchanged.
QString U(const char* s) { return QString::fromUtf8(s); }

// Each test works on the database ListsFixture prepares. Before pressing a command it assigns
// `editor`, which then answers the order editor that command opens. The default answer is
// Rejected, as if Close were clicked.
class OrdersCommands : public ListsFixture {
 protected:
  // Answers the order editor (and nothing else) through the modal seam.
  std::function<int(TAddNalogPrenos&)> editor = [](TAddNalogPrenos&) { return int(QDialog::Rejected); };
  // The base SetUp runs first so the window's environment exists before the modal runner is
  // replaced. The runner sends only TAddNalogPrenos dialogs to `editor`; any other dialog is
  // answered Rejected without being shown.
  void SetUp() override {
    ListsFixture::SetUp();
    ui::SetModalRunner([this](QDialog& d) {
      auto* e = qobject_cast<TAddNalogPrenos*>(&d);
      return e ? editor(*e) : int(QDialog::Rejected);
    });
  }
  void TearDown() override {
    // The runner is cleared before the base teardown, so no dialog opened later can reach a lambda
    // that captures this fixture.
    ui::SetModalRunner({});
    ListsFixture::TearDown();
  }
  // What is committed, read through a connection of its own.
  std::string col(int64_t id, const char* column) {
    // The reader is a separate connection, so a value written but not committed by the window's
    // connection cannot show up here.
    testing_support::OpenDb reader(dataDir() + "baza.db");
    db::Query q(reader.tr);
    // typeof is read along with the value so that SQL NULL comes back as "null" and an empty
    // string as "". The column is pasted into the SQL text, so callers may pass an expression such
    // as "date(datum)".
    q.SQL.SetText(std::string("select typeof(") + column + ") as t, " + column + " as v from nalozi where id=:id");
    q.ParamByName("id").SetLargeInt(id);
    q.Open();
    const std::string t = q.FieldByName("t").AsString();
    const std::string v = t == "null" ? "null" : q.FieldByName("v").AsString();
    q.Close();
    return v;
  }
  // Clicks the editor's own OK handler and returns the dialog's result. If validation refuses the
  // order, the returned result is not Accepted.
  static int Ok(TAddNalogPrenos& e) {
    e.BitBtn1Click();
    return e.result();
  }
  // Fills only the fields the tests treat as required. The recipient account is set only while the
  // credit side is shown; the kind at position 1 hides it.
  static void FillMinimal(TAddNalogPrenos& e) {
    e.sv1->setText("svrha");
    e.rn_1->setText("160-1-11");
    if (e.CreditSideVisible()) e.rn_2->setText("205-1-23");
  }
};

TEST_F(OrdersCommands, NewOrderStartsFromTheOptionsOfItsKind) {
  // The options are written before start() so the window reads them when it opens.
  ini::IniFile(dataDir() + "Opcije.ini").WriteString("Opcije", "valuta", "EUR");
  ini::IniFile(dataDir() + "Opcije.ini").WriteString("Opcije", "sifPlPrenos", "22x");
  TPocetna& w = start();
  const struct {
    int position;
    int code;
    bool creditSide;
  } kinds[] = {{0, 0, true}, {1, 189, false}, {2, 0, true}};
  for (const auto& k : kinds) {
    w.Orders()->NalogVrste->setCurrentIndex(k.position);
    bool seen = false;
    editor = [&](TAddNalogPrenos& e) {
      seen = true;
      EXPECT_EQ(e.valuta->text(), "EUR");
      EXPECT_EQ(e.sifra->Value(), k.code) << k.position;
      EXPECT_FALSE(e.sifra->IsEmpty());
      EXPECT_EQ(e.CreditSideVisible(), k.creditSide);
      EXPECT_EQ(e.iznos->Value(), Money{});
      EXPECT_TRUE(e.datum->IsNull() && e.d_valuta->IsNull());
      EXPECT_FALSE(e.hitno->isChecked());
      EXPECT_TRUE(e.pl1->text().isEmpty() && e.rn_1->text().isEmpty() && e.mod_1->text().isEmpty());
      return int(QDialog::Rejected);
    };
    // Rows are counted before the command, so rejecting the editor must leave the count unchanged.
    const int rows = orders()->model()->rowCount();
    w.BitBtn10Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(orders()->model()->rowCount(), rows);  // closed: nothing changes
    EXPECT_FALSE(AddNalogPrenos);                    // freed
  }
}

TEST_F(OrdersCommands, NewOrderIsStoredAndAppendedWithTheNextNumber) {
  for (int i = 0; i < 10; ++i) addOrder({});
  TPocetna& w = start();
  ASSERT_EQ(orders()->model()->rowCount(), 10);
  // Deleting row 2 out of ten leaves a gap. The new order then gets id 11 even though only ten
  // rows are listed.
  selectRows(orders(), {2});
  dialogs.answers = {ui::Result::Yes};
  w.BitBtn11Click();
  ASSERT_EQ(orders()->model()->rowCount(), 9);

  editor = [](TAddNalogPrenos& e) {
    e.pl1->setText("Novi");
    e.pl3->setText("Beograd");
    FillMinimal(e);
    e.mod_1->SetEmpty();  // an emptied model stores 0
    e.iznos->SetValue(Money::FromUnits(15000000));
    // Dated 2026-03-05; the list shows this as "05.03.2026.".
    e.datum->SetValue(dt::EncodeDate(2026, 3, 5));
    return Ok(e);
  };
  w.BitBtn10Click();
  ASSERT_EQ(orders()->model()->rowCount(), 10);
  const int last = 9;
  EXPECT_EQ(cell(orders(), last, 0), "10.");  // the same number as the last remaining row
  EXPECT_EQ(cell(orders(), last - 1, 0), "10.");
  // Column 1 joins the first three payer lines as "first - second, third". The second line is
  // empty here, which gives "Novi - , Beograd".
  EXPECT_EQ(cell(orders(), last, 1), "Novi - , Beograd");
  // The editor never types 221, so it is the code the new order starts with.
  EXPECT_EQ(cell(orders(), last, 3), "221");
  // The amount 15000000 units is shown as "1.500,00", which is 10000 units to one currency unit.
  EXPECT_EQ(cell(orders(), last, 4), "1.500,00");
  EXPECT_EQ(cell(orders(), last, 5), "05.03.2026.");
  EXPECT_EQ(cell(orders(), last, 6), "RSD");
  EXPECT_FALSE(orders()->selectionModel()->isRowSelected(last, {}));
  const int64_t id = w.Orders()->Model()->Row(last).id;
  EXPECT_EQ(id, 11);
  EXPECT_EQ(col(id, "mod_1"), "0");
  // The payer is stored as one CRLF-terminated line per field; the empty second line comes from
  // the untouched pl2.
  EXPECT_EQ(col(id, "platilac"), "Novi\r\n\r\nBeograd\r\n");
  EXPECT_EQ(col(id, "id_vrste"), "1");
}

// The dates as people enter them, typed key by key and pasted, are the dates
// OK stores, with nothing left to the picker's leaving.
TEST_F(OrdersCommands, DatesTypedAndPastedAreTheDatesStored) {
  TPocetna& w = start();
  const struct {
    const char* typed;   // into "Datum", key by key
    const char* pasted;  // into "Valuta", by Ctrl+V
    const char* datum;
    const char* dValute;
  } cases[] = {
      {"1. 4. 2026.", " 15/04/2026 ", "2026-04-01", "2026-04-15"},
      {"15.4.26", "2026-04-30", "2026-04-15", "2026-04-30"},
      {"311225", "1. 2. 2026.", "2025-12-31", "2026-02-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    editor = [&c](TAddNalogPrenos& e) {
      e.pl1->setText("Novi");
      FillMinimal(e);
      e.iznos->SetValue(Money::FromUnits(15000000));
      // keyClicks sends one key event per character, which exercises the picker's own parsing of
      // typed dates.
      QTest::keyClicks(e.datum, QString::fromUtf8(c.typed));
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
      // The clipboard text goes in through Ctrl+V, the path a user's paste takes, rather than
      // through setText.
      QTest::keyClick(e.d_valuta, Qt::Key_V, Qt::ControlModifier);
      return Ok(e);
    };
    w.BitBtn10Click();
    // The streamed message is evaluated only when the check fails, that is when the list is
    // non-empty, so index 0 exists at that point.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    // A new order is appended last, so the last row holds the order just saved.
    const int64_t id = w.Orders()->Model()->Row(orders()->model()->rowCount() - 1).id;
    EXPECT_EQ(col(id, "date(datum)"), c.datum);
    EXPECT_EQ(col(id, "date(d_valute)"), c.dValute);
  }
}

// An order dated 01.06.2026 in both dates, one of them emptied in the editor
// and OK clicked: a wholly emptied field is no date, stored as NULL; one
// with only some parts emptied is refused with the field named and stored
// only once typed whole, or as the field showed it after Tab; never the old
// date kept unseen.
TEST_F(OrdersCommands, EmptiedDatesAreStoredAsTheFieldShowsThem) {
  const struct {
    const char* name;
    bool valuta;       // "Valuta", else "Datum"
    const char* keys;  // after a click on the day
    const char* message;  // the refusal of the first OK, after the field's name
    const char* retyped;  // typed after it, before the second OK
    const char* stored;
  } cases[] = {
      {"Datum, Ctrl+A and Delete", false, "{ALL}{DEL}", nullptr, nullptr, "null"},
      {"Valuta, Ctrl+A and Backspace", true, "{ALL}{BS}", nullptr, nullptr, "null"},
      {"Datum, every part deleted", false, "{DEL}{RIGHT}{DEL}{RIGHT}{DEL}", nullptr, nullptr, "null"},
      {"Datum, the day deleted", false, "{DEL}", "datum nije potpun, upišite dan.", "5", "2026-06-05"},
      {"Valuta, the year deleted", true, "{RIGHT}{RIGHT}{DEL}", "datum nije potpun, upišite godinu.", "27",
       "2027-06-01"},
      {"Valuta, day and month deleted", true, "{DEL}{RIGHT}{DEL}", "datum nije potpun, upišite dan i mesec.", "3.7",
       "2026-07-03"},
      {"Datum, the day deleted and Tab", false, "{DEL}{TAB}", nullptr, nullptr, "2026-06-01"},
  };
  // One order per case. d_valute is copied from datum so that both dates start as 01.06.2026.
  std::vector<int64_t> ids;
  for (size_t i = 0; i < std::size(cases); ++i) {
    ids.push_back(addOrder({.datum = dt::EncodeDate(2026, 6, 1)}));
    exec("update nalozi set d_valute=datum where id=" + std::to_string(ids.back()));
  }
  TPocetna& w = start();
  ASSERT_EQ(orders()->model()->rowCount(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    int row = 0;
    while (w.Orders()->Model()->Row(row).id != ids[i]) ++row;
    selectRows(orders(), {row});
    // Both the selection and the current index are set before the edit command is started.
    orders()->setCurrentIndex(orders()->model()->index(row, 0));
    dialogs.messages.clear();
    editor = [&c, this](TAddNalogPrenos& e) {
      FillMinimal(e);
      // The editor is shown and activated so the mouse click and the keys reach the picker and
      // focus behaves as it would for a user.
      driving::ShowActive(&e);
      TDateTimePicker* p = c.valuta ? e.d_valuta : e.datum;
      EXPECT_EQ(p->text(), "01.06.2026");
      // Clicks the day part of the picker.
      QTest::mouseClick(p, Qt::LeftButton, {}, date_typing::PointAt(p, 1));
      // The {TAB} token is removed from the script and pressed separately, because all three Tabs
      // are needed to leave the picker.
      date_typing::Keys(U(c.keys).replace("{TAB}", ""));
      if (U(c.keys).contains("{TAB}")) {
        QTest::keyClick(p, Qt::Key_Tab);  // on from the day, to the month
        QTest::keyClick(p, Qt::Key_Tab);
        QTest::keyClick(p, Qt::Key_Tab);
        EXPECT_FALSE(p->hasFocus());
        EXPECT_EQ(p->text(), "01.06.2026");  // shown before it is stored
      }
      // OK is clicked with the mouse so the picker loses focus the way it does for a user; Settle
      // lets the resulting events run.
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      date_typing::Settle();
      // A refusal keeps the editor open with focus back in the named picker and one "Provera
      // datuma" message. For example, "Valuta, the year deleted" removes the year with
      // {RIGHT}{RIGHT}{DEL}, the message asks for the year, "27" is typed, and 2027-06-01 is
      // stored.
      if (c.message) {
        EXPECT_TRUE(e.isVisible());
        EXPECT_NE(e.result(), int(QDialog::Accepted));
        EXPECT_TRUE(p->hasFocus());
        EXPECT_EQ(dialogs.messages.size(), 1u);
        if (!dialogs.messages.empty()) {
          EXPECT_EQ(dialogs.messages[0].caption, "Provera datuma");
          EXPECT_EQ(dialogs.messages[0].text, (U(c.valuta ? "Valuta: " : "Datum: ") + U(c.message)).toStdString());
        }
        date_typing::Keys(U(c.retyped));
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        date_typing::Settle();
      }
      EXPECT_FALSE(e.isVisible());
      return e.result();
    };
    w.BitBtn12Click();
    // The outer count confirms that the second OK added no further message.
    EXPECT_EQ(dialogs.messages.size(), c.message ? 1u : 0u);
    EXPECT_EQ(col(ids[i], c.valuta ? "date(d_valute)" : "date(datum)"), c.stored);
    // The date that was not touched must still hold its original value.
    EXPECT_EQ(col(ids[i], c.valuta ? "date(datum)" : "date(d_valute)"), "2026-06-01");
  }
}

TEST_F(OrdersCommands, EditRewritesTheOrderAndItsRow) {
  Order cash;
  cash.kind = 2;
  cash.platilac = "a\r\nb\r\nc\r\nd\r\n";  // a fourth line is lost on saving
  const int64_t id = addOrder(cash);
  // rn_pr is set and mod_2/poz_2 are nulled straight in the database. The editor still shows the
  // recipient account although the credit side is hidden, and saving writes 0 and "" in place of
  // the NULLs.
  exec("update nalozi set rn_pr='840-123-45', mod_2=NULL, poz_2=NULL where id=" + std::to_string(id));
  // The option names kind 1, yet the edited order keeps kind 2. Editing does not take the kind
  // from the options.
  option("id_vrste", "1");
  TPocetna& w = start();
  ASSERT_EQ(orders()->model()->rowCount(), 1);
  selectRows(orders(), {0});
  orders()->setCurrentIndex(orders()->model()->index(0, 0));

  editor = [](TAddNalogPrenos& e) {
    EXPECT_FALSE(e.CreditSideVisible());
    EXPECT_EQ(e.pl3->text(), "c");
    EXPECT_EQ(e.sifra->Value(), 221);
    EXPECT_EQ(e.rn_2->text(), "840-123-45");
    e.sifra->SetValue(0);  // typed 0: NULL for a changed order
    e.pl1->setText("Izmenjen");
    FillMinimal(e);
    e.iznos->SetValue(Money::FromUnits(12345000));
    return Ok(e);
  };
  w.BitBtn12Click();
  EXPECT_EQ(col(id, "sif_pl"), "null");
  // Only three payer lines are stored, so the fourth line "d" is dropped.
  EXPECT_EQ(col(id, "platilac"), "Izmenjen\r\nb\r\nc\r\n");
  EXPECT_EQ(col(id, "rn_pr"), "840-123-45");
  EXPECT_EQ(col(id, "mod_2"), "0");
  EXPECT_EQ(col(id, "poz_2"), "");
  EXPECT_EQ(col(id, "id_vrste"), "2");
  EXPECT_EQ(cell(orders(), 0, 0), "1.");
  EXPECT_EQ(cell(orders(), 0, 1), "Izmenjen - b, c");
  // A NULL payment code shows as an empty cell.
  EXPECT_EQ(cell(orders(), 0, 3), "");
  // 12345000 units, at 10000 units to one, shows as "1.234,50".
  EXPECT_EQ(cell(orders(), 0, 4), "1.234,50");
  EXPECT_TRUE(orders()->selectionModel()->isRowSelected(0, {}));
  EXPECT_EQ(w.Orders()->Model()->Row(0).iznos, Money::FromUnits(12345000));

  // Closed with Close: nothing is written.
  editor = [](TAddNalogPrenos& e) {
    e.pl1->setText("ne");
    return int(QDialog::Rejected);
  };
  w.BitBtn12Click();
  EXPECT_EQ(col(id, "platilac"), "Izmenjen\r\nb\r\nc\r\n");
}

TEST_F(OrdersCommands, SoftDeleteAsksThenMarksAndRemovesTheSelectedRows) {
  for (int i = 0; i < 5; ++i) addOrder({});
  TPocetna& w = start();
  selectRows(orders(), {0, 2, 4});
  // The first answer is No: the question is asked, and no row is removed or marked.
  dialogs.answers = {ui::Result::No};
  w.BitBtn11Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
  EXPECT_EQ(dialogs.messages[0].caption, "Provera");
  EXPECT_EQ(dialogs.messages[0].text, "Sigurno želite obrisati selektovane stavke?");
  EXPECT_EQ(dialogs.messages[0].buttons, ui::Yes | ui::No);
  EXPECT_EQ(orders()->model()->rowCount(), 5);
  EXPECT_EQ(col(1, "obrisan"), "0");

  dialogs.answers = {ui::Result::Yes};
  w.BitBtn11Click();
  // Rows 0, 2 and 4 are removed, leaving the rows numbered "2." and "4.", and the selection is
  // cleared.
  EXPECT_EQ(column(orders(), 0), (std::vector<std::string>{"2.", "4."}));
  EXPECT_FALSE(orders()->selectionModel()->hasSelection());
  // Rows 0, 2 and 4 held ids 1, 3 and 5, so the odd ids are marked deleted and the even ids are
  // not.
  for (int64_t id = 1; id <= 5; ++id) EXPECT_EQ(col(id, "obrisan"), id % 2 ? "1" : "0") << id;

  orders()->clearSelection();
  // The count stays at 2, one message from each earlier click, so no question is asked when
  // nothing is selected.
  w.BitBtn11Click();  // nothing selected: no question
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

// The totals line after the commands that change the listed rows.
TEST_F(OrdersCommands, TotalsLineAfterNewEditAndDelete) {
  addOrder({.iznos = 100});
  addOrder({.iznos = 250});
  TPocetna& w = start();
  selectRows(orders(), {0});
  w.UpdateSelectionSummary();
  // With row 0 selected: 1 of 2 orders, 100 selected, 100 + 250 = 350 in total.
  ASSERT_EQ(summary(), "Izabrano naloga: 1/2    Iznos (izabrano / ukupno): RSD: 100,00 / 350,00");
  // The editor saves the order with this amount.
  const auto saving = [](int64_t units) {
    return [units](TAddNalogPrenos& e) {
      FillMinimal(e);
      e.iznos->SetValue(Money::FromUnits(units));
      return Ok(e);
    };
  };
  // 10000000 units is 1.000,00, so the total becomes 1.350,00. The selection stays on row 0.
  editor = saving(10000000);
  w.BitBtn10Click();
  EXPECT_EQ(summary(), "Izabrano naloga: 1/3    Iznos (izabrano / ukupno): RSD: 100,00 / 1.350,00");
  orders()->setCurrentIndex(orders()->model()->index(0, 0));
  selectRows(orders(), {0});
  // Row 0 goes from 100 to 500, so the selected amount is 500,00 and the total is 1350 − 100 + 500
  // = 1750.
  editor = saving(5000000);
  w.BitBtn12Click();
  EXPECT_EQ(summary(), "Izabrano naloga: 1/3    Iznos (izabrano / ukupno): RSD: 500,00 / 1.750,00");
  dialogs.answers = {ui::Result::Yes};
  // Deleting the 500 row leaves two orders, nothing selected, and 1750 − 500 = 1250.
  w.BitBtn11Click();
  EXPECT_EQ(summary(), "Izabrano naloga: 0/2    Iznos (izabrano / ukupno): RSD: 0,00 / 1.250,00");
}

// Keys and the double click start only the commands whose buttons are enabled.
TEST_F(OrdersCommands, KeysOfDisabledCommandsDoNothing) {
  addOrder({.status = 1});
  addOrder({.status = 2});
  addOrder({.status = 3});
  TPocetna& w = start();
  int opened = 0;
  editor = [&](TAddNalogPrenos& e) {
    ++opened;
    FillMinimal(e);
    return Ok(e);
  };
  const struct {
    int status;
    bool neu, edit, del;
  } cases[] = {{0, true, true, true}, {1, false, false, false}, {2, false, false, true}};
  for (const auto& c : cases) {
    w.NalogStatus->setCurrentIndex(c.status);
    ASSERT_EQ(orders()->model()->rowCount(), 1) << c.status;
    const auto select = [&] {
      orders()->setCurrentIndex(orders()->model()->index(0, 0));
      selectRows(orders(), {0});
    };
    select();
    opened = 0;
    // `opened` counts how many times the editor was opened, so 0 means the key did nothing.
    driving::Key(orders(), Qt::Key_Insert);
    EXPECT_EQ(opened, c.neu ? 1 : 0) << c.status;
    select();
    opened = 0;
    driving::Key(orders(), Qt::Key_Return);
    EXPECT_EQ(opened, c.edit ? 1 : 0) << c.status;
    select();
    opened = 0;
    const QRect r = orders()->visualRect(orders()->model()->index(0, 1));
    QTest::mouseDClick(orders()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(opened, c.edit ? 1 : 0) << c.status;
    select();
    dialogs.messages.clear();
    dialogs.answers = {ui::Result::No};
    // Delete is answered No, so only the question is counted and nothing is marked.
    driving::Key(orders(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages.size(), c.del ? 1u : 0u) << c.status;
  }
  // Nothing was written at the bank or after it.
  EXPECT_EQ(col(2, "platilac"), "Petar Petrović\r\nKralja Petra 1\r\nBeograd\r\n");
  EXPECT_EQ(col(2, "obrisan"), "0");
  EXPECT_EQ(col(3, "obrisan"), "0");
}

TEST_F(OrdersCommands, DatabaseErrorReachesTheErrorBoxAndLeavesTheList) {
  addOrder({});
  // The triggers make every insert and every update on nalozi abort with this text.
  exec("create trigger full before insert on nalozi begin select raise(abort, 'database or disk is full'); end");
  exec("create trigger full2 before update on nalozi begin select raise(abort, 'database or disk is full'); end");
  TPocetna& w = start();
  editor = [](TAddNalogPrenos& e) {
    FillMinimal(e);
    return Ok(e);
  };
  w.Orders()->BitBtn10->click();
  selectRows(orders(), {0});
  dialogs.answers = {ui::Result::Yes};
  w.Orders()->BitBtn11->click();
  // The three messages are the error from the new order's insert, the delete question, and the
  // error from the soft delete's update.
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
  EXPECT_NE(dialogs.messages[0].text.find("database or disk is full"), std::string::npos);
  EXPECT_NE(dialogs.messages[2].text.find("database or disk is full"), std::string::npos);
  // The list keeps the one original row, and the editor object has been freed after the failed
  // save.
  EXPECT_EQ(column(orders(), 0), std::vector<std::string>{"1."});
  EXPECT_FALSE(AddNalogPrenos);
}

// While another program reads past the busy wait, the saves are refused:
// the error box shows it and the list stays. Nothing refused is left for a
// later commit, so the retried order is stored once and the list agrees.
TEST_F(OrdersCommands, RefusedSavesAreUndoneAndARetryIsStoredOnce) {
  addOrder({.iznos = 1500});
  TPocetna& w = start();
  // A 50 ms busy wait lets a held read lock outlast the wait quickly, so each save fails with
  // "database is locked".
  testing_support::SetBusyWait(w.Konekcija, 50);
  editor = [](TAddNalogPrenos& e) {
    FillMinimal(e);
    e.pl1->setText("Novi");
    e.iznos->SetValue(Money::FromUnits(99990000));
    return Ok(e);
  };
  {
    // The read is held only inside this block. The new, edit and delete commands all run while it
    // is held.
    testing_support::HeldRead reader(dataDir() + "baza.db");
    w.Orders()->BitBtn10->click();
    selectRows(orders(), {0});
    orders()->setCurrentIndex(orders()->model()->index(0, 0));
    w.Orders()->BitBtn12->click();
    dialogs.answers = {ui::Result::Yes};
    w.Orders()->BitBtn11->click();
  }
  // Messages 0, 1 and 3 are the refused new, edit and delete; message 2 is the delete question.
  ASSERT_EQ(dialogs.messages.size(), 4u);
  for (const size_t refused : {0u, 1u, 3u}) {
    EXPECT_EQ(dialogs.messages[refused].type, ui::MsgType::Error) << refused;
    EXPECT_EQ(dialogs.messages[refused].text, "database is locked") << refused;
  }
  EXPECT_EQ(column(orders(), 0), std::vector<std::string>{"1."});
  EXPECT_EQ(cell(orders(), 0, 4), "1.500,00");

  w.Orders()->BitBtn10->click();  // the retry, with nobody reading
  EXPECT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(column(orders(), 0), (std::vector<std::string>{"1.", "2."}));
  testing_support::OpenDb reader(dataDir() + "baza.db");
  db::Query q(reader.tr);
  q.SQL.Add("SELECT group_concat(id || ':' || iznos || ':' || obrisan, ',') FROM nalozi");
  q.Open();
  // Only ids 1 and 2 exist and neither is marked deleted. The refused insert left no row behind
  // and the refused edit left 1500 unchanged.
  EXPECT_EQ(q.Fields(0).AsString(), "1:1500.0:0,2:9999.0:0");
}

TEST_F(OrdersCommands, WholeOrderByKeyboardOnly) {
  // Two partners for the chooser to find by typed prefix. Their postal codes end up before the
  // place name in the stored lines.
  exec("insert into komitenti (naziv, adresa, mesto, br_rn, ptt) values "
           "('Petar Petrović', 'Njegoševa 3', 'Beograd', '160-0000000012345-67', 11000),"
           "('Elektrodistribucija', 'Masarikova 1', 'Novi Sad', '205-0000000000001-23', 21000)");
  TPocetna& w = start();
  // The runner is cleared so the real modal loops run, driven by key presses.
  ui::SetModalRunner({});  // the real modal loops, driven by keys
  orders()->setFocus();
  driving::ModalScript script;
  auto keys = [](std::initializer_list<std::variant<int, const char*>> seq) {
    for (const auto& k : seq) {
      if (std::holds_alternative<int>(k))
        driving::Press(std::get<int>(k));
      else
        driving::Type(U(std::get<const char*>(k)));
    }
  };
  // Makes the current modal dialog the active window so the simulated keys reach it.
  auto activate = [] { QApplication::setActiveWindow(QApplication::activeModalWidget()); };
  // pl1 is empty: Enter moves on and opens the payer chooser.
  script.Then(driving::ModalScript::When<TAddNalogPrenos>(), [&] {
    activate();
    keys({Qt::Key_Return});
  });
  script.Then(driving::ModalScript::When<TFindObj>(), [&] {
    activate();
    keys({"petar", Qt::Key_Return, Qt::Key_Return});
  });
  // pl2 has the focus: on to the purpose, then to pr1, whose Enter opens the recipient chooser.
  script.Then(driving::ModalScript::When<TAddNalogPrenos>(), [&] {
    activate();
    keys({Qt::Key_Return, Qt::Key_Return, "Uplata po računu", Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
          Qt::Key_Return});
  });
  script.Then(driving::ModalScript::When<TFindObj>(), [&] {
    activate();
    keys({"ELEKTRO", Qt::Key_Return, Qt::Key_Return});
  });
  // pr2 .. sifra (221 from the options) .. valuta .. iznos .. to OK.
  script.Then(driving::ModalScript::When<TAddNalogPrenos>(), [&] {
    activate();
    keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, "1234,5", Qt::Key_Return,
          Qt::Key_Return, "97", Qt::Key_Return, "12-345", Qt::Key_Return, Qt::Key_Return, Qt::Key_Return,
          Qt::Key_Return, "Beograd", Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Space,
          Qt::Key_Return, Qt::Key_Return});
  });
  // The script starts before Insert, because Insert blocks inside the nested modal loops until the
  // script has driven them to the end.
  script.Start();
  driving::Key(orders(), Qt::Key_Insert);
  ASSERT_TRUE(script.Finished());
  // As above, the streamed text is read only when the list is non-empty.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;

  ASSERT_EQ(orders()->model()->rowCount(), 1);
  const int64_t id = w.Orders()->Model()->Row(0).id;
  // The chosen partners fill the address lines as name, address, and postal code with place. The
  // purpose takes three lines. No date was entered, so datum is NULL. The Space press sets hitno.
  const std::vector<std::pair<const char*, std::string>> expected = {
      {"platilac", "Petar Petrović\r\nNjegoševa 3\r\n11000 Beograd\r\n"},
      {"opis", "Uplata po računu\r\n\r\n\r\n"},
      {"primalac", "Elektrodistribucija\r\nMasarikova 1\r\n21000 Novi Sad\r\n"},
      {"sif_pl", "221"},
      {"valuta", "RSD"},
      {"iznos", "1234.5"},
      {"rn_pl", "160-0000000012345-67"},
      {"mod_1", "97"},
      {"poz_1", "12-345"},
      {"rn_pr", "205-0000000000001-23"},
      {"mod_2", "0"},
      {"poz_2", ""},
      {"mesto", "Beograd"},
      {"datum", "null"},
      {"hitno", "1"},
  };
  for (const auto& [column, value] : expected) EXPECT_EQ(col(id, column), value) << column;
  // The typed "1234,5" is stored as 1234.5 and listed as "1.234,50".
  EXPECT_EQ(cell(orders(), 0, 4), "1.234,50");
}

}  // namespace
