// The backup group of the options tab: the backup folder, the retention of
// automatic backups, a backup now and the restore of a backup.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "BackupRestore.h"
#include "DataStore.h"
#include "OrderControls.h"
#include "OrdersTab.h"
#include "Options.h"
#include "Widgets.h"
#include "gui/Dialogs.h"
#include "gui/NativeWindow.h"
#include "ini/IniFile.h"
#include "os/Files.h"
#include "pocetna1.h"

namespace {

constexpr char kBackupFilter[] = "Rezervna kopija baze (*.db)";

// A folder as stored and as the folder dialog starts: without its trailing
// delimiter, except for the root itself.
std::string WithoutTrailingDelimiter(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == os::kPathDelim) return folder.substr(0, folder.size() - 1);
  return folder;
}

}  // namespace

QWidget* TPocetna::BuildBackupGroup(QWidget* parent) {
  auto* backup = new QGroupBox(U("Rezervne kopije"), parent);
  backup->setObjectName("GroupBoxBackup");
  auto* g = new QGridLayout(backup);

  auto* dirLabel = new QLabel(U("Folder:"), backup);
  dirLabel->setObjectName("BackupDirectoryLabel");
  BackupDirectoryEdit = new QLineEdit(backup);
  BackupDirectoryEdit->setObjectName("BackupDirectoryEdit");
  BackupDirectoryEdit->setReadOnly(true);
  dirLabel->setBuddy(BackupDirectoryEdit);
  ChooseBackupDirectory = new QPushButton(U("Izaberi..."), backup);
  ChooseBackupDirectory->setObjectName("ChooseBackupDirectory");
  g->addWidget(dirLabel, 0, 0);
  g->addWidget(BackupDirectoryEdit, 0, 1);
  g->addWidget(ChooseBackupDirectory, 0, 2);

  auto* retentionLabel = new QLabel(U("Čuvanje auto kopija:"), backup);
  retentionLabel->setObjectName("BackupRetentionLabel");
  BackupRetentionCombo = new QComboBox(backup);
  BackupRetentionCombo->setObjectName("BackupRetentionCombo");
  BackupRetentionCombo->addItems({U("7 dana"), U("30 dana"), U("90 dana"), U("Zauvek")});
  const QString hint = U(
      "Pri pokretanju se brišu samo automatske kopije starije od roka. Ručne i kopije pre uvoza "
      "ili vraćanja se čuvaju.");
  BackupRetentionCombo->setToolTip(hint);
  BackupRetentionCombo->setStatusTip(hint);
  retentionLabel->setBuddy(BackupRetentionCombo);
  g->addWidget(retentionLabel, 1, 0);
  g->addWidget(BackupRetentionCombo, 1, 1, 1, 2, Qt::AlignLeft);

  auto* buttons = new QHBoxLayout;
  BackupNow = new QPushButton(U("Napravi rezervnu kopiju"), backup);
  BackupNow->setObjectName("BackupNow");
  RestoreBackup = new QPushButton(U("Vrati rezervnu kopiju"), backup);
  RestoreBackup->setObjectName("RestoreBackup");
  buttons->addWidget(BackupNow);
  buttons->addWidget(RestoreBackup);
  buttons->addStretch(1);
  g->addLayout(buttons, 2, 0, 1, 3);

  BackupInfo = new QLabel(U("Poslednja uspešna kopija: nije pronađena"), backup);
  BackupInfo->setObjectName("BackupInfo");
  BackupInfo->setWordWrap(true);
  // Fixed: a long note is cut, its file is in the hint.
  BackupInfo->setFixedHeight(BackupInfo->fontMetrics().lineSpacing() * 2 + 2);
  g->addWidget(BackupInfo, 3, 0, 1, 3);
  g->setColumnStretch(1, 1);

  connect(ChooseBackupDirectory, &QPushButton::clicked, this, [this] { ChooseBackupDirectoryClick(); });
  // Only the user's choice writes the option, not the setting at start.
  connect(BackupRetentionCombo, &QComboBox::activated, this, [this] { BackupRetentionChange(); });
  connect(BackupNow, &QPushButton::clicked, this, [this] { BackupNowClick(); });
  connect(RestoreBackup, &QPushButton::clicked, this, [this] { RestoreBackupClick(); });
  return backup;
}

