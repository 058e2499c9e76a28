// The orders popup commands through the main window: group corrections,
// the payment-code chooser, the status changes.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListView>

#include "FindObj1.h"
#include "GroupEdit.h"
#include "JLabeledEdits.h"
#include "KorOpisa1.h"
#include "KorPozivaNaBr1.h"
#include "ListsFixture.h"
#include "gui/Dialogs.h"

namespace {

// Every column of every order, to compare whole tables.
std::string Dump(db::Transaction& tr) {
  // Dump reads through the caller's transaction, so it sees that transaction's uncommitted changes
  // as well as committed ones.
  db::Query q(tr);
  q.SQL.SetText("select * from nalozi order by id");
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) {
    // NULL is written as "<null>", so a NULL and an empty text compare as different; every field
    // ends with "|" and every row with a newline.
    for (size_t c = 0; c < q.FieldCount(); ++c) out += (q.Fields(c).IsNull() ? "<null>" : q.Fields(c).AsString()) + "|";
    out += "\n";
  }
  // The retaining commit ends the read, as stored() does, so no dump keeps a read open while the
  // command under test writes.
  tr.CommitRetaining();
  return out;
}

// The fixture routes every modal dialog through a runner that counts it and lets `answer` play the
// user; with no `answer`, every dialog comes back Rejected, which acts as a cancel.
class Popup : public ListsFixture {
 protected:
  // Tests that expect a command to open no dialog check that this stays 0.
  int modals = 0;
  std::function<int(QDialog&)> answer;  // plays the user's part in a modal dialog
  void SetUp() override {
    ListsFixture::SetUp();
    // The runner captures `this`, so it must be removed before the fixture goes away.
    ui::SetModalRunner([this](QDialog& d) {
      ++modals;
      return answer ? answer(d) : QDialog::Rejected;
    });
  }
  void TearDown() override {
    // The empty runner is restored before the base teardown, so later code never calls into this
    // finished fixture.
    ui::SetModalRunner({});
    ListsFixture::TearDown();
  }
  // Returns the first field of the first row as text, "<null>" for NULL; the query must yield at
  // least one row.
  std::string stored(const std::string& sql) {
    db::Query q(tr());
    q.SQL.SetText(sql);
    q.Open();
    const std::string s = q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
    q.Close();
    tr().CommitRetaining();
    return s;
  }
  // Three orders listed, the first and the third selected.
  TPocetna& startWithThree() {
    // The orders get ids 1, 2 and 3; the default amount shows as 100,00 in later tests, the others
    // as 200,00 and 300,00.
    addOrder({});
    addOrder({.iznos = 200});
    addOrder({.iznos = 300});
    TPocetna& w = start();
    // Rows 0 and 2 are orders 1 and 3, the ids the "id in (1, 3)" checks below use.
    selectRows(orders(), {0, 2});
    // Refreshes the totals line so summary() reflects this selection.
    w.UpdateSelectionSummary();
    return w;
  }
};

// With an order listed but none selected, each of the twelve correction commands opens no dialog,
// shows no message and reads no input, while the status change tells the user.
TEST_F(Popup, WithoutSelectionCorrectionsDoNothingWhileAStatusChangeSays) {
  addOrder({});
  TPocetna& w = start();
  const std::string before = Dump(tr());
  // Name and member pointer in pairs, so a failing check names the command that broke it.
  const std::pair<const char*, void (TPocetna::*)()> commands[] = {
      {"MenuItem2", &TPocetna::MenuItem2Click},   {"MenuItem12", &TPocetna::MenuItem12Click},
      {"MenuItem3", &TPocetna::MenuItem3Click},   {"MenuItem1", &TPocetna::MenuItem1Click},
      {"MenuItem4", &TPocetna::MenuItem4Click},   {"MenuItem20", &TPocetna::MenuItem20Click},
      {"MenuItem21", &TPocetna::MenuItem21Click}, {"MenuItem18", &TPocetna::MenuItem18Click},
      {"MenuItem19", &TPocetna::MenuItem19Click}, {"MenuItem22", &TPocetna::MenuItem22Click},
      {"MenuItem24", &TPocetna::MenuItem24Click}, {"MenuItem25", &TPocetna::MenuItem25Click},
  };
  // Two inputs are queued; if any command asked for text it would take one, and the size check
  // below would catch it.
  dialogs.inputs = {QString("EUR"), QString("5")};
  for (const auto& [name, command] : commands) {
    (w.*command)();
    EXPECT_EQ(modals, 0) << name;
    EXPECT_TRUE(dialogs.messages.empty()) << name;
  }
  EXPECT_EQ(dialogs.inputs.size(), 2u);
  w.MenuItem30Click();  // "U banci"
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Information);
  EXPECT_EQ(dialogs.messages[0].caption, "Grupna izmena");
  EXPECT_EQ(dialogs.messages[0].text, "Niste izabrali nijedan nalog.");
  // The status change removed no row from the list.
  EXPECT_EQ(orders()->model()->rowCount(), 1);
  // No column of any order changed.
  EXPECT_EQ(Dump(tr()), before);
}

