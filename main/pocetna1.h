#pragma once
// The main window: header, the five tabs, the status bar, and the program's
// one database connection, transaction and shared queries.
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>

#include "db/Sql.h"
#include "os/DateTime.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolButton;

class TPocetna : public QMainWindow {
  Q_OBJECT
 public:
  TPocetna();
  ~TPocetna() override;

  // The window's life cycle. FormCreate returns false when the program must
  // end (the database message has been shown then).
  bool FormCreate();
  void FormShow();
  void FormDestroy();
  bool FirstShown() const { return firstShown_; }

  void ShowVersionInfo();
  void StraniceChange();
  void Label2Click();
  void SpeedButton5Click();
  void MutexOtherInstance(int parameterCount, const QStringList& parameters);

  // Options tab.
  void StampacChange();
  void PapirTipChange();
  void SpeedButton1Click();
  void MariginaLeftChange();

  // Backups shown on the options tab.
  void ShowLastBackup(const std::string& fileName, TDateTime time);
  void RecordLastBackup(const std::string& fileName);
  void LoadLastBackupInfo();
  void ChooseBackupDirectoryClick();
  void BackupRetentionChange();
  void BackupNowClick();
  void RestoreBackupClick();

  // Lists of the register tabs.
  void LoadOrderKinds();
  void LoadOrderStatuses();
  void LoadClientsList();
  void LoadPaymentCodesList();
  void LoadOrdersList();
  void UpdateSelectionSummary();
  void NalogVrsteChange();
  void BezDatumaChange();

  // Database.
  db::Connection Konekcija;
  db::Transaction Transakcije{Konekcija};
  db::Query Upit{Transakcije};
  db::Query Upit1{Transakcije};

  // Controls other parts of the program read.
  QFrame* Panel1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* JLabel1 = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QFrame* Panel2 = nullptr;
  QTabWidget* Stranice = nullptr;
  QStatusBar* StatusBar1 = nullptr;

  // Orders tab filters used at start.
  QComboBox* NalogVrste = nullptr;
  QComboBox* NalogStatus = nullptr;
  QCheckBox* BezDatuma = nullptr;
  QDateTimeEdit* DatumOd = nullptr;
  QDateTimeEdit* DatumDo = nullptr;

  // Options tab.
  QComboBox* StampacSivTip = nullptr;
  QComboBox* StampacSiv = nullptr;
  QComboBox* PapirVel = nullptr;
  QComboBox* PapirOrent = nullptr;
  QGroupBox* GroupBoxNalog = nullptr;
  QLabel* LabelPapirTip = nullptr;
  QComboBox* PapirTip = nullptr;
  QSpinBox* MariginaLeft = nullptr;
  QSpinBox* MariginaTop = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QCheckBox* PrikazLinije = nullptr;
  QCheckBox* BrKopijaNaloga = nullptr;
  QSpinBox* BrKopijaSiv = nullptr;
  QGroupBox* GroupBoxPismo = nullptr;
  QRadioButton* vrPismoMatricniLatinica = nullptr;
  QRadioButton* vrPismoMatricniCirilica = nullptr;
  QCheckBox* AutoFil = nullptr;
  QSpinBox* Limit = nullptr;
  QLineEdit* Valuta = nullptr;
  QLineEdit* sifPlUplata = nullptr;
  QLineEdit* sifPlPrenos = nullptr;
  QComboBox* OpcijePlatilacPrimalac = nullptr;
  QComboBox* OpcijeOnPrintStatus = nullptr;
  QComboBox* OpcijeOnExportStatus = nullptr;
  QCheckBox* BlankoNalog = nullptr;
  QCheckBox* AutoKorekcijaRN = nullptr;
  QCheckBox* StampajIpsQr = nullptr;
  QLineEdit* BackupDirectoryEdit = nullptr;
  QPushButton* ChooseBackupDirectory = nullptr;
  QComboBox* BackupRetentionCombo = nullptr;
  QPushButton* BackupNow = nullptr;
  QPushButton* RestoreBackup = nullptr;
  QLabel* BackupInfo = nullptr;

  // Info tab values.
  QLabel* InfoCompany = nullptr;
  QLabel* InfoEmail = nullptr;
  QLabel* InfoPhone = nullptr;
  QLabel* InfoProductName = nullptr;
  QLabel* InfoProductVersion = nullptr;
  QLabel* InfoCopyright = nullptr;

  TDateTime DatumOdValue() const;
  TDateTime DatumDoValue() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHeader(QWidget* central);
  QWidget* BuildClientsTab();
  QWidget* BuildPaymentCodesTab();
  QWidget* BuildOrdersTab();
  QWidget* BuildOptionsTab();
  QWidget* BuildInfoTab();
  QWidget* BuildBackupGroup(QWidget* parent);  // pocetna1Backup.cpp
  void ApplyOptions();

  bool firstShown_ = false;
  int rememberedKind_ = 0;
  int rememberedStatus_ = 0;
  bool rememberedUndated_ = true;
  bool rememberedMaximized_ = false;
  int idFirmeDef_ = 1;
  int idJediniceDef_ = 1;
  int idBankaPMDef_ = 0;
};

extern TPocetna* Pocetna;
