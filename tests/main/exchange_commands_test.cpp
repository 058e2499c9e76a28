// The menu commands of the e-banking export, the Excel import, the .xls list
// and the envelope list, through the main window.
#include <filesystem>

#include "ListsFixture.h"
#include "os/Files.h"
#include "spreadsheet/Workbook.h"

namespace {

namespace fs = std::filesystem;

// Adds a temporary output folder and helpers that build exportable orders, read back the one shown
// message, and list the safety backups.
class Exchange : public ListsFixture {
 protected:
  testing_support::TempDir out;
  // An order every bank format takes.
  Order valid() {
    // Only the amount is set here; addValid supplies the accounts, description and place.
    Order o;
    o.iznos = 1500;
    return o;
  }
  int64_t addValid() {
    const int64_t id = addOrder(valid());
    // The description ends in three CR LF pairs, so exported text must cope with trailing line
    // breaks.
    exec("update nalozi set rn_pl = '160-0000000012345-95', rn_pr = '205-0000000054321-85', "
             "opis = 'Uplata' || char(13,10,13,10,13,10), mesto = 'Beograd' where id = " +
             std::to_string(id));
    return id;
  }
  // Expects exactly one message. When none was shown, it returns a static empty ShownMessage so
  // callers can still read its fields.
  const ShownMessage& only() {
    EXPECT_EQ(dialogs.messages.size(), 1u);
    static const ShownMessage none{};
    return dialogs.messages.empty() ? none : dialogs.messages.back();
  }
  std::vector<std::string> backups() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overload makes a missing backups folder yield an empty list instead of
    // throwing.
    for (const auto& e : fs::directory_iterator(dataDir() + "backups", ec))
      if (e.path().filename().string().rfind("pre-uvoza-", 0) == 0) names.push_back(e.path().string());
    return names;
  }
};

