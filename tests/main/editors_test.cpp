// The client and payment-code editors: their checks, the account list and
// its three columns, and the keys. They write nothing themselves.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "AddFirme1.h"
#include "Opcije1.h"
#include "ScriptedDialogs.h"
#include "WidgetDriving.h"

namespace {

// Drives the client editor and the payment-code editor through their button handlers and keys, and
// reads back what ScriptedDialogs recorded for each message and input box. Input answers are
// queued in advance, and std::nullopt stands for a cancelled box. U turns UTF-8 literals into
// QString, and Accounts reads the account combo box so its whole list can be compared at once. The
// fixture's ScriptedDialogs lives for one test, while the table-driven tests make one per case so
// messages do not carry over between cases.
QString U(const char* s) { return QString::fromUtf8(s); }

// Reads items in index order and keeps empty texts, so an empty account shows up in its own
// position in the list.
QStringList Accounts(const TAddFirme& f) {
  QStringList out;
  for (int i = 0; i < f.br_racuna->count(); ++i) out << f.br_racuna->itemText(i);
  return out;
}

struct AddFirmeTest : ::testing::Test {
  ScriptedDialogs dialogs;
};

TEST_F(AddFirmeTest, OnlyAnEmptyNameIsRefusedAndWhatWasTypedStays) {
  TAddFirme f;
  driving::ShowActive(&f);
  f.adresa->setText(U("Bulevar 1"));
  // Only the address is filled in, so the name check fails: one plain message, the dialog stays
  // open with result 0, and focus moves to the name field.
  f.BitBtn1Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Plain);
  EXPECT_EQ(dialogs.messages[0].text, "Niste uneli naziv!");
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.result(), 0);
  EXPECT_EQ(driving::Focused(), f.naziv);
  EXPECT_EQ(f.adresa->text(), U("Bulevar 1"));
  f.naziv->setText("   ");  // blanks are a name
  f.BitBtn1Click();
  // Three spaces are accepted, so the check is for an empty text, not for a trimmed one.
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(AddFirmeTest, AccountsAreAddedCorrectedAndRemovedInPlace) {
  TAddFirme f;
  driving::ShowActive(&f);
  // Five queued answers. The three add clicks use the first three (the third cancels), the edit
  // uses the fourth, and the final "x" is left over for the queue-size check below.
  dialogs.inputs = {U("160-1"), U(""), std::nullopt, U("205-9"), U("x")};
  f.SpeedButton1Click();  // the first answer becomes the chosen account
  f.SpeedButton1Click();  // an empty answer is an account too
  f.SpeedButton1Click();  // cancelled
  EXPECT_EQ(Accounts(f), (QStringList{"160-1", ""}));
  EXPECT_EQ(f.br_racuna->currentIndex(), 0);
  f.br_racuna->setCurrentIndex(1);
  // The edit replaces the selected entry with the next answer, 205-9, in the same position and
  // keeps that position chosen.
  f.SpeedButton2Click();
  EXPECT_EQ(Accounts(f), (QStringList{"160-1", "205-9"}));
  EXPECT_EQ(f.br_racuna->currentIndex(), 1);

  // Confirmation answers in order: No, then Ok twice. The box offers Ok and No, so Ok is the
  // answer that deletes.
  dialogs.answers = {ui::Result::No, ui::Result::Ok, ui::Result::Ok};
  f.SpeedButton3Click();  // No keeps it
  EXPECT_EQ(dialogs.messages.back().caption, "Provera");
  EXPECT_EQ(dialogs.messages.back().text, "Sigurno želite izbrisati selektovanu stavku?");
  EXPECT_EQ(dialogs.messages.back().buttons, ui::Ok | ui::No);
  f.br_racuna->setCurrentIndex(0);
  f.SpeedButton3Click();  // the entry now at the same position is chosen
  EXPECT_EQ(Accounts(f), QStringList{"205-9"});
  EXPECT_EQ(f.br_racuna->currentIndex(), 0);
  f.SpeedButton3Click();  // the last one: none chosen
  EXPECT_TRUE(Accounts(f).isEmpty());
  EXPECT_EQ(f.br_racuna->currentIndex(), -1);
  const size_t shown = dialogs.messages.size();
  f.SpeedButton2Click();  // nothing selected: nothing asked
  f.SpeedButton3Click();
  EXPECT_EQ(dialogs.messages.size(), shown);
  // The unused "x" is still queued, which shows that neither empty-selection click asked for
  // input.
  EXPECT_EQ(dialogs.inputs.size(), 1u);

  const auto data = f.Data();
  // With nothing chosen, Data reports -1 and ChosenAccount yields an empty string.
  EXPECT_EQ(data.chosen, -1);
  EXPECT_EQ(data.ChosenAccount(), "");
}

