/*
 * Builds a fixed-size payment-order dialog laid out like the paper form, and moves its content to
 * and from registers::OrderFields through Fields and Fill. An event filter on every input except
 * the two buttons turns Enter and the up and down arrows into focus moves along tabOrder_. The
 * same filter opens the client and payment-code choosers from Enter, Insert or entering the code
 * field, and defers account checks until a focus change has finished. The choosers reuse the
 * caller's query and run modally; chooserOpen_ and codeChooserPending_ make a code-chooser request
 * raised while a client chooser runs wait until that chooser closes. OK runs the number, date,
 * field and account checks in that order before it accepts.
 */
#include "AddNalogPrenos1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "BankAccount.h"
#include "FindObj1.h"
#include "gui/Dialogs.h"
#include "myclass.h"
#include "os/AsciiText.h"
#include "Widgets.h"

namespace {

// toStdString gives UTF-8, so every std::string handed to the registers holds UTF-8.
std::string S(const QString& s) { return s.toStdString(); }

const char* const kDateHint = "Pritisnite taster \"N\" u koliko želite izbrisati datum";

// Clears a flag when the scope ends, also by an exception.
struct FlagScope {
  // Bound to the caller's flag, so the flag must outlive the scope; two scopes on one flag would
  // clear it when the inner one ends while the outer still runs.
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};

}  // namespace

std::unique_ptr<TAddNalogPrenos> AddNalogPrenos;

