// The chooser: filtering, the confirmation rule, its keys and template deletion.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <stdexcept>

#include "FindObj1.h"
#include "ScriptedDialogs.h"
#include "WidgetDriving.h"

namespace {

// Reads column 0 of rows 0 to ItemCount() - 1 of the list's model. These are the items the current
// filter shows, in the order shown.
QStringList Shown(const TFindObj& f) {
  QStringList out;
  for (int r = 0; r < f.ItemCount(); ++r)
    out << f.Lista->model()->index(r, 0).data().toString();
  return out;
}

class FindObjTest : public ::testing::Test {
 protected:
  ScriptedDialogs dialogs;
  TFindObj f;
  void SetUp() override {
    // Item 1 carries the value 0, and the confirmation and deletion tests use it as the item that
    // can't be chosen.
    f.AddItem(QString::fromUtf8("221 - Promet robe"), int64_t{221});
    f.AddItem(QString::fromUtf8("0 - bez šifre"), int64_t{0});
    f.AddItem(QString::fromUtf8("ŠUMADIJA DOO - Kralja Petra 1 (Kragujevac)"), int64_t{7});
    f.AddItem(QString::fromUtf8("Petrović - Njegoševa 3 (Beograd)"), int64_t{9});
    driving::ShowActive(&f);
  }
  // The row counts in the list's model as filtered at the moment of the call, not in the order the
  // items were added.
  void Select(int row) { f.Lista->setCurrentIndex(f.Lista->model()->index(row, 0)); }
};

TEST_F(FindObjTest, FilterKeepsOrderIgnoresCaseAndNarrowsPerLetter) {
  const struct {
    const char* filter;
    QStringList shown;
  } cases[] = {
      {"", {"221 - Promet robe", "0 - bez šifre", "ŠUMADIJA DOO - Kralja Petra 1 (Kragujevac)",
            "Petrović - Njegoševa 3 (Beograd)"}},
      {"petr", {"ŠUMADIJA DOO - Kralja Petra 1 (Kragujevac)", "Petrović - Njegoševa 3 (Beograd)"}},
      {"šumadija", {"ŠUMADIJA DOO - Kralja Petra 1 (Kragujevac)"}},
      {"ŠIFRE", {"0 - bez šifre"}},
      {"nema toga", {}},
  };
  // The filters apply in turn on the same dialog. "ŠIFRE" matching "šifre" shows that case is
  // ignored beyond ASCII too. The last filter, "nema toga", leaves the list empty for the
  // confirmation checks that follow.
  for (const auto& c : cases) {
    f.FilterText->setText(QString::fromUtf8(c.filter));
    EXPECT_EQ(Shown(f), c.shown) << c.filter;
  }
  // Nothing shown: neither OK nor Enter confirms.
  f.BitBtn1Click();
  driving::Key(f.Lista, Qt::Key_Return);
  // A result() of 0 with the dialog still visible shows that neither OK nor Enter accepted it.
  EXPECT_EQ(f.result(), 0);
  EXPECT_TRUE(f.isVisible());
}

TEST_F(FindObjTest, ConfirmsOnlyASelectedItemWithAValue) {
  f.BitBtn1Click();  // nothing selected
  EXPECT_TRUE(f.isVisible());
  // Row 1 is "0 - bez šifre", whose value 0 OK refuses just as it refuses no selection.
  Select(1);  // attached value 0
  f.BitBtn1Click();
  EXPECT_TRUE(f.isVisible());
  // Double click does not confirm either.
  Select(3);
  // The signal is emitted directly, so what is tested is the dialog's handling of doubleClicked,
  // not the mouse.
  emit f.Lista->doubleClicked(f.Lista->currentIndex());
  EXPECT_TRUE(f.isVisible());
  f.BitBtn1Click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // SelectedKey is the value attached to row 3, "Petrović", which is 9.
  EXPECT_EQ(f.SelectedKey(), 9);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FindObjTest, KeysOfTheFilterAndTheList) {
  ASSERT_EQ(QApplication::focusWidget(), f.FilterText);
  driving::Press(Qt::Key_Return);  // nothing selected: nothing happens
  EXPECT_EQ(QApplication::focusWidget(), f.FilterText);
  // The first Down from the filter selects row 0 while the focus stays in the filter. Down, Down,
  // Up then lands on row 1, and PageDown stops at the last row, 3, because there are only four.
  driving::Press(Qt::Key_Down);
  EXPECT_EQ(f.SelectedIndex(), 0);
  driving::Press(Qt::Key_Down);
  driving::Press(Qt::Key_Down);
  driving::Press(Qt::Key_Up);
  EXPECT_EQ(f.SelectedIndex(), 1);
  driving::Press(Qt::Key_PageDown);
  EXPECT_EQ(f.SelectedIndex(), 3);
  EXPECT_EQ(QApplication::focusWidget(), f.FilterText);

  // Typing narrows and offers the first match; Enter goes to the list, a
  // second Enter confirms.
  driving::Type(QString::fromUtf8("kragu"));
  // "kragu" matches only the Kragujevac item, which is selected at once. So the first Enter moves
  // the focus to the list and the second confirms value 7.
  EXPECT_EQ(f.ItemCount(), 1);
  EXPECT_EQ(f.SelectedIndex(), 0);
  driving::Press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.Lista);
  EXPECT_TRUE(f.isVisible());
  driving::Press(Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.SelectedKey(), 7);
}

