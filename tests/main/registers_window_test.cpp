// The commands of the clients and codes tabs and the orders commands of
// clients, copies, duplicates and templates, driven through the main window
// over a real database.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AddFirme1.h"
#include "ClientsTab.h"
#include "FindObj1.h"
#include "ListsFixture.h"
#include "Opcije1.h"
#include "PaymentCodesTab.h"
#include "WidgetDriving.h"

namespace {

using driving::ModalScript;

// Fixture for the register tests: on top of ListsFixture it adds a reader on a second connection
// for committed rows, a helper that commits a change at once, the most recent shown message, and a
// runner that pairs a command with the script that answers its dialogs.
struct RegisterCommands : ListsFixture {
  // What is committed, read through a connection of its own.
  std::string rows(const std::string& sql) {
    testing_support::OpenDb reader(dataDir() + "baza.db");
    db::Query q(reader.tr);
    q.SQL.Add(sql);
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
      // Fields of one row are joined by "|" and each row ends with a newline, so two rows of id
      // and name give "1|a\n2|b\n", and an empty result gives an empty string.
      for (size_t c = 0; c < q.FieldCount(); ++c) out += (c ? "|" : "") + q.Fields(c).AsString();
      out += "\n";
    }
    // The reader only reads, so its transaction is rolled back rather than committed.
    reader.tr.Rollback();
    return out;
  }
  // A change made meanwhile, committed at once.
  void meanwhile(const std::string& sql) {
    exec(sql);
    // The commit lets the window's next command see the change as one made outside the window.
    commit();
  }
  // Only valid once at least one message was shown, since back() on an empty list is undefined.
  const ShownMessage& last() const { return dialogs.messages.back(); }
  // Runs the handler while the script answers its modal dialogs.
  void during(ModalScript& script, const std::function<void()>& handler) {
    // The script is started before the handler so it is already waiting when the handler's modal
    // dialog opens; the dialog blocks the handler until it closes, and Finished then checks that
    // every scripted step ran.
    script.Start();
    handler();
    EXPECT_TRUE(script.Finished());
  }
};