TAddNalogPrenos::TAddNalogPrenos(db::Query& upit, OrderEditorOptions options, QWidget* parent)
    : QDialog(parent), upit_(upit), options_(std::move(options)) {
  setObjectName("AddNalogPrenos");
  setWindowTitle(QStringLiteral("AddNalogPrenos"));
  // CustomizeWindowHint with only WindowTitleHint asks for a title bar without the system buttons,
  // so the dialog is left through its own buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Every control below is placed with absolute geometry inside this 625 by 333 area, so moving or
  // resizing one means checking its neighbours.
  setFixedSize(625, 333);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  // Left: three framed boxes of three borderless lines each.
  auto box = [this](const char* label, int y, const char* name, QLabel*& lbl,
                    std::array<QLineEdit*, 3> lines) {
    // Each box is a caption over a plain frame placed 17 pixels lower; the three 20-pixel lines
    // (60) plus the 2-pixel top and bottom margins and the 1-pixel box lines fill the 66-pixel
    // frame.
    lbl = new QLabel(U(label), this);
    lbl->setObjectName(name);
    lbl->setGeometry(10, y, 280, 16);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(8, y + 17, 290, 66);
    auto* lay = new QVBoxLayout(frame);
    lay->setContentsMargins(3, 2, 3, 2);
    lay->setSpacing(0);
    for (QLineEdit* e : lines) {
      e->setParent(frame);
      e->setFrame(false);
      e->setFixedHeight(20);
      lay->addWidget(e);
    }
    return frame;
  };
  auto line = [](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
  };
  // The lines are created without a parent and are reparented into their frame by box, top to
  // bottom in the order given.
  pl1 = line("pl1"), pl2 = line("pl2"), pl3 = line("pl3");
  sv1 = line("sv1"), sv2 = line("sv2"), sv3 = line("sv3");
  pr1 = line("pr1"), pr2 = line("pr2"), pr3 = line("pr3");
  box("dužnik - nalogodavac", 4, "l1", l1, {pl1, pl2, pl3});
  box("svrha uplate", 92, "l2", l2, {sv1, sv2, sv3});
  box("poverilac - primalac", 180, "l3", l3, {pr1, pr2, pr3});

  auto speed = [this](const char* name, int x, int y) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // The tool buttons never take the focus, so clicking one leaves the focus where it was; the
    // keyboard reaches the same choosers through Insert and Enter.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setGeometry(x, y, 24, 22);
    return b;
  };
  SpeedButton3 = speed("SpeedButton3", 300, 21);
  SpeedButton2 = speed("SpeedButton2", 300, 197);

  // Right: code, currency, amount; the two accounts with model and reference.
  auto labeled = [](auto* edit, const char* name, const char* label, int x, int y, int w) {
    edit->setObjectName(name);
    edit->setGeometry(x, y, w, 22);
    edit->SetLabelText(U(label));
    return edit;
  };
  // The generic lambda accepts each edit type because they all have SetLabelText; sifra, mod_1 and
  // mod_2 hold integers, and iznos holds a float.
  sifra = labeled(new TJLabeledIntegerEdit(this), "sifra", "šifra", 330, 21, 56);
  SpeedButton4 = speed("SpeedButton4", 388, 21);
  valuta = labeled(new TLabeledEdit(this), "valuta", "valuta", 418, 21, 52);
  valuta->setAlignment(Qt::AlignCenter);
  iznos = labeled(new TJLabeledFloatEdit(this), "iznos", "iznos", 476, 21, 141);
  rn_1 = labeled(new TLabeledEdit(this), "rn_1", "račun dužnika - nalogodavca", 330, 67, 287);
  mod_1 = labeled(new TJLabeledIntegerEdit(this), "mod_1", "model", 330, 113, 44);
  poz_1 = labeled(new TLabeledEdit(this), "poz_1", "poziv na broj (zaduženje)", 380, 113, 237);
  rn_2 = labeled(new TLabeledEdit(this), "rn_2", "račun poverioca - primaoca", 330, 159, 287);
  mod_2 = labeled(new TJLabeledIntegerEdit(this), "mod_2", "model", 330, 205, 44);
  poz_2 = labeled(new TLabeledEdit(this), "poz_2", "poziv na broj (odobrenje)", 380, 205, 237);

  // Bottom: place, dates, urgent, buttons.
  auto label = [this](const char* name, const char* text, int x, int y) {
    auto* l = new QLabel(U(text), this);
    l->setObjectName(name);
    l->move(x, y);
    return l;
  };
  Label6 = label("Label6", "Mesto", 10, 266);
  mesto = new QLineEdit(this);
  mesto->setObjectName("mesto");
  mesto->setGeometry(8, 283, 150, 22);
  Label4 = label("Label4", "Datum", 168, 266);
  datum = new TDateTimePicker(this);
  datum->setObjectName("datum");
  datum->setGeometry(166, 283, 104, 22);
  Label5 = label("Label5", "Valuta", 280, 266);
  d_valuta = new TDateTimePicker(this);
  d_valuta->setObjectName("d_valuta");
  d_valuta->setGeometry(278, 283, 104, 22);
  datum->SetFieldName(U("Datum"));
  d_valuta->SetFieldName(U("Valuta"));
  for (TDateTimePicker* p : {datum, d_valuta}) {
    p->setToolTip(U(kDateHint));
    p->setStatusTip(U(kDateHint));
  }
  Label4->setBuddy(datum);
  Label5->setBuddy(d_valuta);
  Label6->setBuddy(mesto);
  hitno = new QCheckBox(U("hitno"), this);
  hitno->setObjectName("hitno");
  hitno->setGeometry(392, 283, 64, 22);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), U("OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(459, 297, 76, 28);
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), U("Zatvori"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setGeometry(541, 297, 76, 28);
  // Enter on a focused button presses it; every input takes Enter itself, so
  // the dialog's default button is never pressed from an input.
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(true);
  // Closing discards the order, its dates too.
  DateEdit::LeavesDatesUnread(BitBtn2);
  // OK stores the dates at once: a date with some parts emptied is refused, not taken back unseen.
  DateEdit::StoresDates(BitBtn1);

  // One order, used both for Qt's Tab chain below and by MoveFocus for Enter and the arrows, so
  // all of these keys walk the form alike; it has 24 entries, with pl1 at 0 and BitBtn2 at 23.
  tabOrder_ = {pl1,   pl2,   pl3,   sv1,   sv2,   sv3,    pr1,   pr2,   pr3,      sifra,  valuta, iznos,
               rn_1,  mod_1, poz_1, rn_2,  mod_2, poz_2,  mesto, datum, d_valuta, hitno, BitBtn1, BitBtn2};
  for (size_t i = 0; i + 1 < tabOrder_.size(); ++i) setTabOrder(tabOrder_[i], tabOrder_[i + 1]);
  // The number fields are left out: they never let the Enter character through.
  payerEnter_ = {pl1, pl2, pl3, sv1, sv2, sv3, pr2, pr3, valuta, rn_1, poz_1, rn_2, poz_2, mesto, datum, d_valuta};
  // The two buttons get no filter, so Enter on them reaches the button itself and presses it.
  for (QWidget* w : tabOrder_)
    if (w != BitBtn1 && w != BitBtn2) w->installEventFilter(this);

  connect(SpeedButton3, &QToolButton::clicked, this, &TAddNalogPrenos::SpeedButton3Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TAddNalogPrenos::SpeedButton2Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TAddNalogPrenos::SpeedButton4Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TAddNalogPrenos::BitBtn1Click);
  // Close rejects at once and runs none of the OK checks.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // The focus starts in the first payer line; showEvent puts it there again on each programmatic
  // show.
  pl1->setFocus();
}

