/*
 * Builds and drives the main window: a coloured header, tabs for clients, payment codes and
 * orders, plus options and info tabs, and a status bar. FormCreate checks the database path,
 * creates the database from the template when it is missing, reads the options file, makes the
 * daily backup and opens the connection; it returns false when the program must end. The first
 * showEvent runs FormShow, which loads the order kinds, restores the remembered selections, loads
 * the current tab's list and sets firstShown_. Tab changes reload lists only after that flag is
 * set. FormDestroy writes the options back, but only for a window that was shown, and the options
 * file also holds each layout's margins and the last backup note.
 */
#include "pocetna1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ClientsTab.h"
#include "DataStore.h"
#include "DatePicker.h"
#include "Options.h"
#include "OrdersTab.h"
#include "PaymentCodesTab.h"
#include "PrintCommand.h"
#include "SystemInfo.h"
#include "VersionInfo.h"
#include "Widgets.h"
#include "gui/Dialogs.h"
#include "ini/IniFile.h"
#include "os/Clock.h"
#include "os/Files.h"
#include "printer/RawPrinter.h"

// The destructor clears this pointer only while it still names that window.
TPocetna* Pocetna = nullptr;

namespace {

// A choice keeps its selection when the stored position is not one of its items.
void SelectIfValid(QComboBox* c, int position) {
  // A stored position of 5 in a three-item choice leaves the current item unchanged, and so does
  // -1; a bad position never clears the selection.
  if (position >= 0 && position < c->count()) c->setCurrentIndex(position);
}

QCheckBox* CheckLeft(const char* text, const char* name, QWidget* parent) {
  auto* c = new QCheckBox(U(text), parent);
  c->setObjectName(name);
  c->setLayoutDirection(Qt::RightToLeft);  // text on the left of the box
  return c;
}

QComboBox* Choice(const char* name, QWidget* parent, const QStringList& items = {}) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(false);
  c->addItems(items);
  return c;
}

QSpinBox* IntEdit(const char* name, QWidget* parent, int min, int max) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(min, max);
  return s;
}

}  // namespace

TPocetna::TPocetna() {
  setObjectName("Pocetna");
  setMinimumSize(840, 600);
  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  BuildHeader(central);
  lay->addWidget(Panel1);
  Panel2 = new QFrame(central);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(10);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lay->addWidget(Panel2);

  Stranice = new QTabWidget(central);
  Stranice->setObjectName("Stranice");
  // The tabs are given the window itself. The orders tab's filter widgets are then taken over as
  // the window's own fields, so the window code reaches them directly.
  clients_ = new ClientsTab(*this);
  paymentCodes_ = new PaymentCodesTab(*this);
  orders_ = new OrdersTab(*this);
  NalogVrste = orders_->NalogVrste;
  NalogStatus = orders_->NalogStatus;
  BezDatuma = orders_->BezDatuma;
  DatumOd = orders_->DatumOd;
  DatumDo = orders_->DatumDo;
  Stranice->addTab(clients_, U("Komitenti       "));
  Stranice->addTab(paymentCodes_, U("Šifre plaćanja      "));
  Stranice->addTab(orders_, U("Nalozi    "));
  Stranice->addTab(BuildOptionsTab(), U("Opcije    "));
  Stranice->addTab(BuildInfoTab(), U("Info"));
  // The window starts on the orders tab (index 2); ApplyOptions may later switch to the stored
  // tab.
  Stranice->setCurrentIndex(2);
  lay->addWidget(Stranice, 1);
  setCentralWidget(central);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  setStatusBar(StatusBar1);

  // The window is sized and then centred on the primary screen's available area. ApplyOptions
  // later resizes it from the stored options but does not move it again.
  resize(840, 601);
  if (const QScreen* s = QApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));

  // Tab changes are ignored before the first show. ApplyOptions changes the tab inside FormCreate,
  // before the connection is open, and FormShow loads the current tab's list itself.
  connect(Stranice, &QTabWidget::currentChanged, this, [this] {
    if (firstShown_) Guarded([this] { StraniceChange(); });
  });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
}

TPocetna::~TPocetna() {
  if (Pocetna == this) Pocetna = nullptr;
}

