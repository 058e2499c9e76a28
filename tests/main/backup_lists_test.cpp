// After a restore from the options tab every register list shows the restored
// data, read through the queries that outlived the reconnection.
#include <gtest/gtest.h>

#include <QPushButton>

#include "ListsFixture.h"

namespace {

struct RestoreLists : ListsFixture {
  std::string backup = home.file("vracena.db");

  // A backup whose rows differ from the active database's in every list.
  void makeBackup() {
    std::filesystem::copy_file(testing_support::TemplateDatabasePath(), backup);
    testing_support::OpenDb b(backup);
    for (const char* payer : {"Vraćeni prvi\r\nUlica 1\r\nNiš\r\n", "Vraćeni drugi\r\nUlica 2\r\nNiš\r\n"}) {
      db::Query q(b.tr);
      q.SQL.Add("insert into nalozi (id_vrste, platilac, valuta, iznos, datum, id_statusa, obrisan) "
                "values (1, :p, 'RSD', 40, :d, 1, 0)");
      q.ParamByName("p").SetText(payer);
      q.ParamByName("d").SetDate(dt::EncodeDate(2026, 3, 5));
      q.ExecSQL();
    }
    b.exec("insert into komitenti (naziv) values ('Vraćeni komitent')");
    b.exec("insert into sifre_placanja (sifra, opis) values (999, 'Vraćena šifra')");
    b.tr.Commit();
  }
  std::vector<std::string> texts(const char* list, int col) {
    return column(child<QTableView>(list), col);
  }
  bool hasCode(const char* text) {
    for (const auto& c : texts("ListaSifPl", 1))
      if (c == text) return true;
    return false;
  }
};

TEST_F(RestoreLists, EveryListShowsTheRestoredRows) {
  addOrder({.platilac = "Sadašnji\r\nUlica 9\r\nBeograd\r\n"});
  exec("insert into komitenti (naziv) values ('Sadašnji komitent')");
  makeBackup();
  TPocetna& w = start();
  ASSERT_EQ(orders()->model()->rowCount(), 1);
  EXPECT_EQ(cell(orders(), 0, 1).rfind("Sadašnji", 0), 0u) << cell(orders(), 0, 1);
  w.Stranice->setCurrentIndex(1);
  EXPECT_FALSE(hasCode("Vraćena šifra"));
  w.Stranice->setCurrentIndex(2);
  w.NalogVrste->setCurrentIndex(1);
  w.NalogStatus->setCurrentIndex(2);
  EXPECT_FALSE(child<QPushButton>("BitBtn10")->isEnabled());  // no new order among the executed ones

  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(backup)};
  dialogs.answers = {ui::Result::Yes};
  w.RestoreBackup->click();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "Baza je uspešno vraćena.");

  // The active tab is loaded again at the first kind and status.
  EXPECT_EQ(w.NalogVrste->currentIndex(), 0);
  EXPECT_EQ(w.NalogStatus->currentIndex(), 0);
  EXPECT_TRUE(child<QPushButton>("BitBtn10")->isEnabled());
  ASSERT_EQ(orders()->model()->rowCount(), 2);
  EXPECT_EQ(cell(orders(), 0, 1).rfind("Vraćeni prvi", 0), 0u) << cell(orders(), 0, 1);
  EXPECT_EQ(cell(orders(), 1, 1).rfind("Vraćeni drugi", 0), 0u);
  EXPECT_EQ(summary(), "Izabrano naloga: 0/2    Iznos (izabrano / ukupno): RSD: 0,00 / 80,00");

  // A command with its savepoint and prepared statements on the new connection.
  selectRows(orders(), {0, 1});
  dialogs.messages.clear();
  w.CopySelectedOrdersToPreparation();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Uspešno kopirano naloga: 2");
  EXPECT_EQ(orders()->model()->rowCount(), 4);

  // The other lists when their tabs are next shown.
  w.Stranice->setCurrentIndex(0);
  EXPECT_EQ(texts("ListaPlatioca", 1), std::vector<std::string>{"Vraćeni komitent"});
  w.Stranice->setCurrentIndex(1);
  EXPECT_TRUE(hasCode("Vraćena šifra"));

  // The program writes into the restored file through its own connection.
  exec("update komitenti set naziv = 'Posle vraćanja'");
  commit();
  w.Stranice->setCurrentIndex(0);
  EXPECT_EQ(texts("ListaPlatioca", 1), std::vector<std::string>{"Posle vraćanja"});
  testing_support::OpenDb check(dataDir() + "baza.db");
  db::Query q(check.tr);
  q.SQL.Add("select naziv from komitenti");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "Posle vraćanja");
}

}  // namespace
