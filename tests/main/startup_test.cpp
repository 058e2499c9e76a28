// Program start and end, driven offscreen against temporary program and data folders.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "DataStore.h"
#include "DatePicker.h"
#include "RunApplication.h"
#include "ScriptedDialogs.h"
#include "SystemInfo.h"
#include "TestSupport.h"
#include "VersionInfo.h"
#include "ini/IniFile.h"
#include "os/Clock.h"
#include "os/Files.h"
#include "os/SignalPipe.h"
#include "printer/RawPrinter.h"
#include "ucitavanje1.h"

using testing_support::TempDir;

namespace {

// Fixture that points the program's folder, its data root and the runtime folder at fresh
// temporary folders, so every start sees only what the test put there, and that records each URL
// the program asks to open instead of handing it to the desktop.
class StartupTest : public ::testing::Test {
 protected:
  TempDir prog, home, runtime;
  // Captures each message box the program raises, so tests can count and compare them; a box that
  // would wait for a click returns at once.
  ScriptedDialogs dialogs;
  // Filled by the URL opener installed in SetUp, in the order the program asked, so the help tests
  // can count opens.
  std::vector<QUrl> opened;

  void SetUp() override {
    os::SetProgramDir(prog.path());
    setenv("LOCALAPPDATA", home.path().c_str(), 1);
    // The single-instance guard keeps its lock and socket under this folder, so a start here never
    // meets a running copy of the real program.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // The opener reports success for every URL, so the program goes on as if the system handler
    // had taken it.
    ui::SetUrlOpener([this](const QUrl& u) {
      opened.push_back(u);
      return true;
    });
  }
  void TearDown() override {
    // Clears the program folder and the opener so the next test cannot reach this test's temporary
    // folders.
    os::SetProgramDir("");
    unsetenv("LOCALAPPDATA");
    ui::SetUrlOpener({});
  }

  // home.path() already ends with a separator, so the company and product folders are appended
  // directly; the other paths are built from this one.
  std::string dataDir() const { return home.path() + "Bravon/DUVADIZ UDU/data/"; }
  std::string iniPath() const { return dataDir() + "Opcije.ini"; }
  void installTemplate() {
    std::filesystem::copy_file(testing_support::TemplateDatabasePath(), prog.file("baza-template.db"));
  }
  // Counts only the "auto-*.db" copies in the default backup folder under the data folder; a test
  // that moves the backup folder has to list that folder itself.
  size_t autoBackups() const {
    return os::ListDirectory(dataDir() + "backups/", "auto-*.db").size();
  }
  // Exact text match against any message shown so far, whatever its type or caption.
  bool shown(const char* text) const {
    for (const auto& m : dialogs.messages)
      if (m.text == text) return true;
    return false;
  }
};

TEST_F(StartupTest, FirstStartMakesDatabaseFromTemplateBacksItUpAndOpensIt) {
  // A template beside the program and no data folder yet is the first-run case: the database is
  // made by copying the template.
  installTemplate();
  auto p = StartProgram({"duvadiz-udu"});
  ASSERT_EQ(p->result, StartResult::Running);
  // The streamed text is evaluated only when the assertion fails, that is when the list is not
  // empty, so index 0 exists.
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(dataDir() + "baza.db"));
  const auto backups = os::ListDirectory(dataDir() + "backups/", "auto-*.db");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(dataDir() + "backups/" + backups[0].name));
  EXPECT_TRUE(p->pocetna->Konekcija.Connected());
  EXPECT_TRUE(p->pocetna->isVisible());
  EXPECT_TRUE(p->pocetna->FirstShown());
  // Both checks together rule out the label's other wording, the one saying no copy was found.
  EXPECT_TRUE(p->pocetna->BackupInfo->text().startsWith(QString::fromUtf8("Poslednja uspešna kopija: ")));
  EXPECT_FALSE(p->pocetna->BackupInfo->text().contains(QString::fromUtf8("nije pronađena")));
  // The tooltip carries the full path of the one copy listed above.
  EXPECT_EQ(p->pocetna->BackupInfo->toolTip().toStdString(), dataDir() + "backups/" + backups[0].name);

  // The status and kind lists come from the database.
  EXPECT_EQ(p->pocetna->NalogStatus->count(), 3);
  EXPECT_EQ(p->pocetna->NalogStatus->currentIndex(), 0);
  EXPECT_EQ(p->pocetna->NalogVrste->count(), 3);
  EXPECT_EQ(p->pocetna->NalogVrste->currentIndex(), 0);
  // Defaults when no options file exists yet: the print status starts at position 1 and the export
  // status at position 2.
  EXPECT_EQ(p->pocetna->OpcijeOnPrintStatus->currentIndex(), 1);
  EXPECT_EQ(p->pocetna->OpcijeOnExportStatus->currentIndex(), 2);

  EndProgram(*p);
  // Options are written when the program ends, not at start.
  EXPECT_TRUE(os::FileExists(iniPath()));
}

