// The order editor: texts per kind, keys, choosers, number and date fields,
// the account check and the OK checks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "AddNalogPrenos1.h"
#include "ChooserScript.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "WidgetDriving.h"
#include "os/Clock.h"

using driving::Press;
using driving::Type;

namespace {

// Turns the UTF-8 literals with Serbian letters into QString values for comparison with widget
// texts.
QString U(const char* s) { return QString::fromUtf8(s); }

// Each test gets a new database with four clients picked for edge cases: a full record, post code
// 0, a three-digit code with an empty account, and a six-digit code with a NULL account. It also
// gets four payment codes.
class EditorTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::OpenDb> db;
  std::unique_ptr<db::Query> upit;
  ScriptedDialogs dialogs;
  ChooserScript choosers;
  // The editor reads both options through the lambdas given in Open. A test can therefore change
  // them after the window is open, as the account test does with autoKorekcija before its last OK.
  bool blanko = true, autoKorekcija = false;
  std::unique_ptr<TAddNalogPrenos> e;

  void SetUp() override {
    // Set before any number field formats a value; TearDown restores the defaults.
    SetNumberSeparators({".", ","});
    testing_support::CreateDatabase(dir.file("baza.db"));
    db = std::make_unique<testing_support::OpenDb>(dir.file("baza.db"));
    db->exec(
        "insert into komitenti (naziv, adresa, mesto, br_rn, ptt) values "
        "('Petar Petrović', 'Njegoševa 3', 'Beograd', '160-0000000012345-67', 11000),"
        "('Bez pošte', 'Glavna 1', 'Zemun', '205-1-23', 0),"
        "('Trocifreni', 'Put 2', 'Negde', '', 110),"
        "('Šestocifreni', 'Put 3', 'Tamo', NULL, 110000)");
    db->exec(
        "insert into sifre_placanja (sifra, opis) values (221, 'Promet robe'), "
        "(189, 'Ostale uplate'), (289, 'Ostali prenosi'), (0, 'bez šifre')");
    // Every editor opened by Open works through this one query on the test's transaction.
    upit = std::make_unique<db::Query>(db->tr);
  }
  void TearDown() override { ResetNumberSeparators(); }