TEST_F(RegisterCommands, ClientsAreAddedEditedAndDeletedInTheListAndTheDatabase) {
  // The client has two accounts in lista_rn, each ending in CR LF, and id_rn 0 marks the first
  // one, 160-1, as chosen.
  exec("INSERT INTO komitenti (naziv,adresa,mesto,br_rn,id_rn,lista_rn) VALUES "
           "('Prvi','A','B','160-1',0,'160-1' || char(13,10) || '205-2' || char(13,10))");
  option("ActivePage", "0");
  TPocetna& w = start();
  QTableView* list = child<QTableView>("ListaPlatioca");
  ASSERT_EQ(list->model()->rowCount(), 1);

  // New: the typed fields and one account; the row is added, not reloaded.
  ModalScript add;
  add.Then(ModalScript::When<TAddFirme>(), [&] {
    EXPECT_EQ(AddFirme->windowTitle(), "Unos novog komitenta");
    AddFirme->naziv->setText("Nova firma");
    AddFirme->mesto->setText(QString::fromUtf8("Niš"));
    // The queued text answers the account question that SpeedButton1Click asks, giving the new
    // client its single account.
    dialogs.inputs.push_back(QString("840-5"));
    AddFirme->SpeedButton1Click();
    AddFirme->BitBtn1->click();
  });
  during(add, [&] { w.BitBtn1Click(); });
  // The empty address, the one account followed by CR LF, and id_rn 0 pointing at it are what the
  // typed fields produce.
  EXPECT_EQ(rows("SELECT id,naziv,adresa,mesto,br_rn,id_rn,lista_rn FROM komitenti WHERE id=2"),
            "2|Nova firma||Niš|840-5|0|840-5\r\n\n");
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"1.", "2."}));
  EXPECT_EQ(cell(list, 1, 4), "840-5");

  // Edit: the stored accounts with their chosen one; cancel writes nothing.
  selectRows(list, {0});
  list->setCurrentIndex(list->model()->index(0, 0));
  ModalScript cancel;
  cancel.Then(ModalScript::When<TAddFirme>(), [&] {
    // Both stored accounts are offered, and 160-1 is current because id_rn is 0.
    EXPECT_EQ(AddFirme->br_racuna->count(), 2);
    EXPECT_EQ(AddFirme->br_racuna->currentText(), "160-1");
    AddFirme->naziv->setText("Ne");
    AddFirme->BitBtn2->click();
  });
  during(cancel, [&] { w.BitBtn3Click(); });
  ModalScript edit;
  edit.Then(ModalScript::When<TAddFirme>(), [&] {
    EXPECT_EQ(AddFirme->windowTitle(), "Korekcija podataka komitenta");
    AddFirme->naziv->setText("Prvi d.o.o.");
    // Choosing the second account stores 205-2 as br_rn and 1 as id_rn, as the check below shows.
    AddFirme->br_racuna->setCurrentIndex(1);
    AddFirme->BitBtn1->click();
  });
  during(edit, [&] { w.BitBtn3Click(); });
  EXPECT_EQ(rows("SELECT naziv,br_rn,id_rn FROM komitenti WHERE id=1"), "Prvi d.o.o.|205-2|1\n");
  EXPECT_EQ(cell(list, 0, 0), "1.");
  EXPECT_EQ(cell(list, 0, 1), "Prvi d.o.o.");
  EXPECT_EQ(cell(list, 0, 4), "205-2");

  // Delete both after the question; No keeps them.
  selectRows(list, {0, 1});
  // Each answer is used by one confirmation question: No leaves both clients, and the Yes on the
  // next call deletes both.
  dialogs.answers = {ui::Result::No};
  w.BitBtn2Click();
  EXPECT_EQ(last().caption, "Provera");
  EXPECT_EQ(last().text, "Sigurno želite obrisati selektovanu stavku?");
  EXPECT_EQ(rows("SELECT count(*) FROM komitenti"), "2\n");
  dialogs.answers = {ui::Result::Yes};
  w.BitBtn2Click();
  EXPECT_EQ(rows("SELECT count(*) FROM komitenti"), "0\n");
  EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(RegisterCommands, CodesKeepWhatWasTypedAndARefusedDeletionChangesNothing) {
  // With the table emptied the added code gets id 1, and the trigger makes the database refuse
  // deletion of code 221.
  exec("DELETE FROM sifre_placanja");
  exec("CREATE TRIGGER u_upotrebi BEFORE DELETE ON sifre_placanja WHEN old.sifra=221 "
           "BEGIN SELECT RAISE(ABORT, 'šifra se koristi'); END");
  option("ActivePage", "1");
  TPocetna& w = start();
  QTableView* list = child<QTableView>("ListaSifPl");
  ModalScript add;
  add.Then(ModalScript::When<TAddSifPl>(), [&] {
    EXPECT_EQ(AddSifPl->windowTitle(), QString::fromUtf8("Unos nove šifre plaćanja"));
    AddSifPl->sifra->setText("0221");
    AddSifPl->opis->setText("Promet");
    AddSifPl->BitBtn1->click();
  });
  during(add, [&] { w.BitBtn7Click(); });
  EXPECT_EQ(rows("SELECT sifra,opis FROM sifre_placanja"), "221|Promet\n");
  // The database holds the number 221, while the list keeps the typed "0221" until it is loaded
  // again.
  EXPECT_EQ(cell(list, 0, 0), "0221");  // as typed until the next load

  list->setCurrentIndex(list->model()->index(0, 0));
  ModalScript edit;
  edit.Then(ModalScript::When<TAddSifPl>(), [&] {
    EXPECT_EQ(AddSifPl->sifra->text(), "0221");
    AddSifPl->sifra->setText("289");
    AddSifPl->BitBtn1->click();
  });
  during(edit, [&] { w.BitBtn9Click(); });
  EXPECT_EQ(rows("SELECT id,sifra,opis FROM sifre_placanja"), "1|289|Promet\n");
  EXPECT_EQ(cell(list, 0, 0), "289");

  // The same row again, now under its new code: refused by the database.
  meanwhile("DROP TRIGGER u_upotrebi");
  // The trigger now matches the row's new code 289, so the confirmed deletion throws SqlError and
  // neither the list nor the table loses the row.
  meanwhile("CREATE TRIGGER u_upotrebi BEFORE DELETE ON sifre_placanja WHEN old.sifra=289 "
            "BEGIN SELECT RAISE(ABORT, 'šifra se koristi'); END");
  dialogs.answers = {ui::Result::Yes};
  EXPECT_THROW(w.BitBtn8Click(), db::SqlError);
  EXPECT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(rows("SELECT sifra FROM sifre_placanja"), "289\n");
}

