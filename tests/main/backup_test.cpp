// The backup group of the options tab, driven through the main window on a
// real database in a temporary data folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <signal.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "DataStore.h"
#include "RunApplication.h"
#include "SqliteFileHook.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ini/IniFile.h"
#include "os/Files.h"
#include "os/SignalPipe.h"

using testing_support::OpenDb;
using testing_support::TempDir;

namespace {

// Expected text of the error box when the swap is refused because another process holds the
// database. The test where a sqlite3 process keeps a transaction open compares it verbatim.
constexpr char kInUse[] =
    "Bazu koristi drugi proces ili je ostao aktivan dnevnik. Zatvorite druge programe i pokušajte "
    "ponovo.";
// Confirmation text shown before a restore. Answering No to it must leave the data folder and the
// backup folder exactly as they were.
constexpr char kQuestion[] =
    "Trenutni podaci biće zamenjeni izabranom kopijom. Pre zamene biće sačuvana trenutna baza. "
    "Nastaviti?";

// Opens the file on a connection of its own, separate from the program's, and joins the payers of
// all orders with commas. The inner ORDER BY id fixes the order group_concat sees, so the seeded
// database gives "Sada" and a MakeBackup file gives "Vraćen,Druga".
std::string Payers(const std::string& path) {
  OpenDb db(path);
  db::Query q(db.tr);
  q.SQL.Add("SELECT group_concat(platilac, ',') FROM (SELECT platilac FROM nalozi ORDER BY id)");
  q.Open();
  return q.Fields(0).AsString();
}

// Each test gets fresh temporary folders, a seeded active database and a running program. Tests
// reach the program through its main window w and script every dialog through dialogs.
class BackupTab : public ::testing::Test {
 protected:
  // home is exported as LOCALAPPDATA, so the program's data folder lies under it. elsewhere holds
  // backups and chosen paths outside the data folder.
  TempDir prog, home, runtime, elsewhere;
  // files answers file dialogs in order, answers answers message boxes, and messages records every
  // box shown. A std::nullopt file acts as a cancelled dialog: the tests that queue one expect
  // nothing made or stored.
  ScriptedDialogs dialogs;
  // Owns the started program. It is ended and reset in TearDown, and also inside tests that
  // restart it.
  std::unique_ptr<Program> program;
  // Non-owning pointer into program->pocetna. It must be read again after every StartProgram,
  // because the old window goes with the old program.
  TPocetna* w = nullptr;

  // Ends with a delimiter, so dbPath, backupDir and the ini path are plain concatenations.
  std::string dataDir() const { return home.path() + "Bravon/DUVADIZ UDU/data/"; }
  std::string dbPath() const { return dataDir() + "baza.db"; }
  // Default backup folder, with its trailing delimiter. The edit box, its hint and the file
  // dialogs are compared against it.
  std::string backupDir() const { return dataDir() + "backups/"; }
  // Builds a new IniFile on the data folder's Opcije.ini at each call, instead of keeping one
  // across the test.
  ini::IniFile options() const { return ini::IniFile(dataDir() + "Opcije.ini"); }

