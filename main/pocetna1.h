#pragma once
// The main window: header, the five tabs, the status bar, and the program's
// one database connection, transaction and shared queries.
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "Kalendar.h"
#include "db/Sql.h"
#include "os/DateTime.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class TDatePicker;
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
struct StoredOptions;
class ClientsTab;
class OrdersTab;
class PaymentCodesTab;
namespace registers {
struct GroupValue;
}
namespace report {
struct TBand;
struct TValue;
}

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
  // Records the daily copy at start unless a later copy is recorded.
  void RecordDailyBackup(const std::string& fileName);
  void ChooseBackupDirectoryClick();
  void BackupRetentionChange();
  void BackupNowClick();
  void RestoreBackupClick();

  // The register tabs; commands reach their lists through these.
  OrdersTab* Orders() const { return orders_; }
  ClientsTab* Clients() const { return clients_; }
  PaymentCodesTab* PaymentCodes() const { return paymentCodes_; }

  // Lists of the register tabs and their filters.
  void LoadOrderKinds();
  void LoadOrderStatuses();
  void LoadClientsList();
  void LoadPaymentCodesList();
  void LoadOrdersList();
  void UpdateSelectionSummary();
  void NalogVrsteChange();
  void BezDatumaChange();
  void FindPlatiocaChange();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();

  // Events of the lists. The key handlers return true for a key they handled.
  void ListaNalogPrenosClick();
  void ListaNalogPrenosKeyUp();
  void ListaNalogPrenosMouseUp();
  void ListaNalogPrenosDblClick();
  bool ListaNalogPrenosKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void ListaNalogPrenosColumnClick(int column);
  bool ListaPlatiocaKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void ListaPlatiocaDblClick();
  bool ListaSifPlKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void ListaSifPlDblClick();
  void PopupMenu1Popup();
  void MenuItem9Click();  // "Selektuj sve"

  // Commands of other modules; until they arrive they do nothing
  // (pocetna1Pending.cpp).
  // Orders: new, delete, edit, and the editor of a kind.
  void BitBtn10Click();
  void BitBtn11Click();
  void BitBtn12Click();
  void CreateOrderEditor(int kindId);
  // Group edit, popup corrections and status changes (pocetna1Popup.cpp);
  // e-banking export, Excel import, .xls and envelope lists (pocetna1Exchange.cpp).
  bool ApplyGroupEdit(const std::vector<std::string>& columns,
                      const std::vector<registers::GroupValue>& values);
  bool SetSelectedOrdersStatus(int statusPosition);
  TKalendar Kalendar;  // the calendar dialog, with its remembered day
  void MenuItem2Click();
  void MenuItem12Click();
  void MenuItem3Click();
  void MenuItem1Click();
  void MenuItem4Click();
  void MenuItem5Click();
  void MenuItem20Click();
  void MenuItem21Click();
  void MenuItem17Click();
  void MenuItem18Click();
  void MenuItem19Click();
  void MenuItem22Click();
  void MenuItem24Click();
  void MenuItem25Click();
  void MenuItem30Click();
  void MenuItem31Click();
  void MenuItem26Click();
  void MenuItem27Click();
  void MenuItem44Click(int format);  // the item's Tag: format 0 to 9
  void ExportSelectedOrders(const std::string& fileName, int format);
  void MenuItem7Click();
  void BitBtn4Click();
  void MenuItem16Click();
  void MenuItem41Click();
  void MenuItem42Click();
  void MenuItem35Click();
  void MenuItem36Click();
  void MenuItem37Click();
  void ExportEnvelopeAddresses();
  // Printing.
  void BitBtn13Click();
  void MenuItem14Click();
  void PrintSelectedOrders(int copies);
  void PrintTextLines(const std::vector<std::string>& lines);
  // Events of the laser report while it is prepared.
  void ReportGetValue(const std::string& name, report::TValue& value);
  void ReportBeginBand(report::TBand& band);
  void ReportEndBand(report::TBand& band);
  // Clients, codes, clients from orders, copies, duplicates, templates.
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn9Click();
  void MenuItem13Click();
  void MenuItem28Click();
  void CopySelectedOrdersToPreparation();
  void MenuItem40Click();
  void MenuItem34Click();
  void MenuItem38Click();
  void MenuItem39Click();
  void SaveSelectedOrdersToTemplate(int templateId, const std::string& name);
  void BitBtn14Click();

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

  // Orders tab filters used at start (the tab's own controls).
  QComboBox* NalogVrste = nullptr;
  QComboBox* NalogStatus = nullptr;
  QCheckBox* BezDatuma = nullptr;
  TDatePicker* DatumOd = nullptr;
  TDatePicker* DatumDo = nullptr;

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
  QWidget* BuildOptionsTab();
  QWidget* BuildInfoTab();
  QWidget* BuildBackupGroup(QWidget* parent);  // pocetna1Backup.cpp
  void ApplyOptions(const StoredOptions& o);
  // Runs a list's command when its button offers it (pocetna1Lists.cpp).
  void RunIfOffered(const QAbstractButton* button, void (TPocetna::*command)());

  OrdersTab* orders_ = nullptr;
  ClientsTab* clients_ = nullptr;
  PaymentCodesTab* paymentCodes_ = nullptr;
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