TEST_F(RegisterCommands, ClientsFromTheSelectedOrders) {
  // Payer and recipient are name, address and place, each line ending in CR LF; the second order's
  // recipient has only a name.
  addOrder({.platilac = "Ana\r\nUlica 1\r\nBeograd\r\n", .primalac = "Vodovod\r\nTrg 2\r\nNiš\r\n"});
  addOrder({.platilac = "Ana\r\nDruga 9\r\nNovi Sad\r\n", .primalac = "Neizabran"});
  TPocetna& w = start();
  selectRows(orders(), {0});
  // From the one selected order both its payer and its recipient become clients, each with id_rn
  // 0.
  w.MenuItem13Click();
  EXPECT_EQ(rows("SELECT naziv,adresa,mesto,id_rn FROM komitenti ORDER BY id"),
            "Ana|Ulica 1|Beograd|0\nVodovod|Trg 2|Niš|0\n");
  selectRows(orders(), {0, 1});
  // Only the client count is checked here, not which client was added.
  w.MenuItem13Click();
  EXPECT_EQ(rows("SELECT count(*) FROM komitenti"), "3\n");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RegisterCommands, CopyToPreparationAndDuplicateRemoval) {
  // Three orders with status 3; index 2 of the status filter lists all three of them.
  addOrder({.status = 3});
  addOrder({.status = 3, .deleted = 0});
  addOrder({.status = 3});
  TPocetna& w = start();
  w.Orders()->NalogStatus->setCurrentIndex(2);
  ASSERT_EQ(orders()->model()->rowCount(), 3);
  // With no row selected nothing is copied and only the prompt to choose orders is shown.
  w.CopySelectedOrdersToPreparation();
  EXPECT_EQ(last().text, "Izaberite naloge za kopiranje.");
  selectRows(orders(), {0, 2});
  w.MenuItem28Click();
  EXPECT_EQ(last().caption, "Kopiranje naloga");
  EXPECT_EQ(last().text, "Uspešno kopirano naloga: 2");
  // The copies are new orders 4 and 5 in status 1, while the originals stay as they were.
  EXPECT_EQ(rows("SELECT id FROM nalozi WHERE id_statusa=1 ORDER BY id"), "4\n5\n");

  // An order deleted meanwhile: nothing is copied, the list stays.
  meanwhile("UPDATE nalozi SET obrisan=1 WHERE id=2");
  selectRows(orders(), {0, 1});
  // Order 2 was marked deleted after the list was loaded; the copy is all or nothing, so order 1
  // is not copied either and the count stays at five.
  w.CopySelectedOrdersToPreparation();
  EXPECT_EQ(last().type, ui::MsgType::Error);
  EXPECT_EQ(last().text, "Kopiranje nije završeno. Nijedan izabrani nalog nije kopiran.\r\n"
                         "Nalog 2 više nije dostupan. Kopiranje je poništeno.");
  EXPECT_EQ(rows("SELECT count(*) FROM nalozi"), "5\n");
  EXPECT_EQ(orders()->model()->rowCount(), 3);

  // The three listed orders are equal; the removal keeps the newest.
  meanwhile("UPDATE nalozi SET obrisan=0 WHERE id=2");
  // The first removal is answered No and deletes nothing; the Yes on the second marks orders 1 and
  // 2 deleted, keeping order 3.
  dialogs.answers = {ui::Result::No, ui::Result::Yes};
  w.MenuItem40Click();
  EXPECT_EQ(last().caption, "Upozorenje");
  EXPECT_EQ(rows("SELECT count(*) FROM nalozi WHERE obrisan=1"), "0\n");
  w.MenuItem40Click();
  EXPECT_EQ(rows("SELECT id FROM nalozi WHERE obrisan=1 ORDER BY id"), "1\n2\n");
  EXPECT_EQ(orders()->model()->rowCount(), 1);
}

