// Dates typed into the filter's and the editor's pickers as the window
// manager shows them: the same table of keystroke sequences as offscreen,
// with the X server's keyboard focus and window activation.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QMessageBox>
#include <QTabBar>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "AddNalogPrenos1.h"
#include "DatePicker.h"
#include "DateTimePicker.h"
#include "DateTypingCases.h"
#include "ListsFixture.h"
#include "WidgetDriving.h"
#include "WmSupport.h"

namespace {

class DateTypingOnScreen : public ListsFixture {
 protected:
  // The main window started, shown by the window manager and active.
  TPocetna& StartOnScreen() {
    TPocetna& w = start();
    EXPECT_TRUE(wm::WaitExposed(&w));
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }

  // The picker's drop-down calendar opened by F4, as the screen shows it:
  // months and days named in Latin under the Serbian Latin locale.
  void CheckLatinCalendar(DateEdit* picker, const char* field) {
    SCOPED_TRACE(field);
    picker->setDate(QDate(2026, 3, 18));
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_F4);
    QCalendarWidget* c = picker->calendarWidget();
    ASSERT_TRUE(wm::WaitUntil([c] { return c->isVisible(); }));
    wm::WaitUntil([] { return false; }, 200);
    EXPECT_EQ(c->findChild<QToolButton*>("qt_calendar_monthbutton")->text(), "mart");
    auto* grid = c->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    QStringList days;
    for (int col = 0; col < 7; ++col) days << grid->model()->index(0, col).data().toString();
    EXPECT_EQ(days.join(' '), QString::fromUtf8("pon uto sre čet pet sub ned"));
    wm::SaveScreen(("calendar-" + picker->objectName().toStdString()).c_str());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(wm::WaitUntil([c] { return !c->isVisible(); }));
    EXPECT_TRUE(picker->hasFocus());
  }

  void PlayAll(const dt::DateParts& today) {
    os::SetClock([today] { return dt::EncodeDateTime(today); });
    // The mouse of the table's new paths (the right-click menu and its
    // entries, the wheel, double and triple clicks) through the X server.
    date_typing::OnXServer() = true;
    date_typing::Shot() = [](const char* name) { wm::SaveScreen(name); };
    struct Off {
      ~Off() {
        date_typing::OnXServer() = false;
        date_typing::Shot() = nullptr;
      }
    } off;
    TPocetna& w = StartOnScreen();
    auto* tab = w.findChild<OrdersTab*>();
    ASSERT_TRUE(tab);
    const QDate day(today.year, today.month, today.day);
    auto* pages = w.findChild<QTabBar*>();
    ASSERT_TRUE(pages);
    auto page = [pages](int i) {
      return [pages, i] { QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center()); };
    };
    auto filterSet = [](DateEdit* e) { return [e](QDate d) { e->setDate(d); }; };
    // "Prikaz naloga bez datuma" disables the filter's pickers.
    auto filterEnable = [tab](bool on) { tab->BezDatuma->setChecked(!on); };
    const date_typing::Picker filter[] = {
        {"Od dana", tab->DatumOd, tab->FindNalog, filterSet(tab->DatumOd), tab->SpeedButton4, page(0), page(2),
         tab->SpeedButton4, filterEnable, tab->DatumDo, filterSet(tab->DatumDo)},
        {"Do", tab->DatumDo, tab->FindNalog, filterSet(tab->DatumDo), tab->SpeedButton4, page(1), page(2),
         tab->SpeedButton4, filterEnable, tab->DatumOd, filterSet(tab->DatumOd)},
    };
    // The X11 primary selection, pasted by the middle button.
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    for (const auto& p : filter) {
      for (const auto& c : date_typing::kCases) date_typing::Play(dialogs, p, c, day);
      for (const auto& c : date_typing::kSelectionCases) date_typing::Play(dialogs, p, c, day);
    }
    CheckLatinCalendar(tab->DatumOd, "Od dana");

    // A date typed into "Od dana:" as the user sees it.
    tab->FindNalog->setFocus(Qt::OtherFocusReason);
    tab->DatumOd->setFocus(Qt::TabFocusReason);
    date_typing::Keys("311225");
    wm::WaitUntil([] { return false; }, 150);
    wm::SaveScreen("filter-typing");
    QTest::keyClick(tab->DatumOd, Qt::Key_Tab);
    wm::WaitUntil([] { return false; }, 150);
    EXPECT_EQ(tab->DatumOd->date(), QDate(2025, 12, 31));
    wm::SaveScreen("filter-typed");