// Kind 1 changes only the caption, and kind 2 relabels the form and hides the credit side. Any
// other kind uses kindName in capitals between quotes as the caption, or keeps the current caption
// when kindName is empty.
void TAddNalogPrenos::SetKind(int kindId, const QString& kindName) {
  if (kindId == 1) {
    setWindowTitle(U("\"NALOG ZA PRENOS\""));
    return;  // the design texts are those of the transfer order
  }
  if (kindId != 2) {
    if (!kindName.isEmpty()) setWindowTitle("\"" + kindName.toUpper() + "\"");
    return;
  }
  setWindowTitle(U("\"NALOG ZA UPLATU\""));
  l1->setText(U("platilac"));
  l2->setText(U("svrha uplate"));
  l3->setText(U("primalac"));
  // In kind 2, rn_1 holds the recipient's account; RunClientChooser relies on this when it places
  // a chosen recipient's account.
  rn_1->SetLabelText(U("račun primaoca"));
  poz_1->SetLabelText(U("poziv na broj (odobrenje)"));
  // Hiding rn_2 makes CreditSideVisible false. Fields reports that, and MoveFocus skips these
  // controls; the account check passes the hidden rn_2, and the code chooser reads poz_2's
  // visibility.
  for (QWidget* w : std::initializer_list<QWidget*>{rn_2, mod_2, poz_2, hitno}) w->setVisible(false);
}

// isVisibleTo the dialog, not isVisible, so the answer already holds before the dialog is shown,
// for example right after SetKind(2) and before exec.
bool TAddNalogPrenos::CreditSideVisible() const { return rn_2->isVisibleTo(this); }

registers::OrderFields TAddNalogPrenos::Fields() const {
  registers::OrderFields f;
  f.platilac = {S(pl1->text()), S(pl2->text()), S(pl3->text())};
  f.opis = {S(sv1->text()), S(sv2->text()), S(sv3->text())};
  f.primalac = {S(pr1->text()), S(pr2->text()), S(pr3->text())};
  // An empty integer field becomes nullopt, so a typed 0 stays distinct from nothing typed; iznos
  // has no empty state here and is always read as a value.
  auto number = [](const TJLabeledIntegerEdit* e) -> std::optional<int32_t> {
    if (e->IsEmpty()) return std::nullopt;
    return e->Value();
  };
  f.sifra = number(sifra);
  f.valuta = S(valuta->text());
  f.iznos = iznos->Value();
  f.mod1 = number(mod_1);
  f.poz1 = S(poz_1->text());
  f.rn1 = S(rn_1->text());
  f.creditSideVisible = CreditSideVisible();
  f.mod2 = number(mod_2);
  f.poz2 = S(poz_2->text());
  f.rn2 = S(rn_2->text());
  f.mesto = S(mesto->text());
  f.datum = datum->Value();
  f.dValuta = d_valuta->Value();
  f.hitno = hitno->isChecked();
  return f;
}

void TAddNalogPrenos::Fill(const registers::OrderFields& f) {
  const std::array<QLineEdit*, 9> lines = {pl1, pl2, pl3, sv1, sv2, sv3, pr1, pr2, pr3};
  for (size_t i = 0; i < 3; ++i) {
    lines[i]->setText(U(f.platilac[i]));
    lines[i + 3]->setText(U(f.opis[i]));
    lines[i + 6]->setText(U(f.primalac[i]));
  }
  // The inverse of the number lambda in Fields: nullopt empties the edit rather than showing 0.
  auto number = [](TJLabeledIntegerEdit* e, const std::optional<int32_t>& v) {
    if (v)
      e->SetValue(*v);
    else
      e->SetEmpty();
  };
  number(sifra, f.sifra);
  valuta->setText(U(f.valuta));
  iznos->SetValue(f.iznos);
  number(mod_1, f.mod1);
  poz_1->setText(U(f.poz1));
  rn_1->setText(U(f.rn1));
  // Values are written into the credit-side fields even when SetKind has hidden them.
  number(mod_2, f.mod2);
  poz_2->setText(U(f.poz2));
  rn_2->setText(U(f.rn2));
  mesto->setText(U(f.mesto));
  datum->SetValue(f.datum);
  d_valuta->SetValue(f.dValuta);
  hitno->setChecked(f.hitno);
}