  // The program folder and the environment variables are set before the data folder is made and
  // before StartProgram. The program then finds its data under home.
  void SetUp() override {
    os::SetProgramDir(prog.path());
    setenv("LOCALAPPDATA", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // Creates the whole chain of folders down to data/.
    os::ForceDirectories(dataDir());
    // The active database starts as a byte copy of the template.
    os::WriteFile(dbPath(), os::ReadFile(testing_support::TemplateDatabasePath()));
    {
      // Seeds one order with payer 'Sada' and one customer. The braces end this connection's scope
      // before the program starts.
      OpenDb db(dbPath());
      db.exec("INSERT INTO nalozi (id_vrste, platilac, iznos, id_statusa) VALUES (1, 'Sada', 5, 1)");
      db.exec("INSERT INTO komitenti (naziv) VALUES ('Sadašnji komitent')");
      db.tr.Commit();
    }
    // StartProgram with no arguments. If it does not reach Running, the ASSERT ends SetUp with w
    // still null.
    program = StartProgram({});
    ASSERT_EQ(program->result, StartResult::Running);
    w = program->pocetna.get();
    // Cleared so each test counts only the boxes of its own actions.
    dialogs.messages.clear();
  }
  void TearDown() override {
    // Ends the program only if SetUp got as far as creating one.
    if (program) EndProgram(*program);
    program.reset();
    os::SetProgramDir("");
    unsetenv("LOCALAPPDATA");
  }

  // A backup elsewhere holding other orders.
  std::string MakeBackup(const std::string& name, const char* payer) {
    // Copies the template to elsewhere and adds two orders: the given payer (kind 1, amount 7) and
    // 'Druga' (kind 2, amount 8). The payer is pasted into the SQL text, so it must not contain a
    // quote.
    const std::string path = elsewhere.file(name);
    os::WriteFile(path, os::ReadFile(testing_support::TemplateDatabasePath()));
    OpenDb db(path);
    db.exec(std::string("INSERT INTO nalozi (id_vrste, platilac, iznos, id_statusa) VALUES (1, '") + payer +
            "', 7, 1), (2, 'Druga', 8, 1)");
    db.tr.Commit();
    return path;
  }
  // What the program's own connection reads now.
  std::string ProgramPayers() {
    // Runs the same query as Payers, but on the program's own transaction. It shows what the
    // running program reads after a restore or a refusal.
    db::Query q(w->Transakcije);
    q.SQL.Add("SELECT group_concat(platilac, ',') FROM (SELECT platilac FROM nalozi ORDER BY id)");
    q.Open();
    return q.Fields(0).AsString();
  }
  size_t Count(const std::string& folder, const std::string& mask) {
    // Number of entries in the folder whose names match the mask.
    return os::ListDirectory(folder, mask).size();
  }
  // Checks for exactly one box with this type, caption and text, and only an OK button. An ASSERT
  // failure here returns from this helper only, so the calling test goes on.
  void ExpectOnlyMessage(ui::MsgType type, const std::string& caption, const std::string& text) {
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].type, type);
    EXPECT_EQ(dialogs.messages[0].caption, caption);
    EXPECT_EQ(dialogs.messages[0].text, text);
    EXPECT_EQ(dialogs.messages[0].buttons, ui::Ok);
  }
};

// Every named label and button exists and shows its caption. The retention combo has its fixed
// items and hint, and the folder edit shows the default folder.
TEST_F(BackupTab, ControlsCarryTheirCaptionsItemsAndHints) {
  struct {
    const char* name;
    const char* text;
  } texts[] = {
      {"BackupDirectoryLabel", "Folder:"},
      {"ChooseBackupDirectory", "Izaberi..."},
      {"BackupRetentionLabel", "Čuvanje auto kopija:"},
      {"BackupNow", "Napravi rezervnu kopiju"},
      {"RestoreBackup", "Vrati rezervnu kopiju"},
  };
  for (const auto& t : texts) {
    // Names the control in any failure inside this iteration.
    SCOPED_TRACE(t.name);
    QWidget* c = w->findChild<QWidget*>(t.name);
    ASSERT_TRUE(c);
    // The table holds only labels and buttons, so every control that is not a label is read as a
    // button.
    const QString shown = qobject_cast<QLabel*>(c) ? qobject_cast<QLabel*>(c)->text()
                                                   : qobject_cast<QPushButton*>(c)->text();
    EXPECT_EQ(shown.toStdString(), t.text);
  }
  auto* combo = w->findChild<QComboBox*>("BackupRetentionCombo");
  ASSERT_TRUE(combo);
  // Not editable, so the four items below are the only values the user can pick.
  EXPECT_FALSE(combo->isEditable());
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  // Joining with '|' checks the order and the text of all items at once.
  EXPECT_EQ(items.join("|").toStdString(), "7 dana|30 dana|90 dana|Zauvek");
  EXPECT_EQ(combo->toolTip().toStdString(),
            "Pri pokretanju se brišu samo automatske kopije starije od roka. Ručne i kopije pre uvoza "
            "ili vraćanja se čuvaju.");
  auto* edit = w->findChild<QLineEdit*>("BackupDirectoryEdit");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isReadOnly());
  // No folder is configured, so the edit and its hint show the default folder with its delimiter.
  EXPECT_EQ(edit->text().toStdString(), backupDir());
  EXPECT_EQ(edit->toolTip().toStdString(), backupDir());
  // The daily backup of this start is the last one.
  EXPECT_EQ(os::ExtractFileName(w->BackupInfo->toolTip().toStdString()).rfind("auto-", 0), 0u);
}