TEST_F(AddFirmeTest, TheAccountOptionFormatsOrAsksAgainWithWhatWasTyped) {
  struct Case {
    bool option;
    std::vector<std::optional<QString>> answers;
    QStringList stored;
    size_t warnings;
  } cases[] = {
      {false, {U("160-1-73")}, {"160-1-73"}, 0},  // stored as typed
      {true, {U("160-1-73")}, {"160-0000000000001-73"}, 0},
      {true, {U("160-1-74"), U("160-1-73")}, {"160-0000000000001-73"}, 1},
      {true, {U("160-1-74"), std::nullopt}, {}, 1},
      {true, {U("  ")}, {"  "}, 0},  // nothing to check
  };
  for (const Case& c : cases) {
    ScriptedDialogs d;
    // With the option on, 160-1-73 is stored as 160-0000000000001-73, its middle part padded to 13
    // digits. 160-1-74 draws one warning and the prompt is asked again; a cancel after that stores
    // nothing.
    TAddFirme f(c.option);
    d.inputs.assign(c.answers.begin(), c.answers.end());
    f.SpeedButton1Click();
    EXPECT_EQ(Accounts(f), c.stored);
    EXPECT_EQ(d.messages.size(), c.warnings);
    if (c.warnings) {
      EXPECT_EQ(d.messages[0].caption, "Provera tekućeg računa");
      // rfind at position 0 checks that the warning text starts with this prefix; the rest of the
      // text is not compared.
      EXPECT_EQ(d.messages[0].text.rfind("Br.računa: Kontrolni broj", 0), 0u) << d.messages[0].text;
    }
  }
}

TEST_F(AddFirmeTest, EnterMovesThroughTheFieldsAndNeverCloses) {
  TAddFirme f;
  f.setWindowTitle(U("Unos novog komitenta"));
  driving::ShowActive(&f);
  f.naziv->setFocus();
  // Each Return press moves focus one step: name to address, address to place, place to the OK
  // button. The dialog stays shown after the last press.
  for (QWidget* expected : std::initializer_list<QWidget*>{f.adresa, f.mesto, f.BitBtn1}) {
    driving::Press(Qt::Key_Return);
    EXPECT_EQ(driving::Focused(), expected);
  }
  EXPECT_TRUE(f.isVisible());
  // Escape sent to the name field rejects the dialog and shows no message.
  driving::Key(f.naziv, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(AddSifPl, ChecksTheCodeThenTheDescription) {
  struct Case {
    const char* code;
    const char* description;
    const char* message;  // nullptr: accepted
    int32_t value;
  } cases[] = {
      {"", "Opis", "Šifra plaćanja mora biti broj!", 0},
      {"22a", "Opis", "Šifra plaćanja mora biti broj!", 0},
      {"2147483648", "", "Šifra plaćanja mora biti broj!", 0},
      {"221", "", "Morate uneti opis plaćnja!", 0},
      {"0221", "Promet", nullptr, 221},
      {"-5", " ", nullptr, -5},
  };
  // The cases cover several inputs: 2147483648 is one past the int32 maximum and is refused like a
  // non-number, 0221 parses to 221, -5 is accepted, and a single space counts as a description.
  for (const Case& c : cases) {
    ScriptedDialogs d;
    TAddSifPl f;
    driving::ShowActive(&f);
    f.sifra->setText(U(c.code));
    f.opis->setText(U(c.description));
    f.BitBtn1Click();
    if (!c.message) {
      EXPECT_EQ(f.result(), QDialog::Accepted) << c.code;
      EXPECT_EQ(f.Code(), c.value);
      EXPECT_TRUE(d.messages.empty());
      continue;
    }
    ASSERT_EQ(d.messages.size(), 1u) << c.code;
    EXPECT_EQ(d.messages[0].type, ui::MsgType::Warning);
    EXPECT_EQ(d.messages[0].text, c.message);
    EXPECT_EQ(d.messages[0].buttons, ui::Ok);
    EXPECT_TRUE(f.isVisible());
    // Focus goes to the description field only for the message that mentions opis; every other
    // refusal focuses the code field.
    EXPECT_EQ(driving::Focused(), std::string(c.message).find("opis") != std::string::npos
                                      ? static_cast<QWidget*>(f.opis)
                                      : static_cast<QWidget*>(f.sifra));
    EXPECT_EQ(f.sifra->text(), U(c.code));  // what was typed stays
  }
}

}  // namespace