void TAddNalogPrenos::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show made by the program, such as show or exec, moves the focus to pl1; a spontaneous
  // one from the window system, such as restoring a minimised window, leaves the focus where it
  // was.
  if (!e->spontaneous()) pl1->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ keys

void TAddNalogPrenos::MoveFocus(QWidget* from, bool forward) {
  const auto it = std::find(tabOrder_.begin(), tabOrder_.end(), from);
  // A widget outside tabOrder_ moves nothing.
  if (it == tabOrder_.end()) return;
  const int n = int(tabOrder_.size());
  int i = int(it - tabOrder_.begin());
  for (int step = 1; step < n; ++step) {
    // Adding n before the second % keeps the index non-negative, since % of a negative number is
    // negative in C++. With 24 entries, forward from BitBtn2 gives (23+1)%24 = 0, which is pl1;
    // back from pl1 gives ((0-1)%24+24)%24 = 23.
    QWidget* w = tabOrder_[size_t(((forward ? i + step : i - step) % n + n) % n)];
    // Hidden, disabled and non-tab-focusable entries are passed over, for example rn_2, mod_2,
    // poz_2 and hitno after SetKind(2); if no other entry qualifies, the focus stays.
    if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

bool TAddNalogPrenos::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        MoveFocus(w, true);
        // Leaving an account is checked before Enter opens a chooser.
        RunPendingAccountCheck();
        // The payer chooser opens from Enter in any listed field while the payer's first line is
        // empty; otherwise Enter in an empty pr1 opens the recipient chooser. With pl1 filled,
        // Enter in pl2 only moves on.
        if (std::find(payerEnter_.begin(), payerEnter_.end(), w) != payerEnter_.end() &&
            pl1->text().isEmpty())
          SpeedButton3Click();
        else if (w == pr1 && pr1->text().isEmpty())
          SpeedButton2Click();
        return true;
      }
      // Alt+Down opens a date picker's calendar.
      if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && !(k->modifiers() & Qt::AltModifier)) {
        // Down moves forward and Up moves back; the event is consumed, so neither arrow reaches
        // the field, date pickers included.
        MoveFocus(w, k->key() == Qt::Key_Down);
        RunPendingAccountCheck();
        return true;
      }
      break;
    }
    case QEvent::KeyRelease: {
      const auto* k = static_cast<QKeyEvent*>(event);
      // Insert acts on release, once per press, because auto-repeated releases are skipped. Unlike
      // Enter, it opens a chooser whatever the fields hold, and the event still goes on to the
      // base filter.
      if (k->key() != Qt::Key_Insert || k->isAutoRepeat()) break;
      if (w == pl1 || w == pl2 || w == pl3)
        SpeedButton3Click();
      else if (w == pr1 || w == pr2 || w == pr3)
        SpeedButton2Click();
      else if (w == sifra)
        SpeedButton4Click();
      break;
    }
    case QEvent::FocusIn: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Focus that returns through window activation or a closing popup is skipped, so closing the
      // code chooser over an empty sifra does not reopen it.
      if (w == sifra && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        // After the focus change is done, not inside it.
        QTimer::singleShot(0, this, [this] { sifraEnter(); });
      break;
    }
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // accountWarning_ keeps the focus loss caused by the account warning's own message box from
      // queuing a second check.
      if ((w == rn_1 || w == rn_2) && !accountWarning_ && reason != Qt::ActiveWindowFocusReason &&
          reason != Qt::PopupFocusReason) {
        QWidget* to = QApplication::focusWidget();
        // Moving to OK or Close queues nothing: OK checks both accounts itself with refocus, and
        // Close discards the order.
        if (to != BitBtn1 && to != BitBtn2) {
          // Not inside the focus change itself: right after it, or at once
          // when the focus was moved by a key (see above).
          pendingAccountCheck_ = static_cast<TLabeledEdit*>(w);
          QTimer::singleShot(0, this, [this] { RunPendingAccountCheck(); });
        }
      }
      break;
    }
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

