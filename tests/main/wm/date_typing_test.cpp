// Dates typed into the filter's and the editor's pickers as the window
// manager shows them: the same table of keystroke sequences as offscreen,
// with the X server's keyboard focus and window activation.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QMessageBox>
#include <QTabBar>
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
    TPocetna& w = start();
    ASSERT_TRUE(wm::WaitExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* tab = w.findChild<OrdersTab*>();
    ASSERT_TRUE(tab);
    const QDate day(today.year, today.month, today.day);
    auto* pages = w.findChild<QTabBar*>();
    ASSERT_TRUE(pages);
    auto page = [pages](int i) {
      return [pages, i] { QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center()); };
    };
    const date_typing::Picker filter[] = {
        {"Od dana", tab->DatumOd, tab->FindNalog, [tab](QDate d) { tab->DatumOd->setDate(d); }, tab->SpeedButton4,
         page(0), page(2)},
        {"Do", tab->DatumDo, tab->FindNalog, [tab](QDate d) { tab->DatumDo->setDate(d); }, tab->SpeedButton4, page(1),
         page(2)},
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
    const date_typing::Picker editors[] = {
        {"Datum", editor.datum, editor.mesto, editorSet(editor.datum), editor.hitno},
        {"Valuta", editor.d_valuta, editor.mesto, editorSet(editor.d_valuta), editor.hitno},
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
    editor.reject();
  }
};

TEST_F(DateTypingOnScreen, EveryPickerWithTheClockOnA30DayMonth) { PlayAll({2026, 6, 15, 10, 30, 0, 0}); }

TEST_F(DateTypingOnScreen, EveryPickerWithTheClockInFebruary) { PlayAll({2026, 2, 10, 9, 0, 0, 0}); }

}  // namespace