TEST_F(RegisterCommands, TemplateRoundTrip) {
  for (int i = 1; i <= 5; ++i)
    addOrder({.platilac = "Platilac " + std::to_string(i), .iznos = 10.0 * i, .datum = std::nullopt});
  option("BezDatuma", "1");
  TPocetna& w = start();
  QTableView* v = orders();
  ASSERT_EQ(v->model()->rowCount(), 5);

  // A new template of three orders; a name of blanks is refused first.
  selectRows(v, {0, 1, 2});
  // The answer of blanks is refused; the second answer is saved without its surrounding spaces, as
  // "Mesečne".
  dialogs.inputs = {QString("   "), QString::fromUtf8("  Mesečne  ")};
  w.MenuItem38Click();
  EXPECT_EQ(last().text, "Naziv šablona mora imati od 1 do 40 znakova.");
  w.MenuItem38Click();
  EXPECT_EQ(last().caption, "Snimanje šablona");
  EXPECT_EQ(last().text, "Broj stavki: 3. Šablon: \"Mesečne\".");

  // Two more added to it through the chooser.
  selectRows(v, {3, 4});
  ModalScript add;
  add.Then(ModalScript::When<TFindObj>(), [&] {
    auto* f = qobject_cast<TFindObj*>(QApplication::activeModalWidget());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("IZBOR ŠABLONA"));
    // The delete button is visible in this chooser, which the removal step further down relies on.
    EXPECT_TRUE(f->BitBtn4->isVisible());
    f->Lista->setCurrentIndex(f->Lista->model()->index(0, 0));
    f->BitBtn1->click();
  });
  during(add, [&] { w.MenuItem39Click(); });
  EXPECT_EQ(last().text, "Broj stavki: 2. Šablon: \"Mesečne\".");

  // Loaded: five new orders in preparation with the saved columns.
  ModalScript load;
  load.Then(ModalScript::When<TFindObj>(), [&] {
    auto* f = qobject_cast<TFindObj*>(QApplication::activeModalWidget());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("PRETAGA ŠABLONA"));
    f->Lista->setCurrentIndex(f->Lista->model()->index(0, 0));
    f->BitBtn1->click();
  });
  during(load, [&] { w.BitBtn14Click(); });
  EXPECT_EQ(last().caption, "Info");
  EXPECT_EQ(last().text, "Nalozi su kopirani u pripremu.");
  // The five loaded orders get ids 6 to 10 in status 1, not deleted and with no template id,
  // carrying the payers and amounts of the saved orders.
  EXPECT_EQ(rows("SELECT id, platilac, iznos, id_statusa, obrisan, ifnull(id_sablona,'null') FROM nalozi "
                 "WHERE id>5 ORDER BY id"),
            "6|Platilac 1|10|1|0|null\n7|Platilac 2|20|1|0|null\n8|Platilac 3|30|1|0|null\n"
            "9|Platilac 4|40|1|0|null\n10|Platilac 5|50|1|0|null\n");
  EXPECT_EQ(v->model()->rowCount(), 10);

  // Deleted from the chooser, which stays open.
  ModalScript remove;
  remove.Then(ModalScript::When<TFindObj>(), [&] {
    auto* f = qobject_cast<TFindObj*>(QApplication::activeModalWidget());
    f->Lista->setCurrentIndex(f->Lista->model()->index(0, 0));
    dialogs.answers = {ui::Result::Yes};
    f->BitBtn4->click();
    // Deleting the only template empties the chooser but leaves it open, and BitBtn2 then closes
    // it.
    EXPECT_EQ(f->ItemCount(), 0);
    EXPECT_TRUE(f->isVisible());
    f->BitBtn2->click();
  });
  during(remove, [&] { w.BitBtn14Click(); });
  EXPECT_EQ(last().text, "Šablon je uspešno izbrisan!");
  // Both the template and its items are gone.
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM sabloni), (SELECT count(*) FROM sabloni_stavke)"), "0|0\n");

  // Nothing left to add to.
  selectRows(v, {0});
  w.MenuItem39Click();
  EXPECT_EQ(last().caption, "Šabloni");
  EXPECT_EQ(last().text, "Još nema sačuvanih šablona. Najpre napravite novi.");
}

}  // namespace