TEST_F(StartupTest, MainWindowHasItsTabsCaptionAndInfo) {
  installTemplate();
  auto p = StartProgram({});
  ASSERT_EQ(p->result, StartResult::Running);
  TPocetna& w = *p->pocetna;
  // The captions are compared exactly, trailing spaces included.
  const char* captions[] = {"Komitenti       ", "Šifre plaćanja      ", "Nalozi    ", "Opcije    ", "Info"};
  ASSERT_EQ(w.Stranice->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Stranice->tabText(i).toStdString(), captions[i]);
  // On a first run the window opens on the last tab, Info, at index 4.
  EXPECT_EQ(w.Stranice->currentIndex(), 4);  // Info on a first run
  EXPECT_EQ(w.windowTitle().toStdString(),
            std::string("DUVADIZ UDU - v.") + version::FileVersion + "  [" + WindowsVersionText() + "]");
  EXPECT_EQ(w.InfoCompany->text(), "Bravon");
  EXPECT_EQ(w.InfoProductName->text(), "DUVADIZ UDU");
  const std::string fileVersion = version::FileVersion;
  // Three dots means the file version has four numeric parts.
  EXPECT_EQ(std::count(fileVersion.begin(), fileVersion.end(), '.'), 3);
  EXPECT_EQ(w.Label3->text(), "DAREROVIVU ZAREVAD");
  EXPECT_GE(w.width(), 840);
  EXPECT_GE(w.height(), 600);

  // Help and the header link go to the system's handler.
  w.Label2Click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString().toStdString(), version::WebAddress);
  // Without help.pdf the click opens nothing and, as checked below, shows no message either.
  w.SpeedButton5Click();  // no help.pdf beside the program: nothing happens
  EXPECT_EQ(opened.size(), 1u);
  // Only the file's presence matters here; its bytes are just a PDF header.
  os::WriteFile(prog.file("help.pdf"), "%PDF-1.4\n");
  w.SpeedButton5Click();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].toLocalFile().toStdString(), prog.file("help.pdf"));
  EXPECT_TRUE(dialogs.messages.empty());
}

// The title's text is centred across the window, whatever stands at the
// header's right, at the design width and wider; the maker's label stays clear of it.
TEST_F(StartupTest, HeaderTitleIsCentredAcrossTheWindow) {
  installTemplate();
  auto p = StartProgram({});
  ASSERT_EQ(p->result, StartResult::Running);
  TPocetna& w = *p->pocetna;
  // Where a label's text lies across the window, by its alignment.
  const auto textSpan = [&w](const QLabel* l) {
    // Computes where the label's text actually lies in window coordinates. Right-aligned text ends
    // at the box's right edge; anything else is taken as centred. For a box 100 wide at x=370 with
    // text 60 wide: centred gives 390 to 450, right-aligned gives 410 to 470.
    const QRect box = l->contentsRect();
    const int advance = l->fontMetrics().horizontalAdvance(l->text());
    // A text wider than its box would be clipped, and the span computed below would then be wrong.
    EXPECT_LE(advance, box.width()) << l->objectName().toStdString();
    const int boxLeft = l->mapTo(&w, box.topLeft()).x();
    const double left = (l->alignment() & Qt::AlignRight) ? boxLeft + box.width() - advance
                                                          : boxLeft + (box.width() - advance) / 2.0;
    return std::pair<double, double>{left, left + advance};
  };
  // Checked at the design width 840 and at a wider 1300, so a centring that only holds at one
  // width fails.
  for (const int width : {840, 1300}) {
    w.resize(width, 601);
    // Posted layout requests are delivered first so child geometry matches the new size before
    // anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.width(), width);
    const auto [left, right] = textSpan(w.Label3);
    // The title's midpoint may sit at most 1.5 pixels off the window's midpoint; for 840 that
    // means between 418.5 and 421.5.
    EXPECT_NEAR((left + right) / 2.0, w.width() / 2.0, 1.5) << width;
    // Both the maker's label and the link must start to the right of the title's end, so they
    // never overlap it.
    EXPECT_LT(right, textSpan(w.JLabel1).first) << width;
    EXPECT_LT(right, textSpan(w.Label2).first) << width;
  }
}

TEST_F(StartupTest, NeitherDatabaseNorTemplateShowsTheMessageAndWritesNothing) {
  // No template and no database: the start must fail with the closing message alone.
  auto p = StartProgram({});
  EXPECT_EQ(p->result, StartResult::DatabaseError);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Dogodila se greška prilikom otvaranja baze, program će biti ugašen!");
  EXPECT_EQ(dialogs.messages[0].buttons, ui::Ok);
  // The window object exists even though the start failed; it is just never shown.
  ASSERT_TRUE(p->pocetna);
  EXPECT_FALSE(p->pocetna->isVisible());
  EndProgram(*p);
  // Neither the options file nor the database may appear after a failed start.
  EXPECT_FALSE(os::FileExists(iniPath()));
  EXPECT_FALSE(os::FileExists(dataDir() + "baza.db"));
}