TEST_F(BackupTab, ChoosingAFolderMakesItAndStoresItWithoutTheDelimiter) {
  // A cancelled chooser: the test checks its title and start folder, and that nothing is stored.
  dialogs.files = {std::nullopt};
  w->ChooseBackupDirectory->click();
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title.toStdString(), "Izaberite folder za rezervne kopije");
  // The dialog's start folder has no trailing delimiter; adding "/" gives backupDir().
  EXPECT_EQ(dialogs.fileDialogs[0].directory.toStdString() + "/", backupDir());
  EXPECT_FALSE(options().ValueExists("Backup", "Directory"));

  // A nested folder that does not exist yet. It is returned with a trailing delimiter and must be
  // created as a whole chain.
  const std::string chosen = elsewhere.file("a/b/kopije");
  dialogs.files = {QString::fromStdString(chosen + "/")};
  w->ChooseBackupDirectory->click();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(os::DirectoryExists(chosen));
  // Stored without the delimiter, but shown and returned by DataStore::GetBackupDir with it.
  EXPECT_EQ(options().ReadString("Backup", "Directory", ""), chosen);
  EXPECT_EQ(w->BackupDirectoryEdit->text().toStdString(), chosen + "/");
  EXPECT_EQ(w->BackupDirectoryEdit->toolTip().toStdString(), chosen + "/");
  EXPECT_EQ(DataStore::GetBackupDir(), chosen + "/");

  // A regular file named datoteka makes datoteka/kopije impossible to create. The error leaves the
  // stored and shown folder at the earlier choice.
  os::WriteFile(elsewhere.file("datoteka"), "x");
  dialogs.files = {QString::fromStdString(elsewhere.file("datoteka/kopije"))};
  w->ChooseBackupDirectory->click();
  ExpectOnlyMessage(ui::MsgType::Error, "Rezervne kopije", "Izabrani folder nije moguće napraviti.");
  EXPECT_EQ(options().ReadString("Backup", "Directory", ""), chosen);
  EXPECT_EQ(w->BackupDirectoryEdit->text().toStdString(), chosen + "/");
}

TEST_F(BackupTab, RetentionIsWrittenOnlyByTheUsersChoice) {
  // At start the program only set the combo, so the key is still absent.
  EXPECT_FALSE(options().ValueExists("Backup", "RetentionDays"));  // the start set the combo only
  const int days[] = {7, 30, 90, 0};
  // Setting the index alone is not a user choice; emitting activated is. Through days, position 3
  // writes 0, position 0 writes 7, position 2 writes 90 and position 1 writes 30.
  for (int position : {3, 0, 2, 1}) {
    w->BackupRetentionCombo->setCurrentIndex(position);
    emit w->BackupRetentionCombo->activated(position);
    // The default -5 tells a missing key apart from any value that was written.
    EXPECT_EQ(options().ReadInteger("Backup", "RetentionDays", -5), days[position]);
  }
  // With no item selected, calling the handler directly writes 30.
  w->BackupRetentionCombo->setCurrentIndex(-1);
  w->BackupRetentionChange();
  EXPECT_EQ(options().ReadInteger("Backup", "RetentionDays", -5), 30);
}

TEST_F(BackupTab, BackupNowMakesACheckedCopyAndNeverOverwritesAFile) {
  // A cancelled save dialog: it opens in the backup folder with a proposed name rucna-….db and the
  // .db filter, and shows no box.
  dialogs.files = {std::nullopt};
  w->BackupNow->click();
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  const ui::FileDialogSpec& spec = dialogs.fileDialogs[0];
  EXPECT_EQ(spec.directory.toStdString(), backupDir());
  EXPECT_TRUE(spec.fileName.startsWith("rucna-") && spec.fileName.endsWith(".db")) << spec.fileName.toStdString();
  EXPECT_EQ(spec.filter.toStdString(), "Rezervna kopija baze (*.db)");
  EXPECT_TRUE(dialogs.messages.empty());

  const std::string dest = elsewhere.file("moja kopija");  // taken as typed: no extension added
  dialogs.files = {QString::fromStdString(dest)};
  // A new file gets the copy and the information box. The copy holds the seeded payer, its path
  // becomes the note's hint and LastFile, and the program still reads its own data.
  w->BackupNow->click();
  ExpectOnlyMessage(ui::MsgType::Information, "Rezervna kopija", "Rezervna kopija je napravljena i proverena.");
  EXPECT_EQ(Payers(dest), "Sada");
  EXPECT_EQ(w->BackupInfo->toolTip().toStdString(), dest);
  EXPECT_EQ(options().ReadString("Backup", "LastFile", ""), dest);
  EXPECT_TRUE(w->BackupInfo->text().startsWith(QString::fromUtf8("Poslednja uspešna kopija: ")));
  EXPECT_EQ(ProgramPayers(), "Sada");

  // An existing file, even one that is no database, is refused. Its bytes stay as they were, and
  // the note keeps the earlier copy.
  const std::string existing = elsewhere.file("postoji.db");
  os::WriteFile(existing, "moj fajl");
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(existing)};
  w->BackupNow->click();
  ExpectOnlyMessage(ui::MsgType::Error, "Rezervna kopija",
                    "Rezervna kopija mora biti nova datoteka, različita od izvorne baze.");
  EXPECT_EQ(os::ReadFile(existing), "moj fajl");
  EXPECT_EQ(w->BackupInfo->toolTip().toStdString(), dest);
}