void TPocetna::BuildHeader(QWidget* central) {
  Panel1 = new QFrame(central);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(50);
  // The header's coloured shape with its frame.
  Panel1->setStyleSheet(
      "QFrame#Panel1 { background-color: rgb(86,141,3); border: 1px solid rgb(0,64,128); }");
  auto* grid = new QGridLayout(Panel1);
  // Even side margins: the title spans the whole width, so its centre is the window's.
  grid->setContentsMargins(4, 2, 4, 2);

  Label3 = new QLabel(U("DAREROVIVU ZAREVAD"), Panel1);
  Label3->setObjectName("Label3");
  QFont title("Tahoma");
  title.setPixelSize(20);
  title.setBold(true);
  Label3->setFont(title);
  Label3->setStyleSheet("color: white; background: transparent; border: none;");
  Label3->setAlignment(Qt::AlignCenter);

  JLabel1 = new QLabel(U(version::CompanyName), Panel1);
  JLabel1->setObjectName("JLabel1");
  QFont maker = JLabel1->font();
  maker.setBold(true);
  JLabel1->setFont(maker);
  JLabel1->setStyleSheet("color: white; background: transparent; border: none;");
  // A black shadow with zero blur, offset one pixel down and right, gives the maker's name a sharp
  // outline on the header colour.
  auto* shadow = new QGraphicsDropShadowEffect(JLabel1);
  shadow->setOffset(1, 1);
  shadow->setBlurRadius(0);
  shadow->setColor(Qt::black);
  JLabel1->setGraphicsEffect(shadow);
  JLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Label2 = new QLabel(U(version::WebAddress), Panel1);
  Label2->setObjectName("Label2");
  Label2->setCursor(Qt::PointingHandCursor);
  Label2->setStyleSheet("color: white; background: transparent; border: none; text-decoration: underline;");
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The window filters this label's events, so that a mouse release on it opens the web address
  // (see eventFilter).
  Label2->installEventFilter(this);

  SpeedButton5 = new QToolButton(Panel1);
  SpeedButton5->setObjectName("SpeedButton5");
  SpeedButton5->setAutoRaise(true);
  SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  SpeedButton5->setToolTip(U("Pomoć"));
  SpeedButton5->setStatusTip(U("Pomoć"));

  // The title lies under the maker's labels and the help button (made after
  // it, so drawn over it), centred across the header whatever their widths.
  grid->addWidget(Label3, 0, 0, 2, 3);
  grid->addWidget(JLabel1, 0, 1);
  grid->addWidget(SpeedButton5, 0, 2, Qt::AlignTop | Qt::AlignRight);
  grid->addWidget(Label2, 1, 1, 1, 2);
  // Column 0 takes all the stretch, which pushes the maker's labels and the help button to the
  // right edge while the title spans all three columns.
  grid->setColumnStretch(0, 1);
}