TEST_F(StartupTest, SecondStartEndsAtOnceAndChangesNothing) {
  installTemplate();
  auto first = StartProgram({});
  ASSERT_EQ(first->result, StartResult::Running);
  // A missing options file is compared as an empty text, so the check at the end also holds when
  // the first instance has not written one.
  const std::string iniBefore = os::FileExists(iniPath()) ? os::ReadFile(iniPath()) : "";
  const size_t backupsBefore = autoBackups();

  int received = -1;
  QStringList args;
  // Connected before the second start so the hand-over of its arguments cannot be missed.
  QObject::connect(first->guard.get(), &ui::SingleInstance::OtherInstance,
                   [&](int n, const QStringList& a) {
                     received = n;
                     args = a;
                   });
  auto second = StartProgram({"duvadiz-udu", "--nesto"});
  EXPECT_EQ(second->result, StartResult::SecondInstance);
  // A second instance ends before it builds any window.
  EXPECT_FALSE(second->pocetna);
  EndProgram(*second);

  // The running instance gets the arguments at its next poll and ignores them.
  for (int i = 0; i < 30 && received < 0; ++i) {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_EQ(received, 2);
  EXPECT_EQ(args, QStringList({"duvadiz-udu", "--nesto"}));
  // The second start made no backup and left the options as they were.
  EXPECT_EQ(autoBackups(), backupsBefore);
  EXPECT_EQ(os::FileExists(iniPath()) ? os::ReadFile(iniPath()) : "", iniBefore);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartupTest, StaleSocketOfACrashedInstanceIsTakenOver) {
  installTemplate();
  ui::SingleInstance probe("Rorizer");
  // A plain file where the socket would be: nobody answers there.
  os::WriteFile(probe.ServerName().toStdString(), "");
  auto p = StartProgram({});
  EXPECT_EQ(p->result, StartResult::Running);
}

TEST_F(StartupTest, FailingDailyBackupWarnsAndTheProgramStillOpens) {
  installTemplate();
  os::ForceDirectories(dataDir());
  // A regular file named like a folder makes the backup folder below it impossible to create, so
  // the daily copy fails while the database itself is fine.
  os::WriteFile(home.file("blocker"), "not a folder");
  ini::IniFile(iniPath()).WriteString("Backup", "Directory", home.file("blocker") + "/backups");
  auto p = StartProgram({});
  ASSERT_EQ(p->result, StartResult::Running);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
  EXPECT_EQ(dialogs.messages[0].caption, "Rezervna kopija");
  EXPECT_EQ(dialogs.messages[0].text, "Rezervnu kopiju nije moguće kreirati.");
  EXPECT_EQ(p->pocetna->BackupInfo->text().toStdString(),
            "Dnevna kopija nije uspela; proverite prethodnu kopiju.");
  EXPECT_TRUE(p->pocetna->Konekcija.Connected());
  EXPECT_TRUE(p->pocetna->isVisible());
}

TEST_F(StartupTest, DamagedDatabaseIsNeverReplacedNorWritten) {
  installTemplate();
  os::ForceDirectories(dataDir());
  // 4096 bytes of 'x', with no SQLite header.
  const std::string junk(4096, 'x');
  os::WriteFile(dataDir() + "baza.db", junk);
  auto p = StartProgram({});
  // Either of the two checks may be the one that rejects the file; both texts are accepted.
  EXPECT_TRUE(shown("Datoteka nije ispravna SQLite baza.") ||
              shown("Provera ispravnosti baze nije prošla."));
  EndProgram(*p);
  // The program is destroyed before the file is read back, so the comparison sees the state after
  // it has let go of everything.
  p.reset();
  EXPECT_EQ(os::ReadFile(dataDir() + "baza.db"), junk);
  // No copy of a damaged database is kept as a backup.
  EXPECT_EQ(autoBackups(), 0u);
}

// A file SQLite cannot read is a connection that does not open: after the
// daily copy's warning only the closing message, and nothing is written.
TEST_F(StartupTest, UnreadableDatabaseEndsTheStartWithTheClosingMessage) {
  const std::string templateBytes = os::ReadFile(testing_support::TemplateDatabasePath());
  const std::pair<const char*, std::string> cases[] = {
      {"not a database", std::string(4096, 'x')},
      {"a short text", "hello"},
      {"the first page of a database", templateBytes.substr(0, 4096)},
  };
  for (const auto& [what, bytes] : cases) {
    os::ForceDirectories(dataDir());
    os::WriteFile(dataDir() + "baza.db", bytes);
    // The recorder is shared across the loop, so each case starts from an empty list.
    dialogs.messages.clear();
    auto p = StartProgram({});
    EXPECT_EQ(p->result, StartResult::DatabaseError) << what;
    // Exactly two boxes: the daily copy's warning, then the closing message.
    ASSERT_EQ(dialogs.messages.size(), 2u) << what << ": " << dialogs.messages.back().text;
    EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning) << what;
    EXPECT_EQ(dialogs.messages[0].caption, "Rezervna kopija") << what;
    EXPECT_TRUE(dialogs.messages[0].text == "Datoteka nije ispravna SQLite baza." ||
                dialogs.messages[0].text == "Provera ispravnosti baze nije prošla.")
        << what << ": " << dialogs.messages[0].text;
    // The closing message is a plain box with no caption and only an Ok button.
    EXPECT_EQ(dialogs.messages[1].type, ui::MsgType::Plain) << what;
    EXPECT_EQ(dialogs.messages[1].caption, "") << what;
    EXPECT_EQ(dialogs.messages[1].text, "Dogodila se greška prilikom otvaranja baze, program će biti ugašen!");
    EXPECT_EQ(dialogs.messages[1].buttons, ui::Ok);
    ASSERT_TRUE(p->pocetna);
    EXPECT_FALSE(p->pocetna->isVisible()) << what;
    EXPECT_FALSE(p->pocetna->Konekcija.Connected()) << what;
    EndProgram(*p);
    p.reset();
    // The unreadable file is left byte for byte, and nothing else is written.
    EXPECT_EQ(os::ReadFile(dataDir() + "baza.db"), bytes) << what;
    EXPECT_FALSE(os::FileExists(iniPath())) << what;
    EXPECT_EQ(autoBackups(), 0u) << what;
  }
}