void TPocetna::ChooseBackupDirectoryClick() {
  try {
    const auto chosen = ui::Dialogs().ChooseFolder(this, U("Izaberite folder za rezervne kopije"),
                                                   U(WithoutTrailingDelimiter(DataStore::GetBackupDir())));
    if (!chosen) return;
    const std::string folder = os::IncludeTrailingDelimiter(os::ExpandFileName(chosen->toStdString()));
    // Every copy the program names there must be one SQLite can open; the
    // safety copy before a restore has the longest name.
    DataStore::CheckBackupFolder(folder, "pre-vracanja");
    if (!os::ForceDirectories(folder) && !os::DirectoryExists(folder))
      throw DataStore::EDataStore("Izabrani folder nije moguće napraviti.");
    ini::IniFile(DataStore::GetOptionsPath())
        .WriteString("Backup", "Directory", WithoutTrailingDelimiter(folder));
    BackupDirectoryEdit->setText(U(folder));
    BackupDirectoryEdit->setToolTip(U(folder));
  } catch (const std::exception& e) {
    ui::ShowMessage(this, ui::MsgType::Error, U("Rezervne kopije"), U(e.what()), ui::Ok);
  }
}

void TPocetna::BackupRetentionChange() {
  const int days = RetentionPositionToDays(BackupRetentionCombo->currentIndex());
  if (days < 0) return;
  // Nothing is pruned now; the next start applies the new period.
  ini::IniFile(DataStore::GetOptionsPath()).WriteInteger("Backup", "RetentionDays", days);
}

void TPocetna::BackupNowClick() {
  const std::string folder = DataStore::GetBackupDir();
  ui::FileDialogSpec spec;
  spec.directory = U(folder);
  spec.fileName = U(os::ExtractFileName(DataStore::MakeBackupFileName(folder, "rucna")));
  spec.filter = U(kBackupFilter);
  // An existing name is refused by the backup itself, which leaves the file alone.
  spec.confirmOverwrite = false;
  const auto name = ui::Dialogs().SaveFileName(this, spec);
  if (!name) return;
  try {
    registers::BackupNow(Konekcija, name->toStdString());
    RecordLastBackup(name->toStdString());
    ui::ShowMessage(this, ui::MsgType::Information, U("Rezervna kopija"),
                    U("Rezervna kopija je napravljena i proverena."), ui::Ok);
  } catch (const std::exception& e) {
    ui::ShowMessage(this, ui::MsgType::Error, U("Rezervna kopija"), U(e.what()), ui::Ok);
  }
}

void TPocetna::RestoreBackupClick() {
  ui::FileDialogSpec spec;
  spec.directory = U(DataStore::GetBackupDir());
  spec.filter = U(kBackupFilter);
  const auto chosen = ui::Dialogs().OpenFileName(this, spec);
  if (!chosen) return;
  const std::string file = chosen->toStdString();
  try {
    // Deletes, when it ends, a prepared copy that was made and not moved.
    registers::DatabaseRestore restore(Transakcije, {&Upit, &Upit1});
    restore.Check(file, DataStore::GetBackupDir());
    if (ui::ShowMessage(this, ui::MsgType::Confirmation, U("Vraćanje rezervne kopije"),
                        U("Trenutni podaci biće zamenjeni izabranom kopijom. Pre zamene biće "
                          "sačuvana trenutna baza. Nastaviti?"),
                        ui::Yes | ui::No) != ui::Result::Yes)
      return;
    {
      // The pointer shows the work until the restore ends, and the answered
      // question leaves the screen before the copies block the thread.
      const BusyCursorScope busy;
      ui::RepaintAfterClosedDialog(this);
      restore.Prepare(file);
      RecordLastBackup(restore.MakeSafetyCopy(DataStore::GetBackupDir()));
      restore.Replace();

      LoadOrderStatuses();
      LoadOrderKinds();
      {
        // Back at the first kind and status; the tab's own reload follows.
        const QSignalBlocker kinds(NalogVrste), statuses(NalogStatus);
        if (NalogStatus->count() > 0) NalogStatus->setCurrentIndex(0);
        if (NalogVrste->count() > 0) NalogVrste->setCurrentIndex(0);
      }
      // The buttons and menus follow the kind and status shown, not the ones before.
      Orders()->ApplyControlStates(OrderControls(Orders()->KindPosition(), Orders()->StatusPosition(), 0));
      StraniceChange();
    }
    ui::ShowMessage(this, ui::MsgType::Information, U("Rezervna kopija"), U("Baza je uspešno vraćena."),
                    ui::Ok);
  } catch (const std::exception& e) {
    ui::ShowMessage(this, ui::MsgType::Error, U("Vraćanje kopije"), U(e.what()), ui::Ok);
  }
}