    db::Query upit(tr());
    TAddNalogPrenos editor(upit, OrderEditorOptions{[] { return true; }, [] { return false; }}, &w);
    editor.SetKind(1);
    editor.pl1->setText("x");  // Enter in a field would otherwise open the payer chooser
    editor.show();
    ASSERT_TRUE(wm::WaitExposed(&editor));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    auto editorSet = [](TDateTimePicker* e) {
      return [e](QDate d) { e->SetValue(dt::EncodeDate(d.year(), d.month(), d.day())); };
    };
    auto editorEnable = [](TDateTimePicker* e) { return [e](bool on) { e->setEnabled(on); }; };
    const date_typing::Picker editors[] = {
        {"Datum", editor.datum, editor.mesto, editorSet(editor.datum), editor.hitno, nullptr, nullptr, editor.BitBtn1,
         editorEnable(editor.datum), editor.d_valuta, editorSet(editor.d_valuta)},
        {"Valuta", editor.d_valuta, editor.mesto, editorSet(editor.d_valuta), editor.hitno, nullptr, nullptr,
         editor.BitBtn1, editorEnable(editor.d_valuta), editor.datum, editorSet(editor.datum)},
    };
    for (const auto& p : editors) {
      for (const auto& c : date_typing::kCases) date_typing::Play(dialogs, p, c, day);
      for (const auto& c : date_typing::kSelectionCases) date_typing::Play(dialogs, p, c, day);
    }
    CheckLatinCalendar(editor.datum, "Datum");

    // Dates typed into the editor: one given, one refused and kept for correction.
    editor.datum->Clear();
    editor.d_valuta->Clear();
    editor.mesto->setFocus(Qt::OtherFocusReason);
    editor.datum->setFocus(Qt::TabFocusReason);
    date_typing::Keys("31.12.25");
    QTest::keyClick(editor.datum, Qt::Key_Return);
    date_typing::Keys("31.04.26");
    QTest::keyClick(editor.d_valuta, Qt::Key_Return);
    wm::WaitUntil([] { return false; }, 150);
    EXPECT_EQ(editor.datum->text(), "31.12.2025");
    EXPECT_EQ(editor.d_valuta->text(), "31.04.2026");
    EXPECT_TRUE(editor.d_valuta->hasFocus());
    EXPECT_TRUE(editor.d_valuta->IsNull());
    wm::SaveScreen("editor-typed");
    // The refusal as the real message box shows it, over the editor.
    ui::SetDialogs(nullptr);
    driving::ModalScript script;
    QString caption, text;
    script.Then(driving::ModalScript::When<QMessageBox>(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      EXPECT_TRUE(wm::WaitExposed(box));
      wm::WaitUntil([] { return false; }, 150);
      caption = wm::NetWmName(box);
      text = box->text();
      wm::SaveScreen("editor-refused");
      box->done(0);
    });
    script.Start();
    EXPECT_FALSE(editor.d_valuta->Validate());
    ui::SetDialogs(&dialogs);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(caption, date_typing::U("Provera datuma"));
    EXPECT_EQ(text, date_typing::U("Valuta: datum 31.04.2026 ne postoji, april 2026. ima 30 dana."));
    // Once the window manager gives the editor back its activation.
    EXPECT_TRUE(wm::WaitUntil([&] { return editor.d_valuta->hasFocus(); }));
    ShowEmptiedDates(editor);
    editor.reject();
  }

  // An order's dates emptied as the user sees them: "Datum" wholly emptied
  // shows no date; "Valuta" with only its day deleted is refused by OK.
  void ShowEmptiedDates(TAddNalogPrenos& editor) {
    for (TDateTimePicker* p : {editor.datum, editor.d_valuta}) p->SetValue(dt::EncodeDate(2026, 6, 1));
    editor.mesto->setFocus(Qt::OtherFocusReason);
    wm::WaitUntil([] { return false; }, 100);
    date_typing::Click(editor.datum, date_typing::PointAt(editor.datum, 1), Qt::LeftButton);
    date_typing::Keys("{ALL}{DEL}");
    date_typing::Click(editor.mesto, QPoint(10, editor.mesto->height() / 2), Qt::LeftButton);
    EXPECT_TRUE(editor.datum->IsNull());
    EXPECT_EQ(editor.datum->text(), QString::fromUtf8(TDateTimePicker::kNoDateText));
    date_typing::Click(editor.d_valuta, date_typing::PointAt(editor.d_valuta, 1), Qt::LeftButton);
    date_typing::Keys("{DEL}");
    wm::WaitUntil([] { return false; }, 150);
    wm::SaveScreen("editor-emptied");
    ui::SetDialogs(nullptr);
    driving::ModalScript script;
    QString text;
    script.Then(driving::ModalScript::When<QMessageBox>(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      EXPECT_TRUE(wm::WaitExposed(box));
      wm::WaitUntil([] { return false; }, 150);
      text = box->text();
      wm::SaveScreen("editor-emptied-refused");
      box->done(0);
    });
    script.Start();
    date_typing::Click(editor.BitBtn1, editor.BitBtn1->rect().center(), Qt::LeftButton);
    EXPECT_TRUE(wm::WaitUntil([&] { return script.Finished(); }));
    ui::SetDialogs(&dialogs);
    EXPECT_EQ(text, QString::fromUtf8("Valuta: datum nije potpun, upišite dan."));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(wm::WaitUntil([&] { return editor.d_valuta->hasFocus(); }));
    EXPECT_EQ(editor.d_valuta->text(), ".06.2026");
    EXPECT_EQ(editor.d_valuta->date(), QDate(2026, 6, 1));
    QTest::keyClick(editor.d_valuta, Qt::Key_Escape);
    EXPECT_EQ(editor.d_valuta->text(), "01.06.2026");
  }
};