void TAddNalogPrenos::RunPendingAccountCheck() {
  // exchange clears the pending edit before the check, so whichever of the key path or the timer
  // runs first does the check, and the other finds nothing. The check does not move the focus
  // back.
  TLabeledEdit* edit = std::exchange(pendingAccountCheck_, nullptr);
  if (edit && !accountWarning_) ValidateAccountEdit(edit, false);
}

void TAddNalogPrenos::sifraEnter() {
  // A request made inside a chooser's modal loop is remembered; the client chooser replays it when
  // it closes, and the code chooser drops it. For example, Enter in pr3 with pl1 empty moves the
  // focus to sifra, and its queued sifraEnter fires inside the payer chooser's loop.
  if (chooserOpen_) {
    codeChooserPending_ = true;  // once the open chooser is done
    return;
  }
  // The focus may have left sifra between the queued call and now.
  if (focusWidget() != sifra) return;
  // An empty code or a 0 counts as no code and opens the code chooser.
  if (sifra->IsEmpty() || sifra->Value() == 0) SpeedButton4Click();
}

// -------------------------------------------------------------- choosers

void TAddNalogPrenos::RunClientChooser(bool payer) {
  {
    // The inner block clears the flag and destroys the chooser before the replay below, so the
    // replayed sifraEnter finds no chooser open.
    FlagScope open(chooserOpen_);
    TFindObj chooser(this);
    chooser.setWindowTitle(U(payer ? "PRETAGA DUŽNIKA" : "PRETAGA POVERIOCA"));
    // upit_ is the caller's query: its earlier SQL and rows are replaced, and it is closed again
    // before the chooser runs modally.
    upit_.Close();
    upit_.SQL.Clear();
    upit_.SQL.Add(registers::kClientsChooserSql);
    upit_.Open();
    chooser.ClearItems();
    for (; !upit_.Eof(); upit_.Next()) {
      // The chooser takes each partner's unique_ptr; the item's key is the partner's address,
      // which Selected reads back after exec, so it must live as long as the chooser.
      auto* p = chooser.AddOwnedObject(std::make_unique<TPartner>());
      p->id = static_cast<int32_t>(upit_.FieldByName("id").AsInteger());
      p->ptt = static_cast<int32_t>(upit_.FieldByName("ptt").AsInteger());
      p->naziv = upit_.FieldByName("naziv").AsString();
      p->adresa = upit_.FieldByName("adresa").AsString();
      p->mesto = upit_.FieldByName("mesto").AsString();
      p->br_rn = upit_.FieldByName("br_rn").AsString();
      chooser.AddItem(U(registers::ClientItemText(p->naziv, p->adresa, p->mesto)),
                      static_cast<const void*>(p));
    }
    upit_.Close();
    if (ui::ExecModal(chooser) == QDialog::Accepted) {
      if (const TPartner* p = chooser.Selected<TPartner>()) {
        const QString place = U(registers::PlaceLine(p->ptt, p->mesto));
        if (payer) {
          // With the credit side shown, rn_1 is the payer's account and takes the chosen account;
          // in kind 2, rn_1 is the recipient's, so the payer's account is not written.
          if (CreditSideVisible()) rn_1->setText(U(p->br_rn));
          pl1->setText(U(p->naziv));
          pl2->setText(U(p->adresa));
          pl3->setText(place);
        } else {
          (CreditSideVisible() ? rn_2 : rn_1)->setText(U(p->br_rn));
          pr1->setText(U(p->naziv));
          pr2->setText(U(p->adresa));
          pr3->setText(place);
        }
      }
    }
  }
  // The request is replayed through the event loop rather than called here, so sifraEnter checks
  // the focus after this chooser is fully gone.
  if (codeChooserPending_) {
    codeChooserPending_ = false;
    QTimer::singleShot(0, this, [this] { sifraEnter(); });
  }
}

void TAddNalogPrenos::SpeedButton3Click() { RunClientChooser(true); }
void TAddNalogPrenos::SpeedButton2Click() { RunClientChooser(false); }