TEST_F(Popup, TypedCurrencyAndAmount) {
  TPocetna& w = startWithThree();
  // An empty `warning` means the input must be stored: `storedFirst` in both selected orders and
  // `cell` in their list rows, e.g. " eur " trimmed and upper-cased to "EUR", "12,345" rounded to
  // 12.35 and shown "12,35".
  struct Case {
    void (TPocetna::*command)();
    const char* typed;
    const char* warning = nullptr;  // nullptr: stored
    const char* column = nullptr;
    const char* storedFirst = nullptr;
    int cellColumn = 0;
    const char* cell = nullptr;
  } cases[] = {
      {&TPocetna::MenuItem18Click, " eur ", nullptr, "valuta", "EUR", kColVal, "EUR"},
      {&TPocetna::MenuItem18Click, "EU", "Valuta mora imati tri slova, na primer RSD ili EUR."},
      {&TPocetna::MenuItem18Click, "EURO", "Valuta mora imati tri slova, na primer RSD ili EUR."},
      {&TPocetna::MenuItem18Click, "E1R", "Valuta mora imati tri slova, na primer RSD ili EUR."},
      {&TPocetna::MenuItem18Click, "", "Valuta mora imati tri slova, na primer RSD ili EUR."},
      {&TPocetna::MenuItem22Click, "12,345", nullptr, "iznos", "12.35", kColIznos, "12,35"},
      {&TPocetna::MenuItem22Click, "0", nullptr, "iznos", "0.0", kColIznos, "0,00"},
      {&TPocetna::MenuItem22Click, "1.000,00", "Iznos nije ispravan."},
      {&TPocetna::MenuItem22Click, "abc", "Iznos nije ispravan."},
      {&TPocetna::MenuItem22Click, "922337203685477,5808",
       "Iznos prelazi dozvoljeni opseg (najviše 999.999.999.999,99)."},
      {&TPocetna::MenuItem22Click, "-0,01", "Iznos ne može biti negativan."},
  };
  // The cases run in order on the same orders, so each stored case overwrites the one before; each
  // refused case is compared with a dump taken just before it.
  for (const Case& c : cases) {
    dialogs.messages.clear();
    const std::string before = Dump(tr());
    // The typed text is the only answer to the command's input box.
    dialogs.inputs = {QString::fromUtf8(c.typed)};
    (w.*c.command)();
    if (c.warning) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << c.typed;
      EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
      EXPECT_EQ(dialogs.messages[0].caption, "Grupna izmena");
      EXPECT_EQ(dialogs.messages[0].text, c.warning) << c.typed;
      // A refused input leaves every column of every order as it was.
      EXPECT_EQ(Dump(tr()), before) << c.typed;
      continue;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << c.typed;
    // group_concat over orders 1 and 3 must give the value twice, joined by a comma.
    EXPECT_EQ(stored(std::string("select group_concat(") + c.column + ") from nalozi where id in (1, 3)"),
              std::string(c.storedFirst) + "," + c.storedFirst);
    // Order 2 is not selected and keeps its RSD currency or its amount of 200.
    EXPECT_EQ(stored(std::string("select ") + c.column + " from nalozi where id = 2"),
              std::string(c.column) == "valuta" ? "RSD" : "200");
    // Rows 0 and 2 of the list show the new value without a reload.
    EXPECT_EQ(cell(orders(), 0, c.cellColumn), c.cell);
    EXPECT_EQ(cell(orders(), 2, c.cellColumn), c.cell);
  }
  // The totals line already counts the new amounts.
  EXPECT_EQ(summary(), "Izabrano naloga: 2/3    Iznos (izabrano / ukupno): EUR: 0,00 / 0,00; RSD: 0,00 / 200,00");
  // Cancelled input boxes change nothing.
  const std::string before = Dump(tr());
  // nullopt answers an input box as cancelled, one for each of the two commands.
  dialogs.inputs = {std::nullopt, std::nullopt};
  w.MenuItem18Click();
  w.MenuItem22Click();
  EXPECT_EQ(Dump(tr()), before);
}