// The X11 primary selection: a part selected by a click or a double click
// (to be typed over) is no selection of the user's and leaves it alone; a
// whole date selected by a triple click or Ctrl+A is the selection, and the
// middle button pastes it whole into the other picker.
TEST_F(DateTypingOnScreen, ThePrimarySelectionCarriesAWholeDate) {
  auto* tab = StartOnScreen().findChild<OrdersTab*>();
  ASSERT_TRUE(tab);
  date_typing::OnXServer() = true;
  struct Off {
    ~Off() { date_typing::OnXServer() = false; }
  } off;
  tab->DatumOd->setDate(QDate(2026, 3, 15));
  tab->DatumDo->setDate(QDate(2026, 6, 20));
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(clipboard->supportsSelection());
  clipboard->setText("nije datum", QClipboard::Selection);
  const QString format = tab->DatumOd->displayFormat();
  const QPoint month = date_typing::PointAt(tab->DatumOd, int(format.indexOf("MM")) + 1);
  date_typing::Click(tab->DatumOd, date_typing::PointAt(tab->DatumOd, int(format.indexOf("dd")) + 1), Qt::LeftButton);
  EXPECT_TRUE(tab->DatumOd->hasFocus());
  EXPECT_EQ(tab->DatumOd->selectedText(), "15");
  EXPECT_EQ(clipboard->text(QClipboard::Selection), "nije datum");
  date_typing::Click(tab->DatumOd, month, Qt::LeftButton, 2);
  EXPECT_EQ(tab->DatumOd->selectedText(), "03");
  EXPECT_EQ(clipboard->text(QClipboard::Selection), "nije datum");
  date_typing::Click(tab->DatumOd, month, Qt::LeftButton, 3);
  EXPECT_EQ(tab->DatumOd->selectedText(), tab->DatumOd->text());
  EXPECT_EQ(clipboard->text(QClipboard::Selection), tab->DatumOd->text());
  date_typing::Click(tab->DatumDo, date_typing::PointAt(tab->DatumDo, 1), Qt::MiddleButton);
  QTest::keyClick(tab->DatumDo, Qt::Key_Return);
  EXPECT_EQ(tab->DatumDo->date(), QDate(2026, 3, 15));
  EXPECT_EQ(tab->DatumDo->text(), QDate(2026, 3, 15).toString(format));
  // Ctrl+A in "Do:", then the middle button over "Od dana:".
  tab->DatumDo->setDate(QDate(2026, 6, 20));
  date_typing::Click(tab->DatumDo, date_typing::PointAt(tab->DatumDo, 1), Qt::LeftButton);
  QTest::keyClick(tab->DatumDo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(QClipboard::Selection), QDate(2026, 6, 20).toString(format));
  date_typing::Click(tab->DatumOd, month, Qt::MiddleButton);
  QTest::keyClick(tab->DatumOd, Qt::Key_Return);
  EXPECT_EQ(tab->DatumOd->date(), QDate(2026, 6, 20));
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
}

TEST_F(DateTypingOnScreen, EveryPickerWithTheClockOnA30DayMonth) { PlayAll({2026, 6, 15, 10, 30, 0, 0}); }

TEST_F(DateTypingOnScreen, EveryPickerWithTheClockInFebruary) { PlayAll({2026, 2, 10, 9, 0, 0, 0}); }

}  // namespace