// Paths around SQLite's limit (504 bytes here) where the user chooses them:
// the manual backup's name, the backup folder and the restore's file. Each
// ends in a copy that opens, or in the message with nothing made, asked or
// stored.
TEST_F(BackupTab, PathsSqliteCannotOpenAreRefusedWhereTheUserChoosesThem) {
  // The message texts spell out 504 bytes, so the test stops if the helper reports another limit.
  ASSERT_EQ(testing_support::SqlitePathLimit(), 504u) << "the texts are made for SQLite's limit of 512 bytes";
  using testing_support::FolderOfLength;
  using testing_support::NameOfLength;
  // Middle part shared by the three path-length messages.
  const std::string limit = ", a baza podataka može da se otvori samo s putanjom do 504 bajta. ";
  // A deep folder of 400 bytes padded with "š". File names of 504 - deep.size() bytes then bring
  // full paths to exactly the wanted length.
  const std::string deep = FolderOfLength(elsewhere.file("r/"), 400, "š");
  ASSERT_TRUE(os::ForceDirectories(deep));

  // The manual backup: 504 bytes is a copy, 548 the message.
  const std::string fits = deep + NameOfLength(504 - deep.size(), "š");
  // A path of exactly 504 bytes is accepted.
  dialogs.files = {QString::fromStdString(fits)};
  w->BackupNow->click();
  ExpectOnlyMessage(ui::MsgType::Information, "Rezervna kopija", "Rezervna kopija je napravljena i proverena.");
  // The copy at the limit must also pass the program's own validation of a database file.
  DataStore::ValidateDatabaseFile(fits);
  EXPECT_EQ(Payers(fits), "Sada");
  // 548 bytes, beyond the limit; the message names that count.
  const std::string beyond = deep + NameOfLength(548 - deep.size(), "š");
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(beyond)};
  w->BackupNow->click();
  ExpectOnlyMessage(ui::MsgType::Error, "Rezervna kopija",
                    "Putanja rezervne kopije je predugačka: ima 548 bajtova" + limit +
                        "Izaberite kraći naziv ili folder bliži korenu diska.");
  // Only the accepted copy is in deep. The ".*" mask shows that the refused path left no hidden
  // file either.
  EXPECT_EQ(Count(deep, "*"), 1u);
  EXPECT_EQ(Count(deep, ".*"), 0u);
  // LastFile still names the accepted copy.
  EXPECT_EQ(options().ReadString("Backup", "LastFile", ""), fits);

  // The backup folder: one where the safety copy ("pre-vracanja-…", 40
  // bytes) would lie beyond the limit is not taken.
  const std::string longFolder = FolderOfLength(elsewhere.file("f/"), 486, "a");
  // The refused folder of 486 bytes is reported as 527, that is 41 bytes more. A folder of 463
  // bytes then gives 463 + 41 = 504, the limit, and is taken.
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(longFolder)};
  w->ChooseBackupDirectory->click();
  ExpectOnlyMessage(ui::MsgType::Error, "Rezervne kopije",
                    "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi putanju od "
                    "527 bajtova" + limit + "Izaberite folder bliži korenu diska.");
  // The refused folder is not created or stored, and the edit keeps the default.
  EXPECT_FALSE(os::DirectoryExists(longFolder));
  EXPECT_FALSE(options().ValueExists("Backup", "Directory"));
  EXPECT_EQ(w->BackupDirectoryEdit->text().toStdString(), backupDir());
  const std::string okFolder = FolderOfLength(elsewhere.file("g/"), 463, "a");
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(okFolder)};
  w->ChooseBackupDirectory->click();
  EXPECT_TRUE(dialogs.messages.empty());
  // okFolder ends with a delimiter, and it is stored without it.
  EXPECT_EQ(options().ReadString("Backup", "Directory", ""), okFolder.substr(0, okFolder.size() - 1));

  // The restore: a chosen file beyond the limit, and a backup folder set
  // before (by hand, or by an earlier version) where the safety copy could
  // not be opened: the message, and no question.
  const std::string before = os::ReadFile(dbPath());
  // 505 bytes, one past the limit. The file is a real backup, so only its path length refuses it.
  const std::string chosen = deep + NameOfLength(505 - deep.size(), "š");
  os::WriteFile(chosen, os::ReadFile(MakeBackup("dobra.db", "Vraćen")));
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(chosen)};
  w->RestoreBackup->click();
  ExpectOnlyMessage(ui::MsgType::Error, "Vraćanje kopije",
                    "Putanja datoteke baze je predugačka: ima 505 bajtova" + limit +
                        "Premestite datoteku u folder bliži korenu diska.");
  // Writes the long folder straight into the options, bypassing the chooser's check. The restore
  // must check it again before it asks its question, so only one box appears.
  options().WriteString("Backup", "Directory", longFolder);
  dialogs.messages.clear();
  dialogs.files = {QString::fromStdString(fits)};
  w->RestoreBackup->click();
  ExpectOnlyMessage(ui::MsgType::Error, "Vraćanje kopije",
                    "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi putanju od "
                    "527 bajtova" + limit + "Izaberite folder bliži korenu diska.");
  EXPECT_FALSE(os::DirectoryExists(longFolder));
  // The data folder still holds one *.db* entry, the database itself. Its bytes and what the
  // program reads are unchanged.
  EXPECT_EQ(Count(dataDir(), "*.db*"), 1u);
  EXPECT_EQ(os::ReadFile(dbPath()), before);
  EXPECT_EQ(ProgramPayers(), "Sada");
}