void TAddNalogPrenos::SpeedButton4Click() {
  {
    FlagScope open(chooserOpen_);
    TFindObj chooser(this);
    chooser.setWindowTitle(U("PRETAGA ŠIFRE PLAĆANJA"));
    upit_.Close();
    upit_.SQL.Clear();
    // The list of codes depends on whether the credit side, read through poz_2, is shown.
    upit_.SQL.Add(registers::PaymentCodesChooserSql(poz_2->isVisibleTo(this)));
    upit_.Open();
    chooser.ClearItems();
    for (; !upit_.Eof(); upit_.Next()) {
      const int64_t code = upit_.FieldByName("sifra").AsInteger();
      chooser.AddItem(U(registers::PaymentCodeItemText(code, upit_.FieldByName("opis").AsString())),
                      code);
    }
    upit_.Close();
    // A SelectedKey of 0 counts as no choice, so sifra keeps its value on cancel or when that key
    // is returned.
    if (ui::ExecModal(chooser) == QDialog::Accepted && chooser.SelectedKey() != 0)
      sifra->SetValue(static_cast<int32_t>(chooser.SelectedKey()));
  }
  // Any code request raised while this chooser ran is dropped, since the code chooser has just
  // been shown.
  codeChooserPending_ = false;
}

// ---------------------------------------------------------------- checks

bool TAddNalogPrenos::ValidateAccountEdit(TLabeledEdit* edit, bool refocus) {
  // An unset AutoKorekcijaRN means no formatting and no check at all; each call reads the option
  // anew.
  const bool autoKorekcija = options_.AutoKorekcijaRN && options_.AutoKorekcijaRN();
  const std::string text = S(edit->text());
  // Hidden fields, such as rn_2 in kind 2, and blank text pass untouched.
  if (!autoKorekcija || !edit->isVisibleTo(this) || ascii::Trim(text).empty()) return true;
  std::string formatted, message;
  // A valid account replaces the text with its formatted form, so the field shows what Fields will
  // read.
  if (BankAccount::TryFormatAccount(text, formatted, message)) {
    edit->setText(U(formatted));
    return true;
  }
  // Held while the message box is open, so the focus loss it causes queues no second check; it is
  // cleared on return or on an exception.
  FlagScope guard(accountWarning_);
  ui::ShowMessage(this, ui::MsgType::Warning, U("Provera tekućeg računa"),
                  edit->LabelText() + ": " + U(message), ui::Ok);
  // Only the OK path asks for refocus; the deferred check after leaving a field warns but leaves
  // the focus where it was moved.
  if (refocus && edit->isEnabled() && edit->isVisibleTo(this)) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
  return false;
}

void TAddNalogPrenos::Warn(const QString& message, QWidget* focus) {
  // A null focus, for example when no child has the failed check's name, only shows the message.
  ui::ShowMessage(this, ui::MsgType::Warning, U(registers::kCheckCaption), message, ui::Ok);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

bool TAddNalogPrenos::NumbersValid() {
  // Each refuses a text that is no number with its own message.
  for (TJNumberEdit* e : std::initializer_list<TJNumberEdit*>{sifra, iznos, mod_1, mod_2})
    if (!e->Validate()) return false;
  return true;
}

void TAddNalogPrenos::BitBtn1Click() {
  // The result is reset to 0 (Rejected) until accept sets it, so a refused OK leaves no earlier
  // result behind.
  setResult(0);
  // A date that does not exist is refused before anything else is looked at.
  if (!NumbersValid() || !datum->Validate(DateTyping::EmptyParts::Refuse) ||
      !d_valuta->Validate(DateTyping::EmptyParts::Refuse))
    return;
  // Unlike AutoKorekcijaRN, an unset BlankoNalog counts as allowing blank orders.
  const bool blanko = !options_.BlankoNalog || options_.BlankoNalog();
  // The checks see the plain values from Fields, the same data the caller will read; the failed
  // check names the child widget that takes the focus.
  if (const auto failed = registers::FirstFailedCheck(Fields(), blanko)) {
    Warn(U(failed->message), findChild<QWidget*>(failed->focus));
    return;
  }
  // Accounts are checked last, rn_1 before rn_2; a hidden rn_2 passes, and a valid account is
  // reformatted in place before accept.
  if (!ValidateAccountEdit(rn_1, true) || !ValidateAccountEdit(rn_2, true)) return;
  accept();
}