QWidget* TPocetna::BuildOptionsTab() {
  auto* w = new QWidget;
  w->setObjectName("TabOpcije");
  auto* top = new QHBoxLayout(w);

  // Left: printing.
  auto* print = new QGroupBox(U("Štampa sivleka: "), w);
  print->setObjectName("GroupBoxStampa");
  auto* pf = new QFormLayout(print);
  // Index 0 is the matrix printer and index 1 the laser printer; StampacChange relies on these
  // positions.
  StampacSivTip = Choice("StampacSivTip", print, {U("Matrični štampač"), U("Laserski štampač")});
  StampacSiv = Choice("StampacSiv", print);
  PapirVel = Choice("PapirVel", print);
  for (const auto& name : PaperSizeNames()) PapirVel->addItem(U(name));
  PapirOrent = Choice("PapirOrent", print, {U("Horizontalno"), U("Vertikalno")});
  pf->addRow(U("Vrsta štampača"), StampacSivTip);
  pf->addRow(U("Štampač:"), StampacSiv);
  pf->addRow(U("Vrsta papira:"), PapirVel);
  pf->addRow(U("Orijentacija papira:"), PapirOrent);

  GroupBoxNalog = new QGroupBox(U("Nalog: "), print);
  GroupBoxNalog->setObjectName("GroupBoxNalog");
  auto* nf = new QGridLayout(GroupBoxNalog);
  LabelPapirTip = new QLabel(U("Vrsta:"), GroupBoxNalog);
  LabelPapirTip->setObjectName("LabelPapirTip");
  PapirTip = Choice("PapirTip", GroupBoxNalog, {U(" 1 nalog na stranici"), U("više naloga na stranici")});
  // No layout is chosen at first, so PapirTipChange (which returns on -1) reads no margins until a
  // stored or user choice picks a layout.
  PapirTip->setCurrentIndex(-1);
  auto* pozicija = new QLabel(U("<u>Pozicija:</u>"), GroupBoxNalog);
  pozicija->setObjectName("LabelPozicija");
  MariginaLeft = IntEdit("MariginaLeft", GroupBoxNalog, -10000, 10000);
  MariginaTop = IntEdit("MariginaTop", GroupBoxNalog, -10000, 10000);
  SpeedButton1 = new QToolButton(GroupBoxNalog);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  PrikazLinije = CheckLeft("Prikaz isprekidane linije na kraju sivleka", "PrikazLinije", GroupBoxNalog);
  nf->addWidget(LabelPapirTip, 0, 0);
  nf->addWidget(PapirTip, 0, 1, 1, 4);
  nf->addWidget(pozicija, 1, 0);
  nf->addWidget(new QLabel(U("Left:"), GroupBoxNalog), 1, 1);
  nf->addWidget(MariginaLeft, 1, 2);
  nf->addWidget(new QLabel(U("Top: "), GroupBoxNalog), 1, 3);
  nf->addWidget(MariginaTop, 1, 4);
  nf->addWidget(SpeedButton1, 1, 5);
  nf->addWidget(PrikazLinije, 2, 0, 1, 6);
  pf->addRow(GroupBoxNalog);

  BrKopijaNaloga = CheckLeft("Unos broja kopija prilikom štampe", "BrKopijaNaloga", print);
  pf->addRow(BrKopijaNaloga);
  BrKopijaSiv = IntEdit("BrKopijaSiv", print, kMinCopies, kMaxCopies);
  pf->addRow(U("Broj kopija: "), BrKopijaSiv);

  GroupBoxPismo = new QGroupBox(U("Vrsta pisma (za matrični) : "), print);
  GroupBoxPismo->setObjectName("GroupBoxPismo");
  auto* gl = new QVBoxLayout(GroupBoxPismo);
  vrPismoMatricniLatinica = new QRadioButton(U("(CP852) - Latinica"), GroupBoxPismo);
  vrPismoMatricniLatinica->setObjectName("vrPismoMatricniLatinica");
  vrPismoMatricniCirilica = new QRadioButton(U("(CP855) - Ćirilica"), GroupBoxPismo);
  vrPismoMatricniCirilica->setObjectName("vrPismoMatricniCirilica");
  gl->addWidget(vrPismoMatricniLatinica);
  gl->addWidget(vrPismoMatricniCirilica);
  pf->addRow(GroupBoxPismo);
  top->addWidget(print, 1);

  // Right: lists, entry, export and backups.
  auto* right = new QWidget(w);
  auto* rf = new QFormLayout(right);
  AutoFil = CheckLeft("Auto filtriranje", "AutoFil", right);
  SetHint(AutoFil, "Automatsko filtritanje tabela nakon bilo koje promene u filteru");
  rf->addRow(AutoFil);
  // -1 is the lowest allowed value and, per the hint, shows all rows; any other value up to the
  // int maximum is the row limit.
  Limit = IntEdit("Limit", right, -1, 2147483647);
  Limit->setValue(-1);
  SetHint(Limit,
          "U koliko želite da Vam se prikazuju svi slogovi, podesite limit na -1, u suprotnom "
          "zadajte željenu vrednost");
  rf->addRow(U("Limit slogova u pretrazi:"), Limit);
  auto centred = [right](const char* name) {
    auto* e = new QLineEdit(right);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignCenter);
    return e;
  };
  Valuta = centred("Valuta");
  rf->addRow(U("Valuta:"), Valuta);
  sifPlUplata = centred("sifPlUplata");
  rf->addRow(U("Šifra plaćanja pri kreiranju naloga za uplatu:"), sifPlUplata);
  sifPlPrenos = centred("sifPlPrenos");
  rf->addRow(U("Šifra plaćanja pri kreiranju naloga za prenos:"), sifPlPrenos);
  OpcijePlatilacPrimalac = Choice("OpcijePlatilacPrimalac", right, {U("Platilac"), U("Primalac")});
  rf->addRow(U("Za izvoz naloga koriste se podatci od:"), OpcijePlatilacPrimalac);
  OpcijeOnPrintStatus = Choice("OpcijeOnPrintStatus", right);
  rf->addRow(U("Status naloga nakon štampe:"), OpcijeOnPrintStatus);
  OpcijeOnExportStatus = Choice("OpcijeOnExportStatus", right);
  rf->addRow(U("Status naloga nakon exporta u e-banking:"), OpcijeOnExportStatus);
  BlankoNalog = CheckLeft("Dozvoli unos naloga bez podataka o platiocu/primaocu", "BlankoNalog", right);
  rf->addRow(BlankoNalog);
  AutoKorekcijaRN = CheckLeft("Formatiranje i provera kontrolnog broja računa", "AutoKorekcijaRN", right);
  SetHint(AutoKorekcijaRN,
          "Dopunjava partiju vodećim nulama i proverava kontrolni broj pri unosu naloga. "
          "Neispravan račun sprečava čuvanje naloga.");
  rf->addRow(AutoKorekcijaRN);
  StampajIpsQr = CheckLeft("Štampaj NBS IPS QR na uplatnici i prenosu", "StampajIpsQr", right);
  SetHint(StampajIpsQr,
          "Dodaje QR kod za plaćanje mobilnim bankarstvom na dinarsku uplatnicu ili nalog za "
          "prenos. Važi samo za lasersku štampu.");
  rf->addRow(StampajIpsQr);

  rf->addRow(BuildBackupGroup(right));
  top->addWidget(right, 1);

  // Seven choices share this one handler. They are connected only after their items are added, so
  // building the tab triggers nothing; refilling StampacSiv in FormCreate later does trigger it.
  auto stampac = [this] { StampacChange(); };
  connect(StampacSiv, &QComboBox::currentIndexChanged, this, stampac);
  connect(StampacSivTip, &QComboBox::currentIndexChanged, this, stampac);
  connect(PapirVel, &QComboBox::currentIndexChanged, this, stampac);
  connect(PapirOrent, &QComboBox::currentIndexChanged, this, stampac);
  connect(OpcijeOnPrintStatus, &QComboBox::currentIndexChanged, this, stampac);
  connect(OpcijeOnExportStatus, &QComboBox::currentIndexChanged, this, stampac);
  connect(OpcijePlatilacPrimalac, &QComboBox::currentIndexChanged, this, stampac);
  // Each change of layout reloads that layout's margins and line setting from the options file.
  connect(PapirTip, &QComboBox::currentIndexChanged, this, [this] { PapirTipChange(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  return w;
}

QWidget* TPocetna::BuildInfoTab() {
  auto* w = new QWidget;
  w->setObjectName("TabInfo");
  auto* box = new QGroupBox(U("O programu "), w);
  box->setObjectName("GroupBoxInfo");
  auto* f = new QFormLayout(box);
  auto value = [box](const char* name) {
    auto* l = new QLabel(box);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  InfoCompany = value("InfoCompany");
  InfoEmail = value("InfoEmail");
  InfoPhone = value("InfoPhone");
  InfoProductName = value("InfoProductName");
  InfoProductVersion = value("InfoProductVersion");
  InfoCopyright = value("InfoCopyright");
  // Only the e-mail and phone are filled here; ShowVersionInfo fills the other four from
  // FormCreate.
  InfoEmail->setText(U(version::ContactEmail));
  InfoPhone->setText(U(version::ContactPhone));
  f->addRow(U("Company: "), InfoCompany);
  f->addRow(U("E-mail:"), InfoEmail);
  f->addRow(U("Phone:"), InfoPhone);
  f->addRow(U("Product name:"), InfoProductName);
  f->addRow(U("Product version:"), InfoProductVersion);
  f->addRow(U("Legal copyright:"), InfoCopyright);
  auto* lay = new QVBoxLayout(w);
  lay->addWidget(box);
  lay->addStretch(1);
  return w;
}

// ------------------------------------------------------------------ life cycle

bool TPocetna::FormCreate() {
  const std::string dbPath = DataStore::GetDatabasePath();
  // A database SQLite could not open is named before anything is made for it.
  try {
    DataStore::CheckDatabasePath(dbPath);
  } catch (const std::exception& e) {
    // Two boxes appear: the checker's own text, then the closing notice. Returning false tells the
    // caller to end the program before anything else is made.
    ui::ShowMessage(this, ui::MsgType::Error, U("Baza podataka"), U(e.what()), ui::Ok);
    ui::ShowMessage(this, ui::MsgType::Plain, QString(),
                    U("Dogodila se greška prilikom otvaranja baze, program će biti ugašen!"), ui::Ok);
    return false;
  }
  // The data directory is made before the cleanup and copies below touch files there.
  os::ForceDirectories(DataStore::GetDataDir());
  // A restore's copy or the database's own copy from the template cut short last time.
  DataStore::RemoveUnfinishedCopiesBesideDatabase(dbPath);
  const std::string templatePath = os::ProgramDir() + "baza-template.db";
  std::string failure;  // why the database could not be made from the template
  // A link to a database on a drive or share not there now: a new empty
  // database in its place would hide the real one, so none is made.
  if (const std::string target = os::DanglingLinkTarget(dbPath); !target.empty()) {
    failure = "Baza \"" + dbPath + "\" je simbolička veza na \"" + target +
              "\", a ta datoteka ne postoji. Proverite da li su disk ili mrežni folder sa bazom "
              "dostupni.";
  } else if (!os::FileExists(dbPath) && os::FileExists(templatePath)) {
    try {
      DataStore::BackupDatabase(templatePath, dbPath);
    } catch (const std::exception& e) {
      failure = e.what();  // no database then; the message below ends the program
    }
  }

  ShowVersionInfo();

  // The date filter runs from the first of January of this year to the present moment.
  const dt::DateParts today = dt::Decode(os::Now());
  DatumOd->setDateTime(ToQDateTime(dt::EncodeDate(today.year, 1, 1)));
  DatumDo->setDateTime(ToQDateTime(os::Now()));

  StampacSiv->clear();
  // The printer list is refreshed before it is read, and the first printer is selected.
  // ApplyOptions may then pick the stored position, if it still fits the refreshed list.
  printer::Printer().Refresh();
  for (const auto& name : printer::Printer().Printers()) StampacSiv->addItem(U(name));
  if (StampacSiv->count() > 0) StampacSiv->setCurrentIndex(0);

  BackupDirectoryEdit->setText(U(DataStore::GetBackupDir()));
  BackupDirectoryEdit->setToolTip(BackupDirectoryEdit->text());
  BackupRetentionCombo->setCurrentIndex(RetentionDaysToPosition(DataStore::GetBackupRetentionDays()));
  LoadLastBackupInfo();
  // The options file is read once; the status positions are applied again
  // below, once the statuses are loaded.
  const StoredOptions stored = ReadStoredOptions(ini::IniSnapshot(DataStore::GetOptionsPath()));
  // ApplyOptions runs while firstShown_ is still false, so the tab it selects loads no list yet.
  ApplyOptions(stored);
  // StampacChange is called directly so the printer groups match the stored printer kind even when
  // no index change fired.
  StampacChange();

  bool opened = false;
  if (os::FileExists(dbPath)) {
    try {
      // The daily copy is tried before the connection opens. An empty name means no copy was made
      // now, and a failure only warns, so the start goes on.
      const std::string name = DataStore::EnsureDailyAutoBackup(dbPath, DataStore::GetBackupDir());
      if (!name.empty()) RecordDailyBackup(name);
    } catch (const std::exception& e) {
      BackupInfo->setText(U("Dnevna kopija nije uspela; proverite prethodnu kopiju."));
      ui::ShowMessage(this, ui::MsgType::Warning, U("Rezervna kopija"), U(e.what()), ui::Ok);
    }
    Konekcija.DatabaseName = dbPath;
    try {
      Konekcija.Open();
      opened = true;
    } catch (const std::exception&) {
      // The library's own (English) text is no help here: the closing
      // message below says it all.
      opened = false;
    }
  }
  // This branch is also reached when no database file exists at all: there was no template, a
  // dangling link, or a failed copy. The failure text explains the last two, then the closing
  // notice ends the start.
  if (!opened) {
    if (!failure.empty())
      ui::ShowMessage(this, ui::MsgType::Error, U("Baza podataka"), U(failure), ui::Ok);
    ui::ShowMessage(this, ui::MsgType::Plain, QString(),
                    U("Dogodila se greška prilikom otvaranja baze, program će biti ugašen!"), ui::Ok);
    return false;
  }

  LoadOrderStatuses();
  // Now that LoadOrderStatuses has filled the status choices, the stored positions apply. A stored
  // 7 with three statuses falls back to 0, and an empty list gets -1.
  OpcijeOnPrintStatus->setCurrentIndex(
      stored.id_onprintstatus >= 0 && stored.id_onprintstatus < OpcijeOnPrintStatus->count()
          ? stored.id_onprintstatus
          : (OpcijeOnPrintStatus->count() ? 0 : -1));
  OpcijeOnExportStatus->setCurrentIndex(
      stored.id_onexportstatus >= 0 && stored.id_onexportstatus < OpcijeOnExportStatus->count()
          ? stored.id_onexportstatus
          : (OpcijeOnExportStatus->count() ? 0 : -1));
  // An out-of-range remembered status becomes 0. The second check skips setCurrentIndex when the
  // list is empty, because then 0 is not below the count.
  if (rememberedStatus_ < 0 || rememberedStatus_ >= NalogStatus->count()) rememberedStatus_ = 0;
  if (rememberedStatus_ < NalogStatus->count()) NalogStatus->setCurrentIndex(rememberedStatus_);
  return true;
}

void TPocetna::ApplyOptions(const StoredOptions& o) {
  // Positions outside the tabs keep the orders tab; Qt has no "no tab" state, so -1 does too.
  if (o.ActivePage >= 0 && o.ActivePage <= 4) Stranice->setCurrentIndex(o.ActivePage);
  idFirmeDef_ = o.IdFirmeDef;
  idJediniceDef_ = o.IdJediniceDef;
  idBankaPMDef_ = o.idBankaPMDef;
  BrKopijaSiv->setValue(o.BrKopija);
  AutoFil->setChecked(o.AutoFil);
  rememberedUndated_ = o.BezDatuma;
  rememberedKind_ = o.id_vrste;
  rememberedStatus_ = o.id_statusa;
  SelectIfValid(OpcijeOnPrintStatus, o.id_onprintstatus);
  SelectIfValid(OpcijeOnExportStatus, o.id_onexportstatus);
  rememberedMaximized_ = o.WS;
  // Stored sizes below 840×600 are raised to that minimum per side; for example, 700×900 becomes
  // 840×900.
  resize(std::max(o.Width, 840), std::max(o.Height, 600));

  // The printer and paper choices apply only where the stored position fits the current list. The
  // status choices above are tried here and again in FormCreate after loading.
  SelectIfValid(StampacSiv, o.PrinterSiv);
  SelectIfValid(StampacSivTip, o.PrinterSivTip);
  Valuta->setText(U(o.valuta));
  sifPlUplata->setText(U(o.sifPlUplata));
  sifPlPrenos->setText(U(o.sifPlPrenos));
  SelectIfValid(PapirTip, o.PapirTip);
  SelectIfValid(PapirVel, o.PapirVel);
  SelectIfValid(PapirOrent, o.PapirOrent);
  SelectIfValid(OpcijePlatilacPrimalac, o.PlatilacPrimalac);
  BlankoNalog->setChecked(o.BlankoNalog);
  BrKopijaNaloga->setChecked(o.BrKopijaNaloga);
  AutoKorekcijaRN->setChecked(o.AutoKorekcijaRN);
  StampajIpsQr->setChecked(o.StampajIpsQr);
  // The two radio buttons exclude each other: the later one wins when both are set.
  if (o.VrstaPismaMatricniLatinica) vrPismoMatricniLatinica->setChecked(true);
  if (o.VrstaPismaMatricniCirilica) vrPismoMatricniCirilica->setChecked(true);
}

void TPocetna::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // FormShow runs on the first show only and sets firstShown_ itself; later shows do nothing more.
  if (!firstShown_) FormShow();
}

void TPocetna::FormShow() {
  if (firstShown_) return;
  if (rememberedMaximized_) setWindowState(windowState() | Qt::WindowMaximized);
  // The window is painted at once, before the kinds and lists load, so it appears while loading
  // runs.
  repaint();
  LoadOrderKinds();
  // The remembered kind is clamped the same way as the status in FormCreate: out of range becomes
  // 0, and an empty list is left alone.
  if (rememberedKind_ < 0 || rememberedKind_ >= NalogVrste->count()) rememberedKind_ = 0;
  if (rememberedKind_ < NalogVrste->count()) NalogVrste->setCurrentIndex(rememberedKind_);
  // The current tab's list is loaded explicitly here, because tab changes before this point were
  // ignored. The kind and layout handlers then refresh whatever depends on the restored kind and
  // layout.
  StraniceChange();
  NalogVrsteChange();
  PapirTipChange();
  BezDatuma->setChecked(rememberedUndated_);
  firstShown_ = true;
}

void TPocetna::FormDestroy() {
  // Nothing is written for a window that was never shown, so a start that failed in FormCreate
  // keeps the previous options file as it was.
  if (!firstShown_) return;
  StoredOptions o;
  o.ActivePage = Stranice->currentIndex();
  o.IdFirmeDef = idFirmeDef_;
  o.IdJediniceDef = idJediniceDef_;
  o.idBankaPMDef = idBankaPMDef_;
  o.BrKopija = BrKopijaSiv->value();
  o.AutoFil = AutoFil->isChecked();
  o.BezDatuma = BezDatuma->isChecked();
  o.id_vrste = NalogVrste->currentIndex();
  o.id_statusa = NalogStatus->currentIndex();
  o.id_onprintstatus = OpcijeOnPrintStatus->currentIndex();
  o.id_onexportstatus = OpcijeOnExportStatus->currentIndex();
  // A minimized window writes its normal size.
  const QSize size = isMinimized() ? normalGeometry().size() : this->size();
  o.Width = size.width();
  o.Height = size.height();
  o.PrinterSiv = StampacSiv->currentIndex();
  o.PrinterSivTip = StampacSivTip->currentIndex();
  o.valuta = Valuta->text().toStdString();
  o.sifPlUplata = sifPlUplata->text().toStdString();
  o.sifPlPrenos = sifPlPrenos->text().toStdString();
  o.PapirTip = PapirTip->currentIndex();
  o.PapirVel = PapirVel->currentIndex();
  o.PapirOrent = PapirOrent->currentIndex();
  o.PlatilacPrimalac = OpcijePlatilacPrimalac->currentIndex();
  o.BlankoNalog = BlankoNalog->isChecked();
  o.BrKopijaNaloga = BrKopijaNaloga->isChecked();
  o.AutoKorekcijaRN = AutoKorekcijaRN->isChecked();
  o.StampajIpsQr = StampajIpsQr->isChecked();
  o.VrstaPismaMatricniLatinica = vrPismoMatricniLatinica->isChecked();
  o.VrstaPismaMatricniCirilica = vrPismoMatricniCirilica->isChecked();
  // The snapshot is built from the existing file, the stored options are written into it, and then
  // it is saved; the maximized state goes in as a separate argument.
  ini::IniSnapshot ini(DataStore::GetOptionsPath());
  WriteStoredOptions(ini, o, isMaximized());
  ini.Save();
}

void TPocetna::ShowVersionInfo() {
  InfoCompany->setText(U(version::CompanyName));
  InfoCopyright->setText(U(version::LegalCopyright));
  InfoProductName->setText(U(version::ProductName));
  InfoProductVersion->setText(U(version::FileVersion));
  // The caption reads as the product name, " - v.", the file version, and then the system name in
  // brackets, for example "Name - v.<version>  [Windows 11]".
  setWindowTitle(U(std::string(version::ProductName) + " - v." + version::FileVersion + "  [" +
                   WindowsVersionText() + "]"));
}

void TPocetna::StraniceChange() {
  // Tabs 3 and 4 (options and info) load nothing on a switch; only the three register tabs reload
  // from the database.
  switch (Stranice->currentIndex()) {
    case 0: LoadClientsList(); break;
    case 1: LoadPaymentCodesList(); break;
    case 2:
      LoadOrdersList();
      UpdateSelectionSummary();
      break;
    default: break;
  }
}

bool TPocetna::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release on the web label is consumed; every other event goes on to QMainWindow's
  // filter.
  if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
    Label2Click();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TPocetna::Label2Click() { ui::OpenUrl(QUrl(U(version::WebAddress))); }

void TPocetna::SpeedButton5Click() {
  const std::string help = os::ProgramDir() + "help.pdf";
  // When help.pdf is missing beside the program, the click does nothing.
  if (os::FileExists(help)) ui::OpenUrl(QUrl::fromLocalFile(U(help)));
}

void TPocetna::MutexOtherInstance(int, const QStringList&) {}

// ------------------------------------------------------------------ options tab

void TPocetna::StampacChange() {
  // Index 0 (matrix) hides the order layout group and shows the character set group. Any other
  // index, including -1 when nothing is chosen, shows the layout group. The QR option is enabled
  // only for index 1, the laser printer.
  const int t = StampacSivTip->currentIndex();
  StampajIpsQr->setEnabled(t == 1);
  if (t == 0) {
    GroupBoxNalog->hide();
    GroupBoxPismo->show();
  } else {
    GroupBoxNalog->show();
    PapirTip->show();
    LabelPapirTip->show();
    GroupBoxPismo->hide();
  }
}

void TPocetna::PapirTipChange() {
  const int layout = PapirTip->currentIndex();
  // With no layout chosen (-1), the margin fields keep their values.
  if (layout < 0) return;
  const LayoutMargins m = ReadLayoutMargins(ini::IniSnapshot(DataStore::GetOptionsPath()), layout);
  MariginaTop->setValue(m.top);
  MariginaLeft->setValue(m.left);
  PrikazLinije->setChecked(m.line);
}

void TPocetna::SpeedButton1Click() {
  const int layout = PapirTip->currentIndex();
  if (layout < 0) return;
  ini::IniSnapshot ini(DataStore::GetOptionsPath());
  // The margins are saved only through this button, so changing the fields alone writes nothing to
  // the options file.
  WriteLayoutMargins(ini, layout, {MariginaTop->value(), MariginaLeft->value(), PrikazLinije->isChecked()});
  ini.Save();
}

void TPocetna::MariginaLeftChange() {}

// ------------------------------------------------------------------ backups

void TPocetna::ShowLastBackup(const std::string& fileName, TDateTime time) {
  // A note whose file no longer exists reads as not found, even when a time was recorded. The file
  // name still goes into the tooltip.
  if (!fileName.empty() && os::FileExists(fileName)) {
    const dt::DateParts p = dt::Decode(time);
    // The time is shown as zero-padded dd.mm.yyyy hh:mm.
    BackupInfo->setText(U("Poslednja uspešna kopija: ") +
                        QString::asprintf("%02d.%02d.%04d %02d:%02d", p.day, p.month, p.year, p.hour,
                                          p.minute));
  } else {
    BackupInfo->setText(U("Poslednja uspešna kopija: nije pronađena"));
  }
  BackupInfo->setToolTip(U(fileName));
}

void TPocetna::RecordLastBackup(const std::string& fileName) {
  // The full path is stored so that later existence checks do not depend on the working directory.
  // The time is the file's age, or the present moment when that cannot be read.
  const std::string full = os::ExpandFileName(fileName);
  const TDateTime time = os::FileAge(full).value_or(os::Now());
  ini::IniSnapshot ini(DataStore::GetOptionsPath());
  ini.WriteString("Backup", "LastFile", full);
  ini.WriteString("Backup", "LastTime", FormatLastBackupTime(time));
  ini.Save();
  ShowLastBackup(full, time);
}

namespace {
struct RecordedBackup {
  std::string file;
  TDateTime time = 0;
};
RecordedBackup ReadRecordedBackup() {
  const ini::IniSnapshot ini(DataStore::GetOptionsPath());
  RecordedBackup r{ini.ReadString("Backup", "LastFile", ""),
                   ParseLastBackupTime(ini.ReadString("Backup", "LastTime", "0"))};
  // A stored time that parses to 0 falls back to the file's own age, but only when the file
  // exists.
  if (r.time == 0 && os::FileExists(r.file)) {
    if (auto age = os::FileAge(r.file)) r.time = *age;
  }
  return r;
}
}  // namespace

void TPocetna::LoadLastBackupInfo() {
  const RecordedBackup r = ReadRecordedBackup();
  ShowLastBackup(r.file, r.time);
}

void TPocetna::RecordDailyBackup(const std::string& fileName) {
  // The day's copy found at a later start is older than a copy made since
  // (by hand, before an import or a restore): the note keeps the latest.
  const std::string recorded = ReadRecordedBackup().file;
  // Names are compared ignoring ASCII case, so the same file written differently counts as already
  // recorded and is recorded again. For a different existing file, the note stays when that file
  // is newer than the day's copy.
  if (os::FileExists(recorded) && !os::SameFileNameIgnoringAsciiCase(recorded, fileName)) {
    const auto recordedAge = os::FileAge(recorded), dailyAge = os::FileAge(fileName);
    // Both ages must be readable for the older daily copy to be skipped; if either read fails, the
    // daily copy is recorded.
    if (recordedAge && dailyAge && *recordedAge > *dailyAge) return;
  }
  RecordLastBackup(fileName);
}

// ------------------------------------------------------------------ lists

TDateTime TPocetna::DatumOdValue() const { return FromQDateTime(DatumOd->dateTime()); }
// Both pickers convert their full date and time through FromQDateTime, so the range ends include
// the time of day.
TDateTime TPocetna::DatumDoValue() const { return FromQDateTime(DatumDo->dateTime()); }