TEST_F(StartupTest, FirstRunShowsTheDefaultOptions) {
  installTemplate();
  auto p = StartProgram({});
  ASSERT_EQ(p->result, StartResult::Running);
  TPocetna& w = *p->pocetna;
  EXPECT_EQ(w.StampacSivTip->currentText().toStdString(), "Laserski štampač");
  // The paper size list has 117 entries; the default and one entry are spot-checked below.
  EXPECT_EQ(w.PapirVel->count(), 117);
  EXPECT_EQ(w.PapirVel->currentText().toStdString(), "DL Envelope, 110 x 220 mm");
  EXPECT_EQ(w.PapirVel->itemText(5).toStdString(), "Legal, 8 1/2 x 14\"'");
  EXPECT_EQ(w.PapirOrent->currentText().toStdString(), "Horizontalno");
  EXPECT_EQ(w.PapirTip->currentIndex(), 0);
  EXPECT_EQ(w.MariginaTop->value(), 30);
  EXPECT_EQ(w.MariginaLeft->value(), 40);
  EXPECT_FALSE(w.PrikazLinije->isChecked());
  EXPECT_EQ(w.Valuta->text(), "RSD");
  EXPECT_EQ(w.sifPlUplata->text(), "189");
  EXPECT_EQ(w.sifPlPrenos->text(), "221");
  EXPECT_TRUE(w.BlankoNalog->isChecked());
  EXPECT_TRUE(w.BrKopijaNaloga->isChecked());
  EXPECT_FALSE(w.AutoKorekcijaRN->isChecked());
  EXPECT_FALSE(w.StampajIpsQr->isChecked());
  EXPECT_TRUE(w.StampajIpsQr->isEnabled());
  EXPECT_TRUE(w.vrPismoMatricniLatinica->isChecked());
  EXPECT_FALSE(w.vrPismoMatricniCirilica->isChecked());
  EXPECT_TRUE(w.AutoFil->isChecked());
  EXPECT_TRUE(w.BezDatuma->isChecked());
  // -1 is the limit shown on a first run.
  EXPECT_EQ(w.Limit->value(), -1);
  EXPECT_EQ(w.BrKopijaSiv->value(), 1);
  EXPECT_EQ(w.BackupRetentionCombo->currentText().toStdString(), "30 dana");
  EXPECT_EQ(w.BackupDirectoryEdit->text().toStdString(), dataDir() + "backups/");
}

TEST_F(StartupTest, PrinterTypeShowsAndEnablesTheRightControls) {
  installTemplate();
  auto p = StartProgram({});
  TPocetna& w = *p->pocetna;
  // Index 0 is dot-matrix: the QR option is disabled, the order group hidden and the script group
  // shown.
  w.StampacSivTip->setCurrentIndex(0);  // dot-matrix
  EXPECT_FALSE(w.StampajIpsQr->isEnabled());
  EXPECT_TRUE(w.GroupBoxNalog->isHidden());
  EXPECT_FALSE(w.GroupBoxPismo->isHidden());
  // Index -1 clears the selection; with no printer type the QR option stays disabled and the order
  // group comes back.
  w.StampacSivTip->setCurrentIndex(-1);  // none
  EXPECT_FALSE(w.StampajIpsQr->isEnabled());
  EXPECT_FALSE(w.GroupBoxNalog->isHidden());
  EXPECT_TRUE(w.GroupBoxPismo->isHidden());
  w.StampacSivTip->setCurrentIndex(1);  // laser
  EXPECT_TRUE(w.StampajIpsQr->isEnabled());
}

TEST_F(StartupTest, LayoutSwitchDiscardsUnsavedMarginsAndTheSaveButtonKeepsThem) {
  installTemplate();
  auto p = StartProgram({});
  TPocetna& w = *p->pocetna;
  // A margin changed without saving is lost on a layout switch: the switch reloads the stored
  // values of the layout chosen.
  w.MariginaTop->setValue(99);
  w.PapirTip->setCurrentIndex(1);
  // The second layout's defaults are top 20, left 0 and lines shown.
  EXPECT_EQ(w.MariginaTop->value(), 20);
  EXPECT_EQ(w.MariginaLeft->value(), 0);
  EXPECT_TRUE(w.PrikazLinije->isChecked());
  w.PapirTip->setCurrentIndex(0);
  EXPECT_EQ(w.MariginaTop->value(), 30);

  w.MariginaTop->setValue(55);
  w.MariginaLeft->setValue(-5);
  w.PrikazLinije->setChecked(true);
  // Saves the current layout's values; switching away and back below then reloads the saved ones.
  w.SpeedButton1Click();
  w.PapirTip->setCurrentIndex(1);
  w.PapirTip->setCurrentIndex(0);
  EXPECT_EQ(w.MariginaTop->value(), 55);
  EXPECT_EQ(w.MariginaLeft->value(), -5);
  EXPECT_TRUE(w.PrikazLinije->isChecked());
  const ini::IniFile ini(iniPath());
  // The layout at index 0 was saved, and its keys end in 1.
  EXPECT_EQ(ini.ReadString("Opcije", "MariginaTop1", ""), "55");
  EXPECT_EQ(ini.ReadString("Opcije", "PrikazLinije1", ""), "1");
}