  TAddNalogPrenos& Open(int kind) {
    // Assigning to e destroys the previous editor, so each Open gives a new window in its initial
    // state.
    e = std::make_unique<TAddNalogPrenos>(
        *upit, OrderEditorOptions{[this] { return blanko; }, [this] { return autoKorekcija; }});
    e->SetKind(kind);
    // The window is made active, so focus moves and focus events work without a real display.
    driving::ShowActive(e.get());
    return *e;
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  void FocusOn(QWidget* w) {
    // TabFocusReason moves focus the way Tab would, and Settle lets the enter and leave handlers
    // run their choosers and checks.
    w->setFocus(Qt::TabFocusReason);
    driving::Settle();
  }
};

// Kind 3 keeps kind 1's labels and credit-side controls but shows the window's own name as its
// title; kind 2 hides the credit side.
TEST_F(EditorTest, TextsAndHiddenControlsPerKind) {
  const struct {
    int kind;
    const char *caption, *l1, *l3, *rn1, *poz1;
    bool creditSide;
  } cases[] = {
      {1, "\"NALOG ZA PRENOS\"", "dužnik - nalogodavac", "poverilac - primalac",
       "račun dužnika - nalogodavca", "poziv na broj (zaduženje)", true},
      {2, "\"NALOG ZA UPLATU\"", "platilac", "primalac", "račun primaoca", "poziv na broj (odobrenje)", false},
      {3, "AddNalogPrenos", "dužnik - nalogodavac", "poverilac - primalac", "račun dužnika - nalogodavca",
       "poziv na broj (zaduženje)", true},
  };
  for (const auto& c : cases) {
    auto& ed = Open(c.kind);
    EXPECT_EQ(ed.windowTitle(), U(c.caption)) << c.kind;
    EXPECT_EQ(ed.l1->text(), U(c.l1));
    EXPECT_EQ(ed.l2->text(), U("svrha uplate"));
    EXPECT_EQ(ed.l3->text(), U(c.l3));
    EXPECT_EQ(ed.rn_1->LabelText(), U(c.rn1));
    EXPECT_EQ(ed.poz_1->LabelText(), U(c.poz1));
    EXPECT_EQ(ed.rn_2->LabelText(), U("račun poverioca - primaoca"));
    // These four controls show only when the kind has a credit side, that is kinds 1 and 3.
    for (QWidget* w : std::initializer_list<QWidget*>{ed.rn_2, ed.mod_2, ed.poz_2, ed.hitno})
      EXPECT_EQ(w->isVisible(), c.creditSide) << c.kind << " " << w->objectName().toStdString();
    EXPECT_EQ(ed.rn_2->EditLabel()->isVisible(), c.creditSide);
    EXPECT_EQ(ed.CreditSideVisible(), c.creditSide);
    EXPECT_EQ(focus(), ed.pl1);
    EXPECT_EQ(ed.datum->text(), U("__ . __ . ____"));
    EXPECT_EQ(ed.datum->toolTip(), U("Pritisnite taster \"N\" u koliko želite izbrisati datum"));
  }
}

TEST_F(EditorTest, EnterDownAndUpFollowTheTabOrderAndSkipHiddenControls) {
  auto& ed = Open(2);
  // Filling pl1 and pr1 and setting a non-zero code keeps every chooser from opening while focus
  // walks the fields.
  ed.pl1->setText("x");  // no payer chooser on the way
  const std::vector<QWidget*> order = {ed.pl1,  ed.pl2,   ed.pl3,   ed.sv1,  ed.sv2,   ed.sv3,
                                       ed.pr1,  ed.pr2,   ed.pr3,   ed.sifra, ed.valuta, ed.iznos,
                                       ed.rn_1, ed.mod_1, ed.poz_1, ed.mesto, ed.datum, ed.d_valuta,
                                       ed.BitBtn1};
  ed.pr1->setText("y");
  ed.sifra->SetValue(189);  // no code chooser either
  for (size_t i = 1; i < order.size(); ++i) {
    // Odd steps press Return and even steps press Down, so both keys are checked against the same
    // order. In kind 2 the hidden rn_2, mod_2, poz_2 and hitno are skipped.
    Press(i % 2 ? Qt::Key_Return : Qt::Key_Down);
    ASSERT_EQ(focus(), order[i]) << i;
  }
  FocusOn(ed.mesto);
  // Up from mesto also skips the hidden credit side and lands on poz_1.
  Press(Qt::Key_Up);
  EXPECT_EQ(focus(), ed.poz_1);
  FocusOn(ed.datum);
  Press(Qt::Key_Down);  // moves on, the date stays empty
  EXPECT_EQ(focus(), ed.d_valuta);
  EXPECT_TRUE(ed.datum->IsNull());
  // No step of the walk opened a chooser.
  EXPECT_TRUE(choosers.captions.empty());
}

TEST_F(EditorTest, EnterOpensThePayerChooserWhilePl1IsEmpty) {
  auto& ed = Open(1);
  // Return in an empty pl1 moves focus on before the payer chooser opens.
  Press(Qt::Key_Return);  // in pl1: on to pl2 and the chooser
  EXPECT_EQ(focus(), ed.pl2);
  ASSERT_EQ(choosers.captions, std::vector<std::string>{"PRETAGA DUŽNIKA"});
  for (QWidget* w : std::initializer_list<QWidget*>{ed.pl2, ed.sv1, ed.mesto, ed.datum}) {
    FocusOn(w);
    Press(Qt::Key_Return);
  }
  // One chooser from pl1 and one each from pl2, sv1, mesto and datum make 1 + 4 = 5.
  EXPECT_EQ(choosers.captions.size(), 5u);
  // Not from pr1 (its own rule), hitno or the number fields.
  ed.pr1->setText("Primalac");
  for (QWidget* w : std::initializer_list<QWidget*>{ed.pr1, ed.hitno, ed.iznos, ed.mod_1}) {
    FocusOn(w);
    Press(Qt::Key_Return);
  }
  EXPECT_EQ(choosers.captions.size(), 5u);
  // Enter in an empty pr1 opens the recipient chooser.
  ed.pl1->setText("Platilac");
  ed.pr1->clear();
  FocusOn(ed.pr1);
  Press(Qt::Key_Return);
  ASSERT_EQ(choosers.captions.size(), 6u);
  EXPECT_EQ(choosers.captions.back(), "PRETAGA POVERIOCA");
}

TEST_F(EditorTest, InsertOpensTheChooserOfItsBox) {
  auto& ed = Open(1);
  ed.pl1->setText("a");
  ed.pr1->setText("b");
  ed.sifra->SetValue(221);
  const std::pair<QWidget*, const char*> cases[] = {
      {ed.pl3, "PRETAGA DUŽNIKA"}, {ed.pr2, "PRETAGA POVERIOCA"}, {ed.sifra, "PRETAGA ŠIFRE PLAĆANJA"}};
  for (const auto& [w, caption] : cases) {
    FocusOn(w);
    choosers.captions.clear();
    Press(Qt::Key_Insert);
    EXPECT_EQ(choosers.captions, std::vector<std::string>{caption});
  }
  choosers.captions.clear();
  FocusOn(ed.sv2);
  Press(Qt::Key_Insert);
  // sv2 has no chooser, so Insert does nothing there.
  EXPECT_TRUE(choosers.captions.empty());
}

// rn_1 and rn_2 start as "stari", so each case shows which field a choice overwrote. In kind 1 the
// payer's account goes to rn_1 and the recipient's to rn_2. In kind 2 only the recipient's account
// goes to rn_1. The place line is the post code padded to five characters, a space and the place:
// 110 gives "110   Negde" and 110000 gives "110000 Tamo". Post code 0 gives the place alone. An
// empty or NULL account clears the field.
TEST_F(EditorTest, ClientChoosersFillTheBoxAndTheAccountOfTheKind) {
  const struct {
    int kind;
    bool payer;
    const char* client;
    const char* place;
    const char* rn1;  // after the choice; rn_1 starts as "stari"
    const char* rn2;
  } cases[] = {
      {1, true, "Petar", "11000 Beograd", "160-0000000012345-67", "stari"},
      {1, false, "Bez pošte", "Zemun", "stari", "205-1-23"},
      {1, false, "Trocifreni", "110   Negde", "stari", ""},  // no account empties the field
      {1, true, "Šestocifreni", "110000 Tamo", "", "stari"},
      {2, true, "Petar", "11000 Beograd", "stari", "stari"},  // cash payment: rn_1 is the recipient's
      {2, false, "Bez pošte", "Zemun", "205-1-23", "stari"},
  };
  for (const auto& c : cases) {
    auto& ed = Open(c.kind);
    ed.rn_1->setText("stari");
    ed.rn_2->setText("stari");
    choosers.Pick(U(c.client));
    c.payer ? ed.SpeedButton3Click() : ed.SpeedButton2Click();
    const auto lines = c.payer ? std::array{ed.pl1, ed.pl2, ed.pl3} : std::array{ed.pr1, ed.pr2, ed.pr3};
    EXPECT_TRUE(lines[0]->text().startsWith(U(c.client))) << c.client;
    EXPECT_EQ(lines[2]->text(), U(c.place)) << c.client;
    EXPECT_EQ(ed.rn_1->text(), U(c.rn1)) << c.client;
    EXPECT_EQ(ed.rn_2->text(), U(c.rn2)) << c.client;
  }
  // Items read "name - address (place)", one for each of the four clients.
  EXPECT_EQ(choosers.items[0][0], U("Petar Petrović - Njegoševa 3 (Beograd)"));
  EXPECT_EQ(choosers.items[0].size(), 4);
  // Cancelled: nothing changes.
  auto& ed = Open(1);
  // A cancelled chooser leaves pl1 as it was.
  choosers.Cancel();
  ed.SpeedButton3Click();
  EXPECT_TRUE(ed.pl1->text().isEmpty());
}

// The cash kind offers only codes starting with 1 and kind 1 only codes starting with 2. The
// chooser opens on entering sifra while it holds 0 or is empty, never on leaving it.
TEST_F(EditorTest, CodeChooserOffersTheCodesOfTheKindAndOpensOnEnteringAnEmptyCode) {
  auto& cash = Open(2);
  choosers.Pick("189");
  cash.SpeedButton4Click();
  EXPECT_TRUE(choosers.items.back().contains("189 - Ostale uplate"));
  for (const QString& item : choosers.items.back()) EXPECT_TRUE(item.startsWith('1')) << item.toStdString();
  EXPECT_EQ(cash.sifra->Value(), 189);

  auto& ed = Open(1);
  ed.pl1->setText("a");
  choosers.Pick("289");
  FocusOn(ed.pr3);
  Press(Qt::Key_Return);  // into sifra, which holds 0
  driving::Settle();
  EXPECT_EQ(choosers.captions.back(), "PRETAGA ŠIFRE PLAĆANJA");
  EXPECT_TRUE(choosers.items.back().contains("289 - Ostali prenosi"));
  for (const QString& item : choosers.items.back()) EXPECT_TRUE(item.startsWith('2')) << item.toStdString();
  EXPECT_EQ(ed.sifra->Value(), 289);
  const size_t opened = choosers.captions.size();
  FocusOn(ed.valuta);
  FocusOn(ed.sifra);  // holds a code now: no chooser
  ed.sifra->SetEmpty();
  FocusOn(ed.valuta);
  EXPECT_EQ(choosers.captions.size(), opened);
  choosers.Cancel();
  // With the chooser now set to cancel, entering the emptied sifra opens it once more.
  FocusOn(ed.sifra);  // empty: the chooser again
  EXPECT_EQ(choosers.captions.size(), opened + 1);
}

// mod_1 keeps only digits, so "9a,7." becomes "97", and Value changes only once focus leaves the
// field.
TEST_F(EditorTest, NumberFieldsTakeOnlyTheirCharactersAndTheirValueOnLeaving) {
  auto& ed = Open(1);
  ed.pl1->setText("a");
  ed.sifra->SetValue(221);
  FocusOn(ed.mod_1);
  Type("9a,7.");
  EXPECT_EQ(ed.mod_1->text(), "97");
  EXPECT_EQ(ed.mod_1->Value(), 0);  // not yet taken
  FocusOn(ed.poz_1);
  EXPECT_EQ(ed.mod_1->Value(), 97);
  FocusOn(ed.mod_1);
  ed.mod_1->clear();
  FocusOn(ed.poz_1);
  EXPECT_TRUE(ed.mod_1->IsEmpty());

  const struct {
    const char* typed;
    const char* shown;  // after leaving
    int64_t cents;
  } amounts[] = {
      {"1234.5", "1.234,50", 123450}, {"1234,5", "1.234,50", 123450}, {"12.3,4", "12,34", 1234},
      {"-0.01", "-0,01", -1},         {"+7", "7,00", 700},           {"1x2", "12,00", 1200},
  };
  for (const auto& a : amounts) {
    FocusOn(ed.iznos);
    ed.iznos->selectAll();
    Type(a.typed);
    FocusOn(ed.rn_1);
    EXPECT_EQ(ed.iznos->text(), a.shown) << a.typed;
    EXPECT_EQ(CurrencyToCents(ed.iznos->Value()), a.cents) << a.typed;
  }
  // Empty counts as 0; a new editor starts with 0, not empty.
  FocusOn(ed.iznos);
  ed.iznos->clear();
  FocusOn(ed.rn_1);
  EXPECT_TRUE(ed.iznos->IsEmpty());
  EXPECT_EQ(ed.iznos->Value(), Money{});
  auto& fresh = Open(1);
  EXPECT_FALSE(fresh.sifra->IsEmpty());
  EXPECT_EQ(fresh.sifra->Value(), 0);
  EXPECT_FALSE(fresh.iznos->IsEmpty());
}

// The clock is fixed at midday in December 2026, so a date started by typing "2" takes its month
// and year from the clock.
TEST_F(EditorTest, DatePickerClearsWithNAndStartsADateWhenTyped) {
  os::SetClock([] { return dt::EncodeDate(2026, 12, 15) + 0.5; });
  auto& ed = Open(1);
  ed.datum->SetValue(dt::EncodeDate(2026, 3, 5));
  EXPECT_EQ(ed.datum->text(), "05.03.2026");
  FocusOn(ed.datum);
  // "n" clears the date back to the empty mask.
  Type("n");
  EXPECT_TRUE(ed.datum->IsNull());
  EXPECT_EQ(ed.datum->text(), U("__ . __ . ____"));
  Type("2");
  ASSERT_FALSE(ed.datum->IsNull());
  EXPECT_TRUE(ed.datum->text().endsWith(".12.2026")) << ed.datum->text().toStdString();
  os::SetClock({});
}

TEST_F(EditorTest, BadNumbersAreRefusedWithTheTextKept) {
  auto& ed = Open(1);
  for (QLineEdit* l : std::initializer_list<QLineEdit*>{ed.pl1, ed.sv1, ed.pr1, ed.rn_1, ed.rn_2}) l->setText("x");
  // Amounts above this limit get this message whether they are just too large or far out of range.
  const char* const tooLarge = "Iznos prelazi dozvoljeni opseg (najviše 999.999.999.999,99).";
  const struct {
    TJNumberEdit* edit;
    const char* text;
    const char* message;
  } cases[] = {
      {ed.iznos, "1000000000000", tooLarge},
      {ed.iznos, "99999999999999999999999", tooLarge},
      {ed.iznos, "1-2", "\"1-2\" nije ispravan iznos."},
      {ed.mod_1, "9-7", "\"9-7\" nije ispravan ceo broj."},
      {ed.sifra, "99999999999", "\"99999999999\" nije ispravan ceo broj."},
  };
  for (const auto& c : cases) {
    // Typed and left for the next field: refused, the focus comes back.
    FocusOn(c.edit);
    c.edit->setText(c.text);
    dialogs.messages.clear();
    FocusOn(ed.poz_1);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.text;
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(focus(), c.edit);
    // Left for OK: only OK's own refusal; the dialog stays open with the text.
    ed.BitBtn1->setFocus(Qt::MouseFocusReason);
    driving::Settle();
    ed.BitBtn1->click();
    ASSERT_EQ(dialogs.messages.size(), 2u) << c.text;
    EXPECT_EQ(dialogs.messages[1].text, c.message);
    EXPECT_EQ(c.edit->text(), c.text);
    EXPECT_EQ(focus(), c.edit);
    EXPECT_TRUE(ed.isVisible());
    // Resetting to 0 lets the next case and the final OK pass this field.
    c.edit->setText("0");
    FocusOn(ed.poz_1);
  }
  dialogs.messages.clear();
  ed.BitBtn1->click();
  // The streamed messages[0] is read only when the check fails, that is when the list is not
  // empty.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_EQ(ed.result(), QDialog::Accepted);
  // A typed 0 stays the value 0, shown as an empty text, not the empty state.
  EXPECT_EQ(ed.sifra->text(), "");
  EXPECT_FALSE(ed.sifra->IsEmpty());
}

TEST_F(EditorTest, OkShowsTheFirstFailedCheckAndFocusesItsField) {
  // With blanko off, OK checks the required fields and stops at the first failure. It shows a
  // warning and moves focus to that field.
  blanko = false;
  auto& ed = Open(1);
  ed.BitBtn1->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
  EXPECT_EQ(dialogs.messages[0].caption, "Greška");
  EXPECT_EQ(dialogs.messages[0].text, "Niste uneli podatke nalogodavca!");
  EXPECT_EQ(focus(), ed.pl1);
  for (QLineEdit* l : std::initializer_list<QLineEdit*>{ed.pl1, ed.sv1, ed.pr1, ed.rn_1, ed.rn_2}) l->setText("x");
  // A model number on the credit side makes poz_2 required.
  ed.mod_2->SetValue(97);
  ed.BitBtn1->click();
  EXPECT_EQ(dialogs.messages.back().text, "Morate navesti poziv na broj odobrenja!");
  EXPECT_EQ(focus(), ed.poz_2);
  EXPECT_TRUE(ed.isVisible());
  ed.poz_2->setText("1");
  ed.BitBtn1->click();
  EXPECT_FALSE(ed.isVisible());
  EXPECT_EQ(ed.result(), QDialog::Accepted);
}

TEST_F(EditorTest, AccountCheckOnLeavingAndOnOk) {
  // With autoKorekcija on, accounts are checked and reformatted when left. "12312345670" splits
  // into bank 123, number 123456 and control 70, and the number is padded with zeros to thirteen
  // digits: "123-0000000123456-70".
  autoKorekcija = true;
  auto& ed = Open(1);
  for (QLineEdit* l : {ed.pl1, ed.sv1, ed.pr1}) l->setText("x");
  ed.sifra->SetValue(221);
  // A valid account typed without dashes is rewritten when left.
  FocusOn(ed.rn_1);
  ed.rn_1->setText("12312345670");
  Press(Qt::Key_Return);
  driving::Settle();
  EXPECT_EQ(ed.rn_1->text(), "123-0000000123456-70");
  EXPECT_TRUE(dialogs.messages.empty());

  // A bad one: the warning once, the focus goes where it was going.
  FocusOn(ed.rn_2);
  // The control digits 71 do not match, so the check warns but keeps the text.
  ed.rn_2->setText("123-123456-71");
  Press(Qt::Key_Return);
  driving::Settle();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Provera tekućeg računa");
  EXPECT_EQ(dialogs.messages[0].text,
            "račun poverioca - primaoca: Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa.");
  EXPECT_EQ(focus(), ed.mod_2);
  EXPECT_EQ(ed.rn_2->text(), "123-123456-71");

  // Left for the OK button: no warning from leaving; OK warns once and goes back.
  FocusOn(ed.rn_2);
  ed.BitBtn1->setFocus(Qt::MouseFocusReason);
  driving::Settle();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  ed.BitBtn1->click();
  driving::Settle();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(focus(), ed.rn_2);
  EXPECT_EQ(ed.rn_2->selectedText(), "123-123456-71");
  EXPECT_TRUE(ed.isVisible());

  // Off: accounts are not looked at.
  autoKorekcija = false;
  // With the option off, the same bad rn_2 no longer stops OK.
  ed.BitBtn1->click();
  EXPECT_EQ(ed.result(), QDialog::Accepted);
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

// Enter in a bad account with pl1 empty: the check of leaving the account
// comes first, then the payer chooser, on both account edits.
TEST_F(EditorTest, AccountWarningComesBeforeThePayerChooser) {
  autoKorekcija = true;
  // 99 cannot match the expected count, so a chooser that never opens fails the check.
  size_t messagesAtChooser = 99;
  // The chooser records how many messages came before it opened, then cancels.
  choosers.answer = [&](TFindObj&) {
    messagesAtChooser = dialogs.messages.size();
    return int(QDialog::Rejected);
  };
  auto& ed = Open(1);
  const std::pair<TLabeledEdit*, QWidget*> cases[] = {{ed.rn_1, ed.mod_1}, {ed.rn_2, ed.mod_2}};
  for (const auto& [account, next] : cases) {
    dialogs.messages.clear();
    choosers.captions.clear();
    messagesAtChooser = 99;
    FocusOn(account);
    account->setText("123-123456-71");
    Press(Qt::Key_Return);
    driving::Settle();
    ASSERT_EQ(choosers.captions, std::vector<std::string>{"PRETAGA DUŽNIKA"});
    EXPECT_EQ(messagesAtChooser, 1u) << account->objectName().toStdString();
    // The account is checked once; the chooser closing does not trigger a second check.
    ASSERT_EQ(dialogs.messages.size(), 1u);  // one check, not a second one after the chooser
    EXPECT_EQ(dialogs.messages[0].caption, "Provera tekućeg računa");
    EXPECT_EQ(dialogs.messages[0].text, (account->LabelText() + ": Kontrolni broj tekućeg računa nije ispravan. "
                                                               "Proverite ceo broj računa.")
                                            .toStdString());
    EXPECT_EQ(focus(), next);
  }
}

// Escape and the Cancel button both reject the editor without any warning.
TEST_F(EditorTest, CloseAndEscapeReadNothing) {
  auto& ed = Open(1);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(ed.isVisible());
  EXPECT_EQ(ed.result(), QDialog::Rejected);
  auto& again = Open(1);
  again.BitBtn2->click();
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