TEST_F(BackupTab, RestoreRefusalsChangeNothing) {
  // 5000 bytes of 'z' form a file that is no SQLite database.
  os::WriteFile(elsewhere.file("ostecena.db"), std::string(5000, 'z'));
  const std::string good = MakeBackup("dobra.db", "Vraćen");
  const std::string before = os::ReadFile(dbPath());
  const size_t backupsBefore = Count(backupDir(), "*");
  // In order: the active database by its path, the same file reached through "../data/", the
  // broken file, and a good backup answered No.
  struct Case {
    std::string file;
    std::vector<ui::Result> answers;
    std::vector<std::string> texts;  // every box shown, in order
  } cases[] = {
      {dbPath(), {}, {"Izaberite rezervnu kopiju, a ne aktivnu bazu."}},
      {dataDir() + "../data/baza.db", {}, {"Izaberite rezervnu kopiju, a ne aktivnu bazu."}},
      {elsewhere.file("ostecena.db"), {}, {"Datoteka nije ispravna SQLite baza."}},
      {good, {ui::Result::No}, {kQuestion}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dialogs.messages.clear();
    dialogs.files = {QString::fromStdString(c.file)};
    // Empty for the cases that must refuse before asking anything.
    dialogs.answers = {c.answers.begin(), c.answers.end()};
    w->RestoreBackup->click();
    ASSERT_EQ(dialogs.messages.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(dialogs.messages[i].text, c.texts[i]);
    const ShownMessage& last = dialogs.messages.back();
    // Without answers the last box is the refusal error; with an answer it is the Yes/No question.
    if (c.answers.empty()) {
      EXPECT_EQ(last.type, ui::MsgType::Error);
      EXPECT_EQ(last.caption, "Vraćanje kopije");
    } else {
      EXPECT_EQ(last.type, ui::MsgType::Confirmation);
      EXPECT_EQ(last.caption, "Vraćanje rezervne kopije");
      EXPECT_EQ(last.buttons, ui::Yes | ui::No);
    }
    // After every case the data folder holds only the database and the backup folder has no new
    // file. No safety copy is made unless the question is answered Yes.
    EXPECT_EQ(Count(dataDir(), "*.db*"), 1u);
    EXPECT_EQ(Count(backupDir(), "*"), backupsBefore);
  }
  // A cancelled file chooser shows no box. It opens in the backup folder with the .db filter.
  dialogs.files = {std::nullopt};
  dialogs.messages.clear();
  w->RestoreBackup->click();
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_FALSE(dialogs.fileDialogs.empty());
  EXPECT_EQ(dialogs.fileDialogs.back().directory.toStdString(), backupDir());
  EXPECT_EQ(dialogs.fileDialogs.back().filter.toStdString(), "Rezervna kopija baze (*.db)");
  // After all refusals the database bytes and the program's view are as at the start.
  EXPECT_EQ(os::ReadFile(dbPath()), before);
  EXPECT_EQ(ProgramPayers(), "Sada");
}

TEST_F(BackupTab, RestoreReplacesTheDatabaseAndKeepsTheCurrentDataAsASafetyCopy) {
  const std::string good = MakeBackup("dobra.db", "Vraćen");
  // Non-default page, kind and status, so the reset after the restore can be seen.
  w->Stranice->setCurrentIndex(2);
  w->NalogVrste->setCurrentIndex(2);
  w->NalogStatus->setCurrentIndex(1);
  dialogs.files = {QString::fromStdString(good)};
  dialogs.answers = {ui::Result::Yes};
  w->RestoreBackup->click();
  // The question, then an information box captioned "Rezervna kopija", unlike the refusal caption
  // "Vraćanje kopije".
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, kQuestion);
  EXPECT_EQ(dialogs.messages[1].type, ui::MsgType::Information);
  EXPECT_EQ(dialogs.messages[1].caption, "Rezervna kopija");
  EXPECT_EQ(dialogs.messages[1].text, "Baza je uspešno vraćena.");

  // No preparation file is left in the data folder after success.
  EXPECT_EQ(Count(dataDir(), "restore-priprema*"), 0u);
  // Exactly one safety copy holds the pre-restore data "Sada". It becomes the last recorded backup
  // in the note and in LastFile.
  const auto safety = os::ListDirectory(backupDir(), "pre-vracanja-*.db");
  ASSERT_EQ(safety.size(), 1u);
  EXPECT_EQ(Payers(backupDir() + safety[0].name), "Sada");
  EXPECT_EQ(w->BackupInfo->toolTip().toStdString(), backupDir() + safety[0].name);
  EXPECT_EQ(options().ReadString("Backup", "LastFile", ""), backupDir() + safety[0].name);
  // Both the file and the program's connection now read the backup's rows.
  EXPECT_EQ(Payers(dbPath()), "Vraćen,Druga");
  EXPECT_EQ(ProgramPayers(), "Vraćen,Druga");
  // The three combos are reloaded with three items each, and kind and status go back to index 0.
  EXPECT_EQ(w->NalogVrste->count(), 3);
  EXPECT_EQ(w->NalogVrste->currentIndex(), 0);
  EXPECT_EQ(w->NalogStatus->count(), 3);
  EXPECT_EQ(w->NalogStatus->currentIndex(), 0);
  EXPECT_EQ(w->OpcijeOnPrintStatus->count(), 3);

  // The shared queries work on the new connection.
  w->LoadOrderKinds();
  // Loading the kinds again on the new connection still yields three items.
  EXPECT_EQ(w->NalogVrste->count(), 3);
}

// Another program in a transaction on the database: the swap is refused, and
// the program goes on with its unchanged database.
TEST_F(BackupTab, RestoreRefusedWhileAnotherProgramHoldsTheDatabase) {
  const std::string good = MakeBackup("dobra.db", "Vraćen");
  QProcess other;
  // A sqlite3 shell on the active database. BEGIN followed by a SELECT takes a shared lock that
  // lasts until its transaction ends.
  other.start("sqlite3", {QString::fromStdString(dbPath())});
  ASSERT_TRUE(other.waitForStarted());
  other.write("BEGIN;\nSELECT 'drzim ' || count(*) FROM nalozi;\n");
  QByteArray out;
  while (!out.contains("drzim") && other.waitForReadyRead(5000)) out += other.readAllStandardOutput();
  // Waits until the marker line is read, so the lock is surely held before the restore starts.
  // "drzim 1" also shows that it counted the one seeded order.
  ASSERT_TRUE(out.contains("drzim 1")) << out.toStdString();

  const std::string before = os::ReadFile(dbPath());
  dialogs.files = {QString::fromStdString(good)};
  dialogs.answers = {ui::Result::Yes};
  w->RestoreBackup->click();
  // Closing stdin ends sqlite3 and releases its lock, but only after the restore has returned.
  other.closeWriteChannel();
  other.waitForFinished();

  // The question, then kInUse. The database, the absence of a preparation file, the connection and
  // the program's data all stay as before.
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].type, ui::MsgType::Error);
  EXPECT_EQ(dialogs.messages[1].caption, "Vraćanje kopije");
  EXPECT_EQ(dialogs.messages[1].text, kInUse);
  EXPECT_EQ(os::ReadFile(dbPath()), before);
  EXPECT_EQ(Count(dataDir(), "restore-priprema*"), 0u);
  EXPECT_TRUE(w->Konekcija.Connected());
  EXPECT_EQ(ProgramPayers(), "Sada");
  // The safety copy was made and stays recorded.
  const auto safety = os::ListDirectory(backupDir(), "pre-vracanja-*.db");
  // The safety copy was made before the swap was refused, so it still counts as the last backup.
  ASSERT_EQ(safety.size(), 1u);
  EXPECT_EQ(w->BackupInfo->toolTip().toStdString(), backupDir() + safety[0].name);
}