TEST_F(StartupTest, OptionsRoundTripThroughARestart) {
  installTemplate();
  {
    auto p = StartProgram({});
    TPocetna& w = *p->pocetna;
    // Every control changed here is expected back after the restart below.
    w.Stranice->setCurrentIndex(3);
    w.StampacSivTip->setCurrentIndex(0);
    w.PapirVel->setCurrentIndex(9);
    w.PapirOrent->setCurrentIndex(1);
    w.PapirTip->setCurrentIndex(1);
    w.Valuta->setText("EUR");
    w.sifPlUplata->setText("290");
    w.OpcijePlatilacPrimalac->setCurrentIndex(1);
    w.OpcijeOnPrintStatus->setCurrentIndex(0);
    w.BlankoNalog->setChecked(false);
    w.AutoKorekcijaRN->setChecked(true);
    w.vrPismoMatricniCirilica->setChecked(true);
    w.BrKopijaSiv->setValue(3);
    w.AutoFil->setChecked(false);
    w.BezDatuma->setChecked(false);
    w.NalogVrste->setCurrentIndex(2);
    w.NalogStatus->setCurrentIndex(1);
    w.resize(900, 700);
    EndProgram(*p);
  }
  const ini::IniFile ini(iniPath());
  // AutoFil unchecked is stored as "0"; WS "0" records a window that was not maximized.
  EXPECT_EQ(ini.ReadString("Program", "AutoFil", ""), "0");
  EXPECT_EQ(ini.ReadString("Program", "WS", ""), "0");
  EXPECT_EQ(ini.ReadString("Program", "Width", ""), "900");
  EXPECT_EQ(ini.ReadString("Program", "IdFirmeDef", ""), "1");
  // The export status was never touched, so its default 2 is stored.
  EXPECT_EQ(ini.ReadString("Program", "id_onexportstatus", ""), "2");
  // The two script buttons are exclusive: choosing Cyrillic stores Latin as "0".
  EXPECT_EQ(ini.ReadString("Opcije", "VrstaPismaMatricniLatinica", ""), "0");

  auto p = StartProgram({});
  TPocetna& w = *p->pocetna;
  EXPECT_EQ(w.Stranice->currentIndex(), 3);
  EXPECT_EQ(w.StampacSivTip->currentIndex(), 0);
  EXPECT_EQ(w.PapirVel->currentIndex(), 9);
  EXPECT_EQ(w.PapirOrent->currentIndex(), 1);
  EXPECT_EQ(w.PapirTip->currentIndex(), 1);
  EXPECT_EQ(w.Valuta->text(), "EUR");
  EXPECT_EQ(w.sifPlUplata->text(), "290");
  EXPECT_EQ(w.OpcijePlatilacPrimalac->currentIndex(), 1);
  EXPECT_EQ(w.OpcijeOnPrintStatus->currentIndex(), 0);
  EXPECT_EQ(w.OpcijeOnExportStatus->currentIndex(), 2);
  EXPECT_FALSE(w.BlankoNalog->isChecked());
  EXPECT_TRUE(w.AutoKorekcijaRN->isChecked());
  EXPECT_TRUE(w.vrPismoMatricniCirilica->isChecked());
  EXPECT_FALSE(w.vrPismoMatricniLatinica->isChecked());
  EXPECT_EQ(w.BrKopijaSiv->value(), 3);
  EXPECT_FALSE(w.AutoFil->isChecked());
  EXPECT_FALSE(w.BezDatuma->isChecked());
  // With BezDatuma unchecked the start date field is enabled.
  EXPECT_TRUE(w.DatumOd->isEnabled());
  EXPECT_EQ(w.NalogVrste->currentIndex(), 2);
  EXPECT_EQ(w.NalogStatus->currentIndex(), 1);
  EXPECT_EQ(w.width(), 900);
  EXPECT_EQ(w.height(), 700);
}

TEST_F(StartupTest, MaximizedWindowWritesOnlyWsAndKeepsTheStoredSize) {
  installTemplate();
  os::ForceDirectories(dataDir());
  // The only stored size is a width of 1000; no height is written beforehand.
  ini::IniFile(iniPath()).WriteInteger("Program", "Width", 1000);
  auto p = StartProgram({});
  p->pocetna->showMaximized();
  EndProgram(*p);
  const ini::IniFile ini(iniPath());
  // A maximized window stores only WS = 1 and leaves the stored width alone without adding a
  // height.
  EXPECT_EQ(ini.ReadString("Program", "WS", ""), "1");
  EXPECT_EQ(ini.ReadString("Program", "Width", ""), "1000");
  EXPECT_FALSE(ini.ValueExists("Program", "Height"));
}