// The group amount stops where the order editor and the import stop: above
// it a stored REAL loses cents and the list's sums overflow.
TEST_F(Popup, GroupAmountStopsAtTheLargestOrderAmount) {
  TPocetna& w = startWithThree();
  // Only order 1 is selected for the range checks.
  selectRows(orders(), {0});
  const std::string before = Dump(tr());
  // Each value is past the largest amount; "999999999999,995" is refused too, as two decimals
  // would round it up to 1.000.000.000.000,00.
  for (const char* typed : {"900000000000000,01", "922337203685477,57", "1000000000000", "999999999999,995"}) {
    dialogs.messages.clear();
    dialogs.inputs = {QString::fromUtf8(typed)};
    w.MenuItem22Click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << typed;
    EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
    EXPECT_EQ(dialogs.messages[0].caption, "Grupna izmena");
    EXPECT_EQ(dialogs.messages[0].text, "Iznos prelazi dozvoljeni opseg (najviše 999.999.999.999,99).") << typed;
    EXPECT_EQ(Dump(tr()), before) << typed;
  }
  // The largest amount itself is stored to the cent, and the list still loads and sums.
  dialogs.messages.clear();
  dialogs.inputs = {QString("999999999999,99")};
  w.MenuItem22Click();
  EXPECT_TRUE(dialogs.messages.empty());
  // Multiplying by 100 and comparing with the exact integer checks that no cent was lost; "1" is
  // the comparison's true.
  EXPECT_EQ(stored("select iznos * 100 = 99999999999999 from nalozi where id = 1"), "1");
  // Reloading reads every amount back from the database, so the list's load and sums are checked
  // on the stored value.
  w.LoadOrdersList();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  ASSERT_EQ(orders()->model()->rowCount(), 3);
  EXPECT_EQ(column(orders(), kColIznos),
            (std::vector<std::string>{"999.999.999.999,99", "200,00", "300,00"}));
  selectRows(orders(), {0, 1, 2});
  w.UpdateSelectionSummary();
  EXPECT_EQ(summary(),
            "Izabrano naloga: 3/3    Iznos (izabrano / ukupno): RSD: 1.000.000.000.499,99 / 1.000.000.000.499,99");
}