// Sets a file's last-write time this many seconds before now.
void WrittenAgo(const std::string& path, int seconds) {
  // Sets both the access and the modification time to now minus the given seconds, in whole
  // seconds. An ASSERT failure returns from this helper only.
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time(nullptr) - seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The note as it shows a copy: its file's time to the minute.
std::string NoteFor(const std::string& path) {
  // Expected note for a copy: its file time in fixed-width, zero-padded fields, so a day 5 prints
  // as 05.
  const auto age = os::FileAge(path);
  // A missing file gives text no note can equal, so the comparison fails and names the path.
  if (!age) return "no time for " + path;
  const dt::DateParts p = dt::Decode(*age);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", p.day, p.month, p.year, p.hour, p.minute);
  return std::string("Poslednja uspešna kopija: ") + buf;
}

// The day's automatic copy that a later start finds is older than a copy
// made since: after the restart the note and LastFile name the latest.
TEST_F(BackupTab, AfterARestartTheNoteNamesTheLatestCopy) {
  // This start made the day's automatic copy and recorded it as LastFile.
  const std::string daily = options().ReadString("Backup", "LastFile", "");
  ASSERT_EQ(os::ExtractFileName(daily).rfind("auto-", 0), 0u) << daily;
  WrittenAgo(daily, 3600);  // the first start of the day, an hour ago
  // A restore since then: its safety copy is the latest.
  const std::string good = MakeBackup("dobra.db", "Vraćen");
  dialogs.files = {QString::fromStdString(good)};
  dialogs.answers = {ui::Result::Yes};
  w->RestoreBackup->click();
  // The restore adds a safety copy newer than the daily one.
  const auto safety = os::ListDirectory(backupDir(), "pre-vracanja-*.db");
  ASSERT_EQ(safety.size(), 1u);
  const std::string latest = backupDir() + safety[0].name;

  // A manual copy outside the backup folder, two hours old, older than the daily copy.
  const std::string olderManual = elsewhere.file("stara rucna.db");
  os::WriteFile(olderManual, os::ReadFile(good));
  WrittenAgo(olderManual, 7200);
  // Never created, so the recorded file does not exist at the restart.
  const std::string deleted = elsewhere.file("obrisana.db");
  const struct {
    const char* name;
    std::string recorded;  // LastFile before the restart; empty: as the restore left it
    std::string expected;
  } cases[] = {
      {"the safety copy of the restore", "", latest},
      {"a manual copy older than the day's", olderManual, daily},
      {"a recorded copy deleted since", deleted, daily},
      {"nothing recorded", "-", daily},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "-" clears LastFile and LastTime. An empty value keeps what the restore left.
    if (c.recorded == "-") {
      options().WriteString("Backup", "LastFile", "");
      options().WriteString("Backup", "LastTime", "0");
    } else if (!c.recorded.empty()) {
      // Each rewritten LastFile gets LastTime "0" with it.
      options().WriteString("Backup", "LastFile", c.recorded);
      options().WriteString("Backup", "LastTime", "0");
    }
    // Restart; w is read again from the new program.
    EndProgram(*program);
    program.reset();
    program = StartProgram({});
    ASSERT_EQ(program->result, StartResult::Running);
    w = program->pocetna.get();
    // The older manual copy and the missing file both give way to the daily copy, while the
    // restore's safety copy stays the latest.
    EXPECT_EQ(options().ReadString("Backup", "LastFile", ""), c.expected);
    EXPECT_EQ(w->BackupInfo->toolTip().toStdString(), c.expected);
    EXPECT_EQ(w->BackupInfo->text().toStdString(), NoteFor(c.expected));
    EXPECT_EQ(Count(backupDir(), "auto-*"), 1u);  // the day's copy was found, not made again
  }
}

// The busy pointer is up while the copies of a restore run, and gone again
// when its closing box shows, whether the restore succeeded or failed.
TEST_F(BackupTab, TheRestoreShowsTheBusyPointerWhileItWorks) {
  // Two cases: a successful restore, and one whose safety copy fails because the backup folder is
  // configured under a regular file "zid".
  const std::string good = MakeBackup("dobra.db", "Vraćen");
  const struct {
    const char* name;
    std::function<void()> before;
    const char* closing;
  } cases[] = {
      {"restored", [] {}, "Baza je uspešno vraćena."},
      {"the safety copy fails",
       [&] {
         // A regular file makes zid/kopije impossible to create.
         os::WriteFile(elsewhere.file("zid"), "nije folder");
         options().WriteString("Backup", "Directory", elsewhere.file("zid/kopije"));
       },
       "Rezervnu kopiju nije moguće kreirati."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    std::vector<bool> busyAtCopy;
    dialogs.messages.clear();
    dialogs.files = {QString::fromStdString(good)};
    dialogs.answers = {ui::Result::Yes};
    {
      // The hook is keyed on "restore-priprema". Each time its callback runs, it records whether
      // QApplication has an override cursor. The braces end the hook before the checks.
      testing_support::SqliteFileHook hook(
          "restore-priprema", [&](const std::string&) { busyAtCopy.push_back(QApplication::overrideCursor() != nullptr); });
      w->RestoreBackup->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The busyPointer flag recorded for the question and for the closing box must be false.
    EXPECT_FALSE(dialogs.messages[0].busyPointer);  // the question
    EXPECT_EQ(dialogs.messages[1].text, c.closing);
    EXPECT_FALSE(dialogs.messages[1].busyPointer);
    // The hook ran at least once in both cases, even when the safety copy failed.
    ASSERT_FALSE(busyAtCopy.empty());
    // Every recorded call saw the busy cursor, and none is left afterwards.
    EXPECT_EQ(std::count(busyAtCopy.begin(), busyAtCopy.end(), false), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// The end signal comes as the question is answered, while the restore waits
// for the window to repaint: the restore is let finish, then the window closes.
TEST_F(BackupTab, AnEndSignalDuringTheRestoreLetsItFinishBeforeTheClose) {
  // The SetUp program is ended, then started again with an os::SignalPipe on kEndSignals passed to
  // StartProgram.
  EndProgram(*program);
  program.reset();
  os::SignalPipe endSignals(kEndSignals);
  program = StartProgram({}, &endSignals);
  ASSERT_EQ(program->result, StartResult::Running);
  w = program->pocetna.get();
  w->Stranice->setCurrentIndex(2);
  w->NalogVrste->setCurrentIndex(2);
  w->NalogStatus->setCurrentIndex(1);

  // Records the window's visibility at every box. It raises SIGTERM at the confirmation, just
  // before returning the scripted answer.
  struct SignalOnTheAnswer : ScriptedDialogs {
    TPocetna* window = nullptr;
    std::vector<bool> windowShown;  // at each box
    ui::Result Message(QWidget* parent, ui::MsgType type, const QString& caption, const QString& text,
                       int buttons) override {
      windowShown.push_back(window->isVisible());
      if (type == ui::MsgType::Confirmation) raise(SIGTERM);
      return ScriptedDialogs::Message(parent, type, caption, text, buttons);
    }
  } script;
  script.window = w;
  script.files = {QString::fromStdString(MakeBackup("dobra.db", "Vraćen"))};
  script.answers = {ui::Result::Yes};
  // The click is queued so that it runs inside QApplication::exec below.
  QTimer::singleShot(0, w, [this] { w->RestoreBackup->click(); });
  QTimer limit;
  // After 10 s the loop exits with 99, so a hang fails the check on exec's result instead of
  // blocking.
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  limit.start(10000);
  // 0 means the program left the loop by itself after the restore and the signal.
  EXPECT_EQ(QApplication::exec(), 0);

  ASSERT_EQ(script.messages.size(), 2u);
  EXPECT_EQ(script.messages[0].text, kQuestion);
  EXPECT_EQ(script.messages[1].text, "Baza je uspešno vraćena.");
  // The window was still shown at both boxes, so the close waited for the closing box.
  EXPECT_EQ(script.windowShown, (std::vector<bool>{true, true}));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ProgramPayers(), "Vraćen,Druga");
  EXPECT_EQ(w->NalogVrste->currentIndex(), 0);
  EXPECT_EQ(w->NalogStatus->currentIndex(), 0);
  // The program is ended before the checks below, which read the files over fresh connections.
  EndProgram(*program);
  program.reset();

  EXPECT_EQ(Payers(dbPath()), "Vraćen,Druga");
  EXPECT_EQ(Count(dataDir(), "restore-priprema*"), 0u);
  const auto safety = os::ListDirectory(backupDir(), "pre-vracanja-*.db");
  ASSERT_EQ(safety.size(), 1u);
  EXPECT_EQ(Payers(backupDir() + safety[0].name), "Sada");
  EXPECT_EQ(options().ReadString("Backup", "LastFile", ""), backupDir() + safety[0].name);
  // Options written at the close: page 2 stays active, and id_vrste is "0", reflecting the reset
  // after the restore rather than index 2 chosen before it.
  EXPECT_EQ(options().ReadString("Program", "ActivePage", ""), "2");
  EXPECT_EQ(options().ReadString("Program", "id_vrste", ""), "0");
}

}  // namespace