TEST_F(StartupTest, OutOfRangePositionsFallBack) {
  installTemplate();
  os::ForceDirectories(dataDir());
  {
    ini::IniFile ini(iniPath());
    // Each stored position lies outside its list; -3 and 9 check both sides.
    ini.WriteInteger("Program", "id_vrste", 7);
    ini.WriteInteger("Program", "id_statusa", -3);
    ini.WriteInteger("Program", "id_onprintstatus", 9);
    ini.WriteInteger("Program", "ActivePage", 8);
    ini.WriteInteger("Opcije", "PapirVel", 500);
    ini.WriteString("Opcije", "PrinterSivTip", "abc");
  }
  auto p = StartProgram({});
  TPocetna& w = *p->pocetna;
  EXPECT_EQ(w.NalogVrste->currentIndex(), 0);
  EXPECT_EQ(w.NalogStatus->currentIndex(), 0);
  EXPECT_EQ(w.OpcijeOnPrintStatus->currentIndex(), 0);
  // A page index of 8 falls back to 2, not to the Info page a first run opens on.
  EXPECT_EQ(w.Stranice->currentIndex(), 2);
  EXPECT_EQ(w.PapirVel->currentIndex(), 0);
  // A printer type that is not a number falls back to 1, the laser default.
  EXPECT_EQ(w.StampacSivTip->currentIndex(), 1);
}

TEST_F(StartupTest, BrokenTemplateShowsWhyBeforeTheClosingMessage) {
  // The template exists but is not a database, so the copy made from it cannot be opened.
  os::WriteFile(prog.file("baza-template.db"), std::string(4096, 'x'));
  auto p = StartProgram({});
  EXPECT_EQ(p->result, StartResult::DatabaseError);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  // The first box gives the reason, as an error with a non-empty text; the closing message
  // follows.
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
  EXPECT_FALSE(dialogs.messages[0].text.empty());
  EXPECT_EQ(dialogs.messages[1].text, "Dogodila se greška prilikom otvaranja baze, program će biti ugašen!");
  EndProgram(*p);
  // No database is left behind from the broken template.
  EXPECT_FALSE(os::FileExists(dataDir() + "baza.db"));
}

// The daily copy in a backup folder where no copy could be opened (SQLite's
// limit is 504 bytes here; "auto-…" names are 32): three starts on one day
// each say so once and open the program, and make nothing. In a folder just
// short enough, the first start makes the day's copy and the others find it.
TEST_F(StartupTest, TheDailyCopyInAFolderTooLongForSqliteIsToldAtEachStartAndNeverMade) {
  // The expected texts hard-code 504 and 519, so they only hold for that limit.
  ASSERT_EQ(testing_support::SqlitePathLimit(), 504u) << "the texts are made for SQLite's limit of 512 bytes";
  installTemplate();
  // The texts add 33 bytes to the folder's length: 471 gives 504, exactly the limit, so the copy
  // is made; 486 gives 519, over it.
  for (const auto& [length, message] : std::vector<std::pair<size_t, std::string>>{
           {471, ""},
           {486, "Folder za rezervne kopije ima predugačku putanju: kopija u njemu imala bi putanju od 519 "
                 "bajtova, a baza podataka može da se otvori samo s putanjom do 504 bajta. Izaberite "
                 "folder bliži korenu diska."}}) {
    SCOPED_TRACE(length);
    const std::string folder = testing_support::FolderOfLength(home.file("k/"), length, "š");
    os::ForceDirectories(dataDir());
    ini::IniFile(iniPath()).WriteString("Backup", "Directory", folder);
    // Three starts in a row on the same day: the warning comes at each of them, not just once.
    for (int start = 0; start < 3; ++start) {
      dialogs.messages.clear();
      auto p = StartProgram({});
      ASSERT_EQ(p->result, StartResult::Running);
      EXPECT_TRUE(p->pocetna->Konekcija.Connected());
      if (message.empty()) {
        EXPECT_TRUE(dialogs.messages.empty());
      } else {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
        EXPECT_EQ(dialogs.messages[0].caption, "Rezervna kopija");
        EXPECT_EQ(dialogs.messages[0].text, message);
        EXPECT_EQ(p->pocetna->BackupInfo->text().toStdString(),
                  "Dnevna kopija nije uspela; proverite prethodnu kopiju.");
      }
      EndProgram(*p);
    }
    // In the folder that fits, only one copy was made across the three starts; later starts found
    // that day's copy.
    if (message.empty()) {
      const auto copies = os::ListDirectory(folder, "auto-*.db");
      ASSERT_EQ(copies.size(), 1u);
      DataStore::ValidateDatabaseFile(folder + copies[0].name);
    } else {
      // When the copy is refused the backup folder is not even created.
      EXPECT_FALSE(os::DirectoryExists(folder));
    }
    // Removed between lengths so the next case starts with no folder and no copy.
    std::filesystem::remove_all(home.file("k/"));
  }
}