// The cases run in order on orders 1 and 3; each checks order 1 in the database and the date shown
// in list row 0, which keeps the last date set.
TEST_F(Popup, DialogCorrectionsAndClearing) {
  TPocetna& w = startWithThree();
  struct Case {
    void (TPocetna::*command)();
    std::function<int(QDialog&)> answer;
    const char* check;  // a query over order 1
    const char* stored;
    const char* dateCell;
  } cases[] = {
      {&TPocetna::MenuItem2Click,
       [](QDialog& d) {
         // The description dialog stores the text as typed, spaces kept, followed by three empty
         // lines joined with CR LF.
         auto& k = dynamic_cast<TKorOpisa&>(d);
         EXPECT_EQ(k.windowTitle(), "Korekcija opisa");
         k.sv1->setText(" Uplata ");
         k.BitBtn1Click();
         return k.result();
       },
       "select opis from nalozi where id = 1", " Uplata \r\n\r\n\r\n", "05.03.2026."},
      {&TPocetna::MenuItem12Click,
       [&](QDialog& d) {
         // The chosen day is stored in datum as a day number, 2460739.5 for 5 March 2025, and
         // d_valute stays NULL.
         d.findChild<QCalendarWidget*>()->setSelectedDate(QDate(2025, 3, 5));
         return int(QDialog::Accepted);
       },
       "select datum || ' ' || ifnull(d_valute, '-') from nalozi where id = 1", "2460739.5 -", "05.03.2025."},
      {&TPocetna::MenuItem3Click, [](QDialog&) { return int(QDialog::Accepted); },
       "select datum || ' ' || d_valute from nalozi where id = 1", "2460739.5 2460739.5", "05.03.2025."},
      {&TPocetna::MenuItem4Click, nullptr, "select ifnull(datum, '-') || ifnull(d_valute, '-') from nalozi where id = 1",
       "--", ""},
      {&TPocetna::MenuItem1Click,
       [&](QDialog& d) {
         // This command sets datum and d_valute to the same chosen day, checked by their equality.
         d.findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 1, 2));
         return int(QDialog::Accepted);
       },
       "select (datum = d_valute) || ' ' || datum from nalozi where id = 1", "1 2461042.5", "02.01.2026."},
      {&TPocetna::MenuItem24Click,
       [](QDialog& d) {
         // In this dialog the poz_2 field feeds poz_1; the text is stored trimmed, mod_1 becomes 0
         // and mod_2 stays NULL.
         auto& k = dynamic_cast<TKorPozivaNaBr&>(d);
         EXPECT_EQ(k.windowTitle(), "Korekcija zaduženja");
         k.poz_2->setText(" 12-34 ");
         k.BitBtn1Click();
         return k.result();
       },
       "select mod_1 || '|' || poz_1 || '|' || ifnull(mod_2, '-') from nalozi where id = 1", "0|12-34|-", "02.01.2026."},
      {&TPocetna::MenuItem25Click,
       [](QDialog& d) {
         // Here mod_2 and poz_2 are stored as typed, and mod_1 is 0.
         auto& k = dynamic_cast<TKorPozivaNaBr&>(d);
         EXPECT_EQ(k.windowTitle(), "Korekcija odobrenja");
         k.mod_2->setText("97");
         k.poz_2->setText("R");
         k.BitBtn1Click();
         return k.result();
       },
       "select mod_1 || '|' || mod_2 || '|' || poz_2 from nalozi where id = 1", "0|97|R", "02.01.2026."},
      {&TPocetna::MenuItem21Click, nullptr, "select ifnull(sif_pl, '-') from nalozi where id = 1", "-", "02.01.2026."},
      {&TPocetna::MenuItem19Click, nullptr, "select ifnull(valuta, '-') from nalozi where id = 1", "-", "02.01.2026."},
  };
  // The second line of the dump is order 2, as the dump is ordered by id.
  const auto secondRow = [&] {
    const std::string d = Dump(tr());
    const size_t a = d.find('\n') + 1;
    return d.substr(a, d.find('\n', a) - a);
  };
  // Taken before any case, to prove the unselected order never changed.
  const std::string second = secondRow();
  for (const Case& c : cases) {
    answer = c.answer;
    (w.*c.command)();
    EXPECT_EQ(stored(c.check), c.stored) << c.check;
    EXPECT_EQ(cell(orders(), 0, kColDatum), c.dateCell) << c.check;
  }
  EXPECT_EQ(secondRow(), second) << "the order that was not selected changed";
  EXPECT_EQ(cell(orders(), 0, kColSifPl), "");
  EXPECT_EQ(cell(orders(), 0, kColVal), "");
  EXPECT_TRUE(dialogs.messages.empty());
  // Cancelled dialogs change nothing.
  const std::string before = Dump(tr());
  // With no answer every dialog returns Rejected, so the four dialog commands are all cancelled.
  answer = nullptr;
  for (auto command : {&TPocetna::MenuItem2Click, &TPocetna::MenuItem12Click, &TPocetna::MenuItem24Click,
                       &TPocetna::MenuItem25Click})
    (w.*command)();
  EXPECT_EQ(Dump(tr()), before);
}

TEST_F(Popup, PaymentCodeChooserOffersTheCodesOfTheKind) {
  // The payment codes are replaced by exactly three, so the offered lists below are fully known.
  for (const char* sql : {"delete from sifre_placanja", "insert into sifre_placanja (sifra, opis) values (221, 'Promet robe')",
                          "insert into sifre_placanja (sifra, opis) values (289, 'Ostalo')",
                          "insert into sifre_placanja (sifra, opis) values (153, 'Uplata')"})
    exec(sql);
  // Orders 1, 2 and 3 are of the default kind, kind 2 and kind 3.
  addOrder({});
  addOrder({.kind = 2});
  addOrder({.kind = 3});
  TPocetna& w = start();
  QStringList offered;
  // The answer records what the chooser offers, filters by "ost", picks the first remaining row
  // and accepts.
  answer = [&](QDialog& d) {
    auto& f = dynamic_cast<TFindObj&>(d);
    EXPECT_EQ(f.windowTitle(), "IZBOR ŠIFRE PLAĆANJA");
    offered.clear();
    for (int r = 0; r < f.ItemCount(); ++r) offered << f.Lista->model()->index(r, 0).data().toString();
    f.FilterText->setText("ost");
    f.Lista->setCurrentIndex(f.Lista->model()->index(0, 0));
    f.BitBtn1Click();
    return f.result();
  };
  // Each index of the kind list shows one order in row 0: order 1, 2 or 3.
  for (int kind = 0; kind < 3; ++kind) {
    w.Orders()->NalogVrste->setCurrentIndex(kind);
    selectRows(orders(), {0});
    // Counters are reset for each kind, so the index-2 check sees only its own command.
    modals = 0;
    offered.clear();
    w.MenuItem20Click();
    // For kind index 2 the command opens no chooser and stores 221 in order 3 directly.
    if (kind == 2) {
      EXPECT_EQ(modals, 0);
      EXPECT_EQ(stored("select ifnull(sif_pl, '-') from nalozi where id = 3"), "221");
      continue;
    }
    // Index 0 offers the codes 221 and 289; index 1 offers only 153.
    EXPECT_EQ(offered, kind == 0 ? QStringList({"221 - Promet robe", "289 - Ostalo"}) : QStringList({"153 - Uplata"}));
  }
  // "ost" left "289 - Ostalo" first in the filtered list, so that code was stored.
  EXPECT_EQ(stored("select sif_pl from nalozi where id = 1"), "289");
  EXPECT_EQ(stored("select sif_pl from nalozi where id = 2"), "221");  // "ost" matched nothing there
}