namespace {

// A key or double click of the clients and codes lists starts a command only
// while its button is enabled.
TEST_F(RegisterCommands, ListKeysFollowTheirButtons) {
  exec("insert into komitenti (naziv) values ('Prvi')");
  TPocetna& w = start();
  // Counts and closes the editors the keys open.
  int opened = 0;
  // Every 5 ms the timer rejects any open modal dialog, so a key that opens an editor returns, and
  // opened counts how many editors appeared.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++opened;
      d->reject();
    }
  });
  closer.start(5);
  const struct {
    int tab;
    const char* list;
    const char *neu, *edit, *del;
  } lists[] = {{0, "ListaPlatioca", "BitBtn1", "BitBtn3", "BitBtn2"}, {1, "ListaSifPl", "BitBtn7", "BitBtn9", "BitBtn8"}};
  for (const auto& l : lists) {
    w.Stranice->setCurrentIndex(l.tab);
    QTableView* v = child<QTableView>(l.list);
    ASSERT_GT(v->model()->rowCount(), 0);
    // With the buttons disabled no command may start, so the expected count is 0; with them
    // enabled it is 1.
    for (bool enabled : {false, true}) {
      for (const char* b : {l.neu, l.edit, l.del}) child<QPushButton>(b)->setEnabled(enabled);
      const auto select = [&] {
        // The row is made current and selected again before each key or click, so each starts from
        // the same state.
        v->setCurrentIndex(v->model()->index(0, 0));
        selectRows(v, {0});
      };
      const int n = enabled ? 1 : 0;
      select();
      opened = 0;
      driving::Key(v, Qt::Key_Insert);
      EXPECT_EQ(opened, n) << l.list << " Insert " << enabled;
      select();
      opened = 0;
      driving::Key(v, Qt::Key_Return);
      EXPECT_EQ(opened, n) << l.list << " Enter " << enabled;
      select();
      opened = 0;
      // The double click lands in the centre of the cell in row 0, column 1.
      QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 1)).center());
      EXPECT_EQ(opened, n) << l.list << " double click " << enabled;
      select();
      dialogs.messages.clear();
      // Delete is answered No, so only its question is counted as a message and the row is kept
      // for the next pass.
      dialogs.answers = {ui::Result::No};
      driving::Key(v, Qt::Key_Delete);
      EXPECT_EQ(dialogs.messages.size(), static_cast<size_t>(n)) << l.list << " Delete " << enabled;
    }
  }
}

}  // namespace