// A data folder whose "baza.db" lies beyond SQLite's limit: the start names
// it and ends before it makes the database, its folder or the options.
TEST_F(StartupTest, ADatabaseBeyondSqlitesPathLimitIsNamedBeforeAnythingIsMade) {
  installTemplate();
  // The data folder adds "/Bravon/DUVADIZ UDU/data/baza.db", 32 bytes; the
  // copy from the template is written under a hidden name of at least
  // ".x.XXXXXXXX.part" first, which leaves room for a folder of 463.
  for (const size_t length : {size_t{463}, size_t{464}, size_t{473}}) {
    SCOPED_TRACE(length);
    const std::string local = testing_support::FolderOfLength(home.file("l/"), length, "a");
    // Each length gets its own data root, so the path checked below is derived from it.
    setenv("LOCALAPPDATA", local.c_str(), 1);
    const std::string db = DataStore::GetDatabasePath();
    ASSERT_EQ(db.size(), length + 32);
    dialogs.messages.clear();
    auto p = StartProgram({});
    if (length == 463) {
      EXPECT_EQ(p->result, StartResult::Running);
      DataStore::ValidateDatabaseFile(db);
    } else {
      EXPECT_EQ(p->result, StartResult::DatabaseError);
      ASSERT_EQ(dialogs.messages.size(), 2u);
      EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
      EXPECT_EQ(dialogs.messages[0].caption, "Baza podataka");
      const std::string limit = ", a baza podataka može da se otvori samo s putanjom do 504 bajta. "
                                "Podesite folder sa podacima bliži korenu diska.";
      EXPECT_EQ(dialogs.messages[0].text,
                length == 473 ? "Putanja baze \"" + db + "\" je predugačka: ima 505 bajtova" + limit
                              : "Folder sa podacima \"" + os::ExtractFileDir(db) +
                                    "\" ima predugačku putanju: kopija baze u njemu imala bi putanju od 505 "
                                    "bajtova" + limit);
      EXPECT_EQ(dialogs.messages[1].text,
                "Dogodila se greška prilikom otvaranja baze, program će biti ugašen!");
      // The data root itself was not created, so nothing was made before the refusal.
      EXPECT_FALSE(std::filesystem::exists(local));
    }
    EndProgram(*p);
  }
}

// A database linked to a file that is not there (a drive not mounted): the
// start names the link and its target and makes no database in its place.
TEST_F(StartupTest, DatabaseLinkedToAMissingFileIsNamedAndNotReplaced) {
  installTemplate();
  os::ForceDirectories(dataDir());
  const std::string target = home.path() + "disk/baza.db";
  // The link points into a folder that does not exist, so its target is missing.
  std::filesystem::create_symlink(target, dataDir() + "baza.db");
  auto p = StartProgram({});
  EXPECT_EQ(p->result, StartResult::DatabaseError);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
  EXPECT_EQ(dialogs.messages[0].caption, "Baza podataka");
  EXPECT_EQ(dialogs.messages[0].text,
            "Baza \"" + dataDir() + "baza.db\" je simbolička veza na \"" + target +
                "\", a ta datoteka ne postoji. Proverite da li su disk ili mrežni folder sa bazom "
                "dostupni.");
  EXPECT_EQ(dialogs.messages[1].text, "Dogodila se greška prilikom otvaranja baze, program će biti ugašen!");
  EndProgram(*p);
  // The link and its target text are left as they were.
  EXPECT_TRUE(std::filesystem::is_symlink(dataDir() + "baza.db"));
  EXPECT_EQ(std::filesystem::read_symlink(dataDir() + "baza.db").string(), target);
  // The target's folder is not created in order to make a database there.
  EXPECT_FALSE(std::filesystem::exists(home.path() + "disk"));
  EXPECT_FALSE(os::FileExists(iniPath()));
}