TEST_F(Popup, RealizeRemovesTheRowsOrNoneWhenOneWasDeleted) {
  // Four orders, all in status 2.
  for (int i = 0; i < 4; ++i) addOrder({.status = 2});
  option("id_statusa", "1");
  TPocetna& w = start();
  ASSERT_EQ(orders()->model()->rowCount(), 4);
  // One of them deleted by another program after the list was loaded.
  selectRows(orders(), {0, 1, 3});
  w.Transakcije.CommitRetaining();  // the program's read lock of the load ends with its next commit
  {
    // A second connection marks order 2 deleted and commits, as another program would.
    testing_support::OpenDb other(dataDir() + "baza.db");
    other.exec("update nalozi set obrisan = 1 where id = 2");
    other.tr.Commit();
  }
  // The change is all or nothing: since order 2 was deleted, no selected order changes status and
  // no row leaves the list.
  w.MenuItem26Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
  EXPECT_EQ(dialogs.messages[0].text,
            "Nalozi nisu izmenjeni.\r\nNalog 2 je obrisan ili je promenjen u drugom programu. Nisu sačuvane grupne "
            "izmene.");
  EXPECT_EQ(orders()->model()->rowCount(), 4);
  EXPECT_EQ(stored("select group_concat(id_statusa) from (select id_statusa from nalozi order by id)"), "2,2,2,2");
  // Rows 0, 2 and 3 are orders 1, 3 and 4, none of them touched by the other program.
  selectRows(orders(), {0, 2, 3});
  dialogs.messages.clear();
  w.MenuItem26Click();
  EXPECT_TRUE(dialogs.messages.empty());
  // The three selected orders move to status 3; order 2 stays at 2.
  EXPECT_EQ(stored("select group_concat(id_statusa) from (select id_statusa from nalozi order by id)"), "3,2,3,3");
  // The realized rows leave the list and only order 2 remains, unselected, with 100,00 in the
  // totals.
  ASSERT_EQ(orders()->model()->rowCount(), 1);
  EXPECT_EQ(w.Orders()->Model()->Row(0).id, 2);
  EXPECT_EQ(summary(), "Izabrano naloga: 0/1    Iznos (izabrano / ukupno): RSD: 0,00 / 100,00");
}

TEST_F(Popup, FailedEditLeavesTheListAsItWas) {
  TPocetna& w = startWithThree();
  // The trigger aborts any currency change of order 3, so the group edit fails after it may
  // already have changed order 1.
  exec("create trigger refuse before update of valuta on nalozi when new.id = 3 "
           "begin select raise(abort, 'odbijeno'); end");
  // Committed so the trigger is in place for the program's own transaction.
  commit();
  const std::string before = Dump(tr());
  // 100,00 is 1000000 units (row 0 below), so 10000 units is 1,00.
  EXPECT_FALSE(w.ApplyGroupEdit({"iznos", "valuta"}, {registers::GroupValue::Amount(Money::FromUnits(10000)),
                                                      registers::GroupValue::Text("EUR")}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The message is the fixed first line, CR LF, then the trigger's raise text.
  EXPECT_EQ(dialogs.messages[0].text, "Nalozi nisu izmenjeni.\r\nodbijeno");
  // Order 1 is unchanged as well: nothing of the failed edit was kept.
  EXPECT_EQ(Dump(tr()), before);
  EXPECT_EQ(column(orders(), kColIznos), (std::vector<std::string>{"100,00", "200,00", "300,00"}));
  EXPECT_EQ(w.Orders()->Model()->Row(0).iznos, Money::FromUnits(1000000));
  // The list keeps its amounts, its model values and its selection of rows 0 and 2.
  EXPECT_EQ(w.Orders()->SelectedRows(), (std::vector<int>{0, 2}));
}

}  // namespace
