// The purpose dialog, the model and reference dialog, and the calendar.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "JLabeledEdits.h"
#include "Kalendar.h"
#include "KorOpisa1.h"
#include "KorPozivaNaBr1.h"
#include "ScriptedDialogs.h"
#include "WidgetDriving.h"
#include "gui/Dialogs.h"

namespace {

TEST(KorOpisa, AcceptsAnyCharacterInAnyLine) {
  ScriptedDialogs dialogs;
  const struct {
    const char* l1;
    const char* l2;
    const char* l3;
    bool ok;
  } cases[] = {
      {"", "", "", false}, {"Uplata", "", "", true}, {"", "", " ", true}, {"", "x", "", true}};
  for (const auto& c : cases) {
    TKorOpisa d;
    driving::ShowActive(&d);
    d.sv1->setText(c.l1);
    d.sv2->setText(c.l2);
    d.sv3->setText(c.l3);
    // The focus is put on the third line first, so that the check after a refusal shows the dialog
    // moving the focus back to the first line rather than leaving it where it was.
    d.sv3->setFocus();
    d.BitBtn1Click();
    // Every case gets a new dialog, and only the all-empty case is refused: a single space in the
    // third line, or one character in the second, is enough to accept.
    EXPECT_EQ(d.result() == QDialog::Accepted, c.ok) << c.l1 << "|" << c.l2 << "|" << c.l3;
    if (!c.ok) {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].caption, "Greška");
      EXPECT_EQ(dialogs.messages[0].text, "Niste naveli opis uplate!");
      EXPECT_EQ(dialogs.messages[0].type, ui::MsgType::Warning);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(QApplication::focusWidget(), d.sv1);
    }
  }
  // The scripted dialogs gather messages across all four cases, so a total of one shows that the
  // accepted cases raised no warning.
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST(KorOpisa, KeysMoveBetweenLinesAndEnterNeverCloses) {
  ScriptedDialogs dialogs;
  TKorOpisa d;
  driving::ShowActive(&d);
  d.sv1->setFocus();
  d.sv1->setText("a");
  // Return and Down move to the next line and Up to the previous one. From the second line, Enter
  // reaches the third and Return reaches the button, so nothing accepts and the result stays 0.
  driving::Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.sv2);
  driving::Press(Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), d.sv3);
  driving::Press(Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), d.sv2);
  driving::Press(Qt::Key_Enter);
  driving::Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.BitBtn1);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.result(), 0);
  // Escape hides the dialog without accepting it and without any message.
  driving::Key(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(KorPozivaNaBr, PrimeniNeedsAReferenceAndTheModelMayStayEmpty) {
  ScriptedDialogs dialogs;
  TKorPozivaNaBr d;
  d.setWindowTitle(QString::fromUtf8("Korekcija zaduženja"));
  driving::ShowActive(&d);
  EXPECT_EQ(QApplication::focusWidget(), d.mod_2);
  // An empty reference makes the click do nothing, not even warn. Three spaces count as a
  // reference, and the model may stay empty, reading as 0.
  d.BitBtn1Click();  // empty reference: nothing at all
  EXPECT_TRUE(d.isVisible());
  d.poz_2->setText("   ");
  d.BitBtn1Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.mod_2->IsEmpty());
  EXPECT_EQ(d.mod_2->Value(), 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(KorPozivaNaBr, ModelEditTakesIntegersOnly) {
  ScriptedDialogs dialogs;
  TKorPozivaNaBr d;
  driving::ShowActive(&d);
  d.mod_2->setFocus();
  // Key typing keeps only the digits, so "9a7.x" becomes "97".
  driving::Type("9a7.x");
  EXPECT_EQ(d.mod_2->text(), "97");
  driving::Press(Qt::Key_Return);  // moves on, and the model is taken in
  driving::Settle();
  EXPECT_EQ(QApplication::focusWidget(), d.poz_2);
  EXPECT_FALSE(d.mod_2->IsEmpty());
  EXPECT_EQ(d.mod_2->Value(), 97);
  driving::Press(Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), d.mod_2);
  // setText skips the key filter, so "1-2" reaches the check made on the click, which quotes the
  // refused text in its message.
  d.mod_2->setText("1-2");
  d.poz_2->setText("12");
  d.BitBtn1Click();  // refused, the edit keeps the focus
  EXPECT_TRUE(d.isVisible());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("1-2"), std::string::npos);
  EXPECT_EQ(QApplication::focusWidget(), d.mod_2);
  d.mod_2->setText("0");
  d.BitBtn1Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.mod_2->Value(), 0);
  // A model of 0 is accepted and then shown as empty text.
  EXPECT_EQ(d.mod_2->text(), "");  // 0 shows as an empty text
  // Escape does not close it; there is no cancel button.
  TKorPozivaNaBr e;
  driving::ShowActive(&e);
  driving::Key(&e, Qt::Key_Escape);
  EXPECT_TRUE(e.isVisible());
}

TEST(Kalendar, RemembersTheDayLastSelectedAlsoWhenCancelled) {
  TKalendar k;
  std::vector<QDate> shownOn;
  const QDate picks[] = {QDate(2025, 3, 5), QDate(2024, 2, 29), QDate(2026, 12, 1)};
  const bool accept[] = {true, false, true};
  int use = 0;
  // The runner stands in for the modal run. It records the date the calendar opened on, selects
  // the next pick and accepts or rejects it. The third opening shows 29 February 2024 although
  // that pick was cancelled, so the calendar keeps the day last selected either way.
  ui::SetModalRunner([&](QDialog& dlg) {
    auto* cal = dlg.findChild<QCalendarWidget*>("Calendar");
    EXPECT_EQ(dlg.windowTitle(), "Izbor datuma");
    EXPECT_EQ(dlg.findChild<QPushButton*>("OkButton")->text(), "&OK");
    EXPECT_EQ(dlg.findChild<QPushButton*>("CancelButton")->text(), "Odustani");
    shownOn.push_back(cal->selectedDate());
    cal->setSelectedDate(picks[use]);
    return accept[use++] ? QDialog::Accepted : QDialog::Rejected;
  });
  EXPECT_TRUE(k.Execute(nullptr));
  EXPECT_EQ(k.Date, dt::EncodeDate(2025, 3, 5));
  EXPECT_FALSE(k.Execute(nullptr));
  EXPECT_TRUE(k.Execute(nullptr));
  // The runner captures this test's locals by reference, so it is cleared before they go out of
  // scope.
  ui::SetModalRunner({});
  // The first opening shows 1 January 2019, the date the calendar starts on before any pick.
  EXPECT_EQ(shownOn, (std::vector<QDate>{QDate(2019, 1, 1), QDate(2025, 3, 5), QDate(2024, 2, 29)}));
  EXPECT_EQ(k.Date, dt::EncodeDate(2026, 12, 1));
}

}  // namespace