// The printer choice shows the printer object's own list, the one in which a
// print job finds the position it was given.
TEST_F(StartupTest, PrinterChoiceListsThePrintersJobsGoTo) {
  // A printer backend with two fixed printers, so the list in the window can be compared with the
  // printer object's own list.
  struct Backend : printer::TPrintBackend {
    std::vector<std::string> Printers() override { return {"Laser A", "Matricni B"}; }
    std::string DefaultPrinter() override { return "Laser A"; }
    void StartDocument(const std::string&, const std::string&, bool) override {}
    void WriteData(std::string_view) override {}
    void FinishDocument() override {}
    void CancelDocument() noexcept override {}
  };
  // Installed before the start, so the window fills its list from this backend.
  printer::SetPrinterBackend(std::make_unique<Backend>());
  installTemplate();
  auto p = StartProgram({});
  ASSERT_EQ(p->result, StartResult::Running);
  const auto& list = printer::Printer().Printers();
  ASSERT_EQ(p->pocetna->StampacSiv->count(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(p->pocetna->StampacSiv->itemText(i).toStdString(), list[size_t(i)]);
  EndProgram(*p);
  // Cleared so later tests do not see these two printers.
  printer::SetPrinterBackend(nullptr);
}

// The application's loop as RunApplication runs it; a loop that does not
// end by itself ends after ms with 99.
int RunLoop(int ms = 10000) {
  // Safety stop: the timeout exits the loop with 99, which the callers' checks for 0 then report.
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  limit.start(ms);
  return QApplication::exec();
}

TEST_F(StartupTest, EndSignalsCancelTheOpenDialogAndCloseAsTheCloseBoxDoes) {
  installTemplate();
  // One pipe for all end signals of the test; each round raises a different one.
  os::SignalPipe endSignals(kEndSignals);
  for (const int signal : kEndSignals) {
    SCOPED_TRACE(signal);
    // Removed each round so the values checked at the end were written by this round's close.
    std::filesystem::remove(iniPath());
    auto p = StartProgram({}, &endSignals);
    ASSERT_EQ(p->result, StartResult::Running);
    TPocetna& w = *p->pocetna;
    w.Stranice->setCurrentIndex(2);
    w.Valuta->setText("EUR");
    // An editor is open when the signal comes.
    int dialogResult = -1;
    bool visibleAfterDialog = false;
    // Queued with 0 ms so the dialog opens once the loop below is running; its own nested loop is
    // where the signal arrives 50 ms later.
    QTimer::singleShot(0, &w, [&] {
      QDialog editor(&w);
      editor.setModal(true);
      QTimer::singleShot(50, &editor, [signal] { raise(signal); });
      dialogResult = editor.exec();
      // Recorded right after the dialog returns; the window must still be shown then and close
      // only afterwards.
      visibleAfterDialog = w.isVisible();
    });
    // 0 means the program ended its own loop, not the 99 timeout.
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(dialogResult, QDialog::Rejected);
    EXPECT_TRUE(visibleAfterDialog);  // the window closed only after the dialog
    EXPECT_FALSE(w.isVisible());
    EndProgram(*p);
    const ini::IniFile ini(iniPath());
    // The page and currency set before the signal are saved, as a close from the close box saves
    // them.
    EXPECT_EQ(ini.ReadString("Program", "ActivePage", ""), "2");
    EXPECT_EQ(ini.ReadString("Opcije", "valuta", ""), "EUR");
  }
}

TEST_F(StartupTest, EndSignalLetsTheOperationBehindTheWaitWindowFinish) {
  installTemplate();
  os::SignalPipe endSignals(kEndSignals);
  auto p = StartProgram({}, &endSignals);
  ASSERT_EQ(p->result, StartResult::Running);
  bool visibleAtTheEndOfTheWork = false;
  QTimer::singleShot(0, p->pocetna.get(), [&] {
    // The wait window is shown and the signal raised while work is still under way.
    ucitavanje->Show();
    ucitavanje->Update();
    raise(SIGTERM);
    // The work turns the loop now and then, as the wait window's painting does.
    for (int i = 0; i < 30; ++i) {
      // User input is left out, as during real work; the pending end signal must not close the
      // window in these turns.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      QThread::msleep(10);
    }
    // Still shown at the end of the work; it closes only after the wait window is gone.
    visibleAtTheEndOfTheWork = p->pocetna->isVisible();
    ucitavanje->Close();
  });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_TRUE(visibleAtTheEndOfTheWork);
  EXPECT_FALSE(p->pocetna->isVisible());
  EndProgram(*p);
  // The options were written, so this close went through the normal save.
  EXPECT_TRUE(ini::IniFile(iniPath()).ValueExists("Program", "ActivePage"));
}

TEST_F(StartupTest, EndSignalBeforeTheWindowIsShownClosesItOnceShown) {
  installTemplate();
  os::SignalPipe endSignals(kEndSignals);
  // Raised after the pipe exists and before the start, so it is pending until the window is shown.
  raise(SIGHUP);
  auto p = StartProgram({}, &endSignals);
  ASSERT_EQ(p->result, StartResult::Running);
  // The window was shown first; the pending signal then closes it once the loop runs.
  EXPECT_TRUE(p->pocetna->FirstShown());
  EXPECT_EQ(RunLoop(), 0);
  EndProgram(*p);
  EXPECT_TRUE(ini::IniFile(iniPath()).ValueExists("Opcije", "valuta"));
}

TEST(WindowsVersionTextTest, FollowsTheWindowsNamingRule) {
  struct Case {
    // An empty value stands for a version that could not be read.
    std::optional<WindowsVersionNumbers> v;
    const char* text;
  } cases[] = {
      {WindowsVersionNumbers{10, 0, 22000}, "Windows 11"},
      {WindowsVersionNumbers{10, 0, 19045}, "Windows 10"},
      {WindowsVersionNumbers{6, 1, 7601}, "Windows 6.1 (Build 7601)"},
      {std::nullopt, "Unknown Windows Version"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsVersionText(c.v), c.text);
  // The form without arguments reads the running system; here its text is only required not to be
  // empty.
  EXPECT_FALSE(WindowsVersionText().empty());
}

// An exception that escapes an event handler becomes the standard error box.
class Thrower : public QObject {
 public:
  // Throws only for the User event type; every other event goes to the base class.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Nešto nije u redu.");
    return QObject::event(e);
  }
};

TEST(UnhandledExceptionTest, BecomesTheStandardErrorBox) {
  ScriptedDialogs dialogs;
  Thrower t;
  QEvent ev(QEvent::User);
  // The exception leaves the handler during delivery; the check below expects it as one error box
  // carrying its message.
  QCoreApplication::sendEvent(&t, &ev);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Error);
  EXPECT_EQ(dialogs.messages[0].text, "Nešto nije u redu.");
}

}  // namespace