TEST_F(Exchange, ExportProposesTheFileByFormat) {
  addValid();
  TPocetna& w = start();
  // Both file dialogs are cancelled. Only what is proposed for format indexes 6 and 0 is checked,
  // and cancelling shows no message.
  dialogs.files = {std::nullopt, std::nullopt};
  w.MenuItem44Click(6);
  w.MenuItem44Click(0);
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, "Izvoz naloga");
  EXPECT_EQ(dialogs.fileDialogs[0].fileName, "OFFICE BANKING (XML)_20260615_103000");
  EXPECT_EQ(dialogs.fileDialogs[0].filter, "XML (*.xml)");
  EXPECT_EQ(dialogs.fileDialogs[0].defaultSuffix, "xml");
  EXPECT_TRUE(dialogs.fileDialogs[0].confirmOverwrite);
  EXPECT_EQ(dialogs.fileDialogs[1].fileName, "ERSTE_20260615_103000");
  EXPECT_EQ(dialogs.fileDialogs[1].filter, "TXT (*.txt)");
  EXPECT_EQ(dialogs.fileDialogs[1].defaultSuffix, "txt");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Exchange, ExportTellsEveryOutcomeAndLeavesTheList) {
  const int64_t good = addValid();
  addValid();
  const int64_t bad = addOrder({});  // no accounts
  TPocetna& w = start();
  const std::string target = out.file("izvoz.txt");
  struct Case {
    std::vector<int> rows;
    const char* deleteSql;
    std::string file;
    ui::MsgType type;
    const char* caption;
    std::string textStart;
    bool written;
  } cases[] = {
      {{}, nullptr, target, ui::MsgType::Information, "Info", "Niste selektovali nijedan nalog za export.", false},
      {{2}, nullptr, target, ui::MsgType::Warning, "Provera naloga za izvoz", "Nalog " + std::to_string(bad) + ": ",
       false},
      {{0}, nullptr, out.file("nema/izvoz.txt"), ui::MsgType::Error, "Izvoz nije završen", "", false},
      {{0, 1}, nullptr, target, ui::MsgType::Information, "Info", "Export naloga je završen.", true},
      {{1}, "update nalozi set obrisan = 1 where id = 2", out.file("obrisani.txt"), ui::MsgType::Warning,
       "Provera naloga za izvoz", "Nema naloga za izvoz.", false},
  };
  // The cases run in order on one window: an empty selection, the order without accounts, a target
  // in a folder that does not exist, a successful export of two rows, and finally a deletion
  // before exporting.
  for (const Case& c : cases) {
    if (c.deleteSql) {
      // Committed before the export, so the command sees order 2 as deleted, while the list on
      // screen still shows three rows.
      exec(c.deleteSql);
      commit();
    }
    // The selection is cleared first, so each case's rows are the whole selection.
    selectRows(orders(), {});
    for (int r : c.rows) orders()->selectionModel()->select(orders()->model()->index(r, 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.messages.clear();
    // Assigning replaces any file answer that an earlier case left unused because it stopped
    // before asking.
    dialogs.files = {QString::fromStdString(c.file)};
    w.MenuItem44Click(0);
    const ShownMessage& m = only();
    EXPECT_EQ(m.type, c.type) << c.textStart;
    EXPECT_EQ(m.caption, c.caption) << c.textStart;
    // rfind at position 0 is a starts-with test; the empty textStart of the missing-folder case
    // matches any error text.
    EXPECT_EQ(m.text.rfind(c.textStart, 0), 0u) << m.text;
    EXPECT_EQ(os::FileExists(c.file), c.written) << c.textStart;
    // Every outcome must close the query, keep all three rows listed, and leave the selection as
    // it was made.
    EXPECT_FALSE(w.Upit.Active());
    EXPECT_EQ(orders()->model()->rowCount(), 3);
    EXPECT_EQ(w.Orders()->SelectedRows(), c.rows);
  }
  // Only the two-row case wrote target, so the file must contain the amount 1500.
  EXPECT_NE(os::ReadFile(target).find("1500"), std::string::npos);
  (void)good;
}

TEST_F(Exchange, ImportMakesTheSafetyBackupThenReloads) {
  addOrder({});
  option("BezDatuma", "1");  // imported orders have no dates
  TPocetna& w = start();
  ASSERT_EQ(orders()->model()->rowCount(), 0);
  // Cancelled: no backup.
  dialogs.files = {std::nullopt};
  // A cancelled file dialog makes no backup and shows no message.
  w.MenuItem7Click();
  EXPECT_TRUE(backups().empty());
  EXPECT_TRUE(dialogs.messages.empty());

  dialogs.files = {QString::fromStdString(testing_support::TestDataDir() + "exchange/data/orders.xlsx")};
  w.MenuItem7Click();
  // A real import makes one backup and reports a row count equal to the rows now listed.
  ASSERT_EQ(backups().size(), 1u);
  EXPECT_EQ(only().caption, "Excel uvoz");
  EXPECT_EQ(only().type, ui::MsgType::Information);
  const int listed = orders()->model()->rowCount();
  EXPECT_EQ(only().text, "Uspešno uvezenih redova: " + std::to_string(listed));
  EXPECT_GT(listed, 0);
  // The options file records the new backup's path as the last backup.
  EXPECT_EQ(ini::IniFile(dataDir() + "Opcije.ini").ReadString("Backup", "LastFile", ""), backups()[0]);
  // The backup holds the database before the import.
  {
    testing_support::OpenDb copy(backups()[0]);
    db::Query q(copy.tr);
    q.SQL.SetText("select count(*) from nalozi");
    q.Open();
    // The copy holds the one order added earlier, so the backup was taken before the import wrote
    // anything.
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
  }

  // A file that is no workbook: nothing imported, the list stays.
  dialogs.messages.clear();
  // The first backup is removed, and one backup still exists after the failed import. So the
  // safety copy is made before the file is read, and the clients import later adds a second.
  fs::remove(backups()[0]);
  const std::string junk = out.file("junk.xlsx");
  os::WriteFile(junk, "no workbook");
  dialogs.files = {QString::fromStdString(junk)};
  w.MenuItem7Click();
  EXPECT_EQ(only().type, ui::MsgType::Error);
  const std::string tail = "\r\nUvoz nije izvršen. Ispravite fajl i pokušajte ponovo.";
  // Only the fixed tail is compared, because the text before it depends on the error.
  EXPECT_EQ(only().text.substr(only().text.size() - tail.size()), tail);
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_EQ(orders()->model()->rowCount(), listed);

  // Clients.
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(testing_support::TestDataDir() + "exchange/data/clients.xlsx")};
  w.BitBtn4Click();
  EXPECT_EQ(only().type, ui::MsgType::Information);
  const int clients = child<QTableView>("ListaPlatioca")->model()->rowCount();
  EXPECT_GT(clients, 0);
  EXPECT_EQ(only().text, "Uspešno uvezenih redova: " + std::to_string(clients));
  EXPECT_EQ(backups().size(), 2u);
}

// A backup folder where the safety copy ("pre-uvoza-…", 37 bytes) could not
// be opened by SQLite (504 bytes here): the import is not done, and no copy
// and no folder is made.
TEST_F(Exchange, AnImportWhoseSafetyCopyCouldNotBeOpenedIsNotDone) {
  // The expected wording rests on this 504-byte limit, so the test stops if the limit differs.
  ASSERT_EQ(testing_support::SqlitePathLimit(), 504u) << "the text is made for SQLite's limit of 512 bytes";
  // 480 bytes of folder, plus 1 separator, plus 37 for the copy's name gives 518, which is over
  // 504.
  const std::string folder = testing_support::FolderOfLength(out.path(), 480, "š");
  ini::IniFile(dataDir() + "Opcije.ini").WriteString("Backup", "Directory", folder);
  TPocetna& w = start();
  dialogs.messages.clear();
  const int before = orders()->model()->rowCount();
  dialogs.files = {QString::fromStdString(testing_support::TestDataDir() + "exchange/data/orders.xlsx")};
  w.MenuItem7Click();
  EXPECT_EQ(only().type, ui::MsgType::Error);
  EXPECT_EQ(only().caption, "Excel uvoz");
  EXPECT_EQ(only().text,
            "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi putanju od 518 "
            "bajtova, a baza podataka može da se otvori samo s putanjom do 504 bajta. Izaberite folder "
            "bliži korenu diska.\r\nUvoz nije izvršen. Ispravite fajl i pokušajte ponovo.");
  // The length check comes before anything is created, so the folder itself does not exist
  // afterwards.
  EXPECT_FALSE(os::DirectoryExists(folder));
  EXPECT_EQ(orders()->model()->rowCount(), before);
  // Counting through the window's own transaction shows that no orders were imported.
  db::Query q(w.Transakcije);
  q.SQL.SetText("select count(*) from nalozi");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

TEST_F(Exchange, XlsListHoldsTheListedOrders) {
  for (int i = 0; i < 3; ++i) addOrder({.iznos = 12.345});
  addOrder({.status = 2});
  TPocetna& w = start();
  selectRows(orders(), {1});
  int n = 0;
  // Each of the three commands writes the three listed orders to its own file, even though only
  // row 1 is selected.
  for (auto command : {&TPocetna::MenuItem16Click, &TPocetna::MenuItem41Click, &TPocetna::MenuItem42Click}) {
    const std::string file = out.file("lista" + std::to_string(n++) + ".xls");
    dialogs.files = {QString::fromStdString(file)};
    (w.*command)();
    ASSERT_TRUE(os::FileExists(file));
    auto book = spreadsheet::Workbook::Open(file);
    const spreadsheet::Worksheet sheet = book->ReadSheet(0);
    EXPECT_EQ(book->SheetName(0), "Upit");
    EXPECT_EQ(sheet.LastUsedRow(), 3u);  // header and the three listed orders
    // Row 1, column 11 reads back 12.35 for the stored 12.345, so the sheet holds the amount
    // rounded to two decimals.
    EXPECT_EQ(sheet.NumberValue(1, 11), 12.35);
    EXPECT_FALSE(w.Upit.Active());
  }
  // Only the last dialog is checked: it is titled for saving and asks no overwrite confirmation.
  EXPECT_FALSE(dialogs.fileDialogs.back().confirmOverwrite);
  EXPECT_EQ(dialogs.fileDialogs.back().title, "Sačuvaj u");
}

TEST_F(Exchange, EnvelopeListOfTheWholeListOrOfTheSelection) {
  addOrder({.platilac = "  Prvi\r\nUlica 1\r\n11000 Beograd\r\n"});
  addOrder({.platilac = "Drugi\r\n"});
  addOrder({.platilac = ""});
  TPocetna& w = start();
  // With nothing selected, the selection command returns before opening any file dialog.
  w.MenuItem36Click();  // nothing selected: not even the dialog
  EXPECT_TRUE(dialogs.fileDialogs.empty());
  w.ListaNalogPrenosColumnClick(0);  // "Br." descending: 3., 2., 1.
  const std::string file = out.file("koverte.dat");
  dialogs.files = {QString::fromStdString(file)};
  w.MenuItem37Click();
  // One CR LF line per order, in the descending order 3, 2, 1. Payer lines become |-separated
  // fields, with 11000 Beograd split at the space into 11000 and Beograd, leading spaces kept,
  // empty fields filling to six, and a trailing 0. The empty payer gives only separators and 0.
  EXPECT_EQ(os::ReadFile(file), "|||||0\r\nDrugi|||||0\r\n  Prvi|Ulica 1|11000|Beograd||0\r\n");
  // After the whole-list command, all three rows count as selected.
  EXPECT_EQ(w.Orders()->SelectedCount(), 3);
  selectRows(orders(), {1});
  dialogs.files = {QString::fromStdString(file)};
  w.MenuItem36Click();
  // After sorting, row 1 is order 2, so only Drugi is written, and it overwrites the earlier file.
  EXPECT_EQ(os::ReadFile(file), "Drugi|||||0\r\n");
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