TEST_F(FindObjTest, EscapeDoesNothingWhileTheTemplateButtonIsHidden) {
  Select(0);
  driving::Press(Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(dialogs.messages.empty());
  // BitBtn4 stays hidden until ShowTemplateDelete is called, and while it is hidden Escape neither
  // closes nor asks.
  EXPECT_FALSE(f.BitBtn4->isVisible());
}

TEST_F(FindObjTest, TemplateDeletionAsksDeletesTellsAndRemovesTheItem) {
  std::vector<int64_t> deleted;
  bool fail = false;
  // The callback gets the selected item's value. Throwing when fail is set lets the test check
  // that a failing deletion leaves the item in the list.
  f.ShowTemplateDelete([&](int64_t id) {
    if (fail) throw std::runtime_error("disk I/O error");
    deleted.push_back(id);
  });
  ASSERT_TRUE(f.BitBtn4->isVisible());

  // Escape presses the button: the question, answered No, changes nothing.
  Select(2);
  dialogs.answers = {ui::Result::No};
  // With BitBtn4 visible, Escape acts as its click. Answered No, only the question is recorded and
  // nothing is deleted.
  driving::Press(Qt::Key_Escape);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Povera");
  EXPECT_EQ(dialogs.messages[0].text, "Sigurno želite obrisati selektovanu stavku?");
  EXPECT_EQ(dialogs.messages[0].buttons, ui::Yes | ui::No);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(f.ItemCount(), 4);

  // A failing deletion keeps the item and tells nothing more.
  fail = true;
  dialogs.answers = {ui::Result::Yes};
  // The callback's exception passes out of BitBtn4Click. The count of 2 is the two questions only,
  // with no Info message.
  EXPECT_THROW(f.BitBtn4Click(), std::runtime_error);
  EXPECT_EQ(f.ItemCount(), 4);
  EXPECT_EQ(dialogs.messages.size(), 2u);

  fail = false;
  dialogs.answers = {ui::Result::Yes};
  f.BitBtn4->click();
  EXPECT_EQ(deleted, std::vector<int64_t>{7});
  // The third question (index 2) and the Info message (index 3) follow. Row 2 was still selected,
  // so value 7 went to the callback.
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[3].type, ui::MsgType::Information);
  EXPECT_EQ(dialogs.messages[3].caption, "Info");
  EXPECT_EQ(dialogs.messages[3].text, "Šablon je uspešno izbrisan!");
  EXPECT_EQ(Shown(f), (QStringList{"221 - Promet robe", QString::fromUtf8("0 - bez šifre"),
                                   QString::fromUtf8("Petrović - Njegoševa 3 (Beograd)")}));
  EXPECT_TRUE(f.isVisible());

  // Nothing selected, or an item of value 0: no question at all.
  f.Lista->clearSelection();
  // Neither call adds a message, so the count stays at 4.
  f.BitBtn4Click();
  Select(1);
  f.BitBtn4Click();
  EXPECT_EQ(dialogs.messages.size(), 4u);
}

TEST(FindObjOwnedTest, OwnedObjectsLiveExactlyAsLongAsTheDialog) {
  // Counted raises the shared counter when built and lowers it when destroyed, so alive tells how
  // many owned objects exist.
  struct Counted {
    int* alive;
    explicit Counted(int* a) : alive(a) { ++*alive; }
    ~Counted() { --*alive; }
  };
  int alive = 0;
  const Counted* chosen = nullptr;
  {
    TFindObj f;
    for (int i = 0; i < 3; ++i) {
      auto* obj = f.AddOwnedObject(std::make_unique<Counted>(&alive));
      f.AddItem(QString::number(i), static_cast<const void*>(obj));
    }
    f.AddItem(QStringLiteral("null"), static_cast<const void*>(nullptr));
    EXPECT_EQ(alive, 3);
    f.Lista->setCurrentIndex(f.Lista->model()->index(3, 0));
    f.BitBtn1Click();
    EXPECT_EQ(f.result(), 0);
    f.Lista->setCurrentIndex(f.Lista->model()->index(1, 0));
    f.BitBtn1Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    chosen = f.Selected<Counted>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->alive, &alive);
    // ClearItems removes the items, but the owned objects live on until the dialog is destroyed at
    // the block's end.
    f.ClearItems();
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
