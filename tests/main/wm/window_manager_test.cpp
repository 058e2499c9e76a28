// The windows as the window manager shows them: titles, the wait window on
// the screen, boxes never under it, the keyboard through the editors, and
// Qt's own dialogs in Serbian.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "AddFirme1.h"
#include "KorOpisa1.h"
#include "KorPozivaNaBr1.h"
#include "DataStore.h"
#include "ListsFixture.h"
#include "SqliteFileHook.h"
#include "Opcije1.h"
#include "WidgetDriving.h"
#include "WmSupport.h"
#include "XlsxMaker.h"
#include "gui/Dialogs.h"
#include "os/LatinScript.h"
#include "printpreview1.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Whether the X server has the window on the screen.
std::string MapState(QWidget* w) {
  QProcess p;
  p.start("xwininfo", {"-id", QString::number(w->winId())});
  p.waitForFinished(5000);
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const int at = out.indexOf("Map State: ");
  return at < 0 ? "?" : out.mid(at + 11).section('\n', 0, 0).trimmed().toStdString();
}

// The width a caption needs in the title bar beside the window icon and the
// three buttons, in the bold face of title bars.
int TitleBarNeeds(QWidget* w) {
  QFont bold = w->font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 100;
}

// The items of the context menu that a right click at `at` opens on the
// widget, the menu closed again; empty when none opens.
QStringList ContextMenu(QWidget* target, QPoint at) {
  QStringList items;
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a->text();
    menu->close();
    seen = true;
    poll.stop();
  });
  poll.start();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &click);  // a menu of its own blocks here until closed
  wm::WaitUntil([&] { return seen; }, 1000);
  return items;
}

// Everything a window says in words: its title, labels, buttons, tool tips,
// list columns and cells beside the names, combo items, actions, and the
// context menus of its edits, spin boxes, scroll bars and lists.
QStringList ShownTexts(QWidget* d) {
  QStringList out{d->windowTitle()};
  for (auto* w : d->findChildren<QWidget*>()) {
    out << w->toolTip() << w->accessibleName() << w->accessibleDescription();
    if (!w->isVisible()) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i)
        if (!c->itemText(i).startsWith('/')) out << c->itemText(i);  // folders of the look-in list
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      const QAbstractItemModel* m = v->model();
      if (m->columnCount(v->rootIndex()) > 1)
        for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) out << m->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
        for (int c = 1; c < m->columnCount(v->rootIndex()); ++c) out << m->index(r, c, v->rootIndex()).data().toString();
      out << ContextMenu(v->viewport(), {5, 5});
    }
    if (auto* h = qobject_cast<QHeaderView*>(w)) out << ContextMenu(h->viewport(), {5, 5});
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QScrollBar*>(w))
      out << ContextMenu(w, {3, 3});
  }
  for (auto* a : d->findChildren<QAction*>()) out << a->text() << a->toolTip();
  out.removeAll(QString());
  return out;
}

// Words of Qt's English texts that have no place in a Serbian window.
QStringList EnglishIn(const QStringList& texts) {
  static const QStringList kWords = {
      "open",   "save",    "cancel",   "choose",  "file",  "files",  "directory", "directories", "look",
      "name",   "size",    "type",     "modified", "view",  "back",   "forward",   "parent",      "create",
      "new",    "show",    "hidden",   "rename",  "delete", "undo",  "redo",      "cut",         "copy",
      "paste",  "select",  "all",      "scroll",  "page",  "left",   "right",     "top",         "bottom",
      "step",   "up",      "down",     "remove",  "recent", "places", "sidebar",  "computer",    "drive",
      "unknown", "document", "database", "spreadsheet", "bytes", "here", "edge", "list", "detail", "go"};
  QStringList english;
  for (const QString& t : texts)
    for (const QString& word : QString(t).remove('&').split(QRegularExpression("[^\\p{L}]+"), Qt::SkipEmptyParts))
      if (kWords.contains(word.toLower())) english << t;
  english.removeDuplicates();
  return english;
}

QStringList CyrillicIn(const QStringList& texts) {
  QStringList cyrillic;
  for (const QString& t : texts)
    if (os::HasCyrillic(t.toStdString())) cyrillic << t;
  return cyrillic;
}

// Every text Qt asks its translators for while it lives; the program's own
// Serbian texts answer after it.
class TranslationLookups final : public QTranslator {
 public:
  TranslationLookups() { QCoreApplication::installTranslator(this); }
  ~TranslationLookups() override { QCoreApplication::removeTranslator(this); }
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (context && source) {
      std::lock_guard<std::mutex> lock(m_);  // the file list asks from its own thread
      seen_.insert({context, source});
    }
    return {};
  }
  // The ones still in English: Qt's text comes back unchanged.
  std::vector<std::string> Untranslated() const {
    std::set<std::pair<std::string, std::string>> seen;
    {
      std::lock_guard<std::mutex> lock(m_);
      seen = seen_;
    }
    std::vector<std::string> out;
    for (const auto& [context, source] : seen) {
      // Key names and key sequences, which stay as Serbian desktops show
      // them; the layout direction; the screenshots' image writer.
      if (context == "QShortcut" || context == "QGuiApplication" || context == "QImageWriter") continue;
      if (source.rfind("Alt+", 0) == 0) continue;
      if (source == "OK" || source == "Folder") continue;  // the same in Serbian
      if (QCoreApplication::translate(context.c_str(), source.c_str()) == QString::fromStdString(source))
        out.push_back(context + ": " + source);
    }
    return out;
  }

 private:
  mutable std::mutex m_;
  mutable std::set<std::pair<std::string, std::string>> seen_;
};

class WindowManager : public ListsFixture {
 protected:
  TPocetna& startShown() {
    TPocetna& w = start();
    EXPECT_TRUE(wm::WaitExposed(&w));
    return w;
  }
  // The real dialogs for the scope of the object, not the fixture's script.
  struct RealDialogs {
    explicit RealDialogs(WindowManager* o) : owner(o) { ui::SetDialogs(nullptr); }
    ~RealDialogs() { ui::SetDialogs(&owner->dialogs); }
    WindowManager* owner;
  };
  // Runs act on the first modal dialog of type D once it is on the screen.
  template <class D>
  static void OnModal(driving::ModalScript& script, std::function<void(D*)> act) {
    script.Then(driving::ModalScript::When<D>(), [act] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      EXPECT_TRUE(wm::WaitExposed(d));
      wm::WaitUntil([] { return false; }, 150);  // the window manager's frame and title
      act(d);
    });
  }
};

// The run has a Serbian locale, whose decimal mark is the comma.
TEST(SerbianLocale, NumbersOfTheCLibraryKeepTheDecimalPoint) {
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
  const auto t = dt::ParseDateText("2026-03-05 10:30:05.250");
  ASSERT_TRUE(t.has_value());
  const dt::DateParts p = dt::Decode(*t);
  EXPECT_EQ(p.second, 5);
  EXPECT_EQ(p.msec, 250);
}

TEST_F(WindowManager, TitlesAreExactlyTheirTexts) {
  TPocetna& w = startShown();
  const QString main = w.windowTitle();
  EXPECT_TRUE(main.startsWith(U("DUVADIZ UDU - v.1.0.0.1  ["))) << main.toStdString();
  EXPECT_EQ(wm::NetWmName(&w), main);
  wm::SaveScreen("main-window");

  RealDialogs real(this);
  struct Box {
    ui::MsgType type;
    const char* caption;
    const char* shown;  // as the window manager reads it
  } boxes[] = {
      {ui::MsgType::Warning, "Rezervna kopija", "Rezervna kopija"},
      {ui::MsgType::Plain, "", "DUVADIZ UDU"},  // plain messages keep the platform's caption
      {ui::MsgType::Information, "Info", "Info"},
      {ui::MsgType::Confirmation, "Vraćanje rezervne kopije", "Vraćanje rezervne kopije"},
  };
  for (const Box& b : boxes) {
    driving::ModalScript script;
    QString seen;
    OnModal<QMessageBox>(script, [&](QMessageBox* box) {
      seen = wm::NetWmName(box);
      // Wide enough for the whole caption in the title bar, beside its buttons.
      EXPECT_GE(box->width(), TitleBarNeeds(box)) << b.caption;
      if (std::string(b.caption) == "Vraćanje rezervne kopije") wm::SaveScreen("message-box");
      box->done(0);
    });
    script.Start();
    ui::ShowMessage(&w, b.type, U(b.caption), U("Nastaviti?"), ui::Ok);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(seen, U(b.shown));
  }

  driving::ModalScript script;
  QString input;
  OnModal<QInputDialog>(script, [&](QInputDialog* d) {
    input = wm::NetWmName(d);
    d->reject();
  });
  script.Start();
  ui::Dialogs().Input(&w, U("Grupna izmena"), U("Unesite valutu:"), QString());
  EXPECT_EQ(input, U("Grupna izmena"));

  TKorPozivaNaBr k(&w);
  k.setWindowTitle(U("Korekcija zaduženja"));
  k.show();
  ASSERT_TRUE(wm::WaitExposed(&k));
  EXPECT_EQ(wm::NetWmName(&k), U("Korekcija zaduženja"));
  wm::WaitUntil([] { return false; }, 200);
  wm::SaveScreen("model-reference-dialog");
  k.hide();

  ucitavanje->Show();
  ucitavanje->Update();
  EXPECT_EQ(wm::NetWmName(ucitavanje), QString());
  ucitavanje->Close();
}

TEST_F(WindowManager, WaitWindowIsOnTheScreenBeforeTheWorkBlocks) {
  TPocetna& w = startShown();
  for (int shown = 0; shown < 2; ++shown) {  // a second show too, after it was hidden
    ucitavanje->Show();
    ucitavanje->Update();
    // Nothing more runs on this thread: the screen shows what is there now.
    const QRect r = ucitavanje->geometry();
    EXPECT_GT(wm::RedPixels(wm::Grab(r)), 300) << shown;
    EXPECT_EQ(MapState(ucitavanje), "IsViewable");
    EXPECT_EQ(wm::NetWmName(ucitavanje), QString());
    // No title bar and so no system buttons; above the program's windows.
    const std::string extents = wm::Property(ucitavanje, "_NET_FRAME_EXTENTS");
    EXPECT_EQ(extents, "0, 0, 0, 0");
    EXPECT_NE(wm::Property(ucitavanje, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    const QPoint offset = r.center() - w.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    EXPECT_EQ(r.size(), QSize(320, 62));
    // Shown again by a nested operation (a list load inside an import): no wait.
    QElapsedTimer again;
    again.start();
    ucitavanje->Show();
    ucitavanje->Update();
    EXPECT_LT(again.elapsed(), 500);
    ucitavanje->Close();
    EXPECT_TRUE(wm::WaitUntil([] { return MapState(ucitavanje) == "IsUnMapped"; }));
  }
}

// The screen seen by another connection while the import holds the thread.
class ScreenWatch {
 public:
  explicit ScreenWatch(QRect area) : area_(area), thread_([this] { Run(); }) {}
  ~ScreenWatch() { Stop(); }
  void Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<int> red;  // red pixels of the area in each grab, in order
  QImage firstRed;       // the first whole screen with the text in it

 private:
  void Run() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    while (running_) {
      auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                  screen->height_in_pixels, ~0u);
      if (xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr)) {
        const QImage whole = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                                    QImage::Format_RGB32).copy();
        std::free(reply);
        const int n = wm::RedPixels(whole.copy(area_));
        std::lock_guard<std::mutex> lock(m_);
        red.push_back(n);
        if (n > 300 && firstRed.isNull()) firstRed = whole;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    xcb_disconnect(c);
  }
  QRect area_;
  std::atomic<bool> running_{true};
  std::mutex m_;
  std::thread thread_;
};

TEST_F(WindowManager, WaitWindowShowsItsTextThroughAWholeImport) {
  const unsigned kRows = qEnvironmentVariableIntValue("ROWS") ? unsigned(qEnvironmentVariableIntValue("ROWS")) : 40000;
  xlsx_maker::Rows rows;
  rows[0] = {{0, U("Platilac – naziv").toStdString()}};
  for (unsigned r = 1; r <= kRows; ++r)
    rows[r] = {{0, "Platilac " + std::to_string(r)}, {3, "Svrha"}, {6, "Primalac"},
               {9, 221}, {10, "RSD"}, {11, static_cast<int>(r)},  // whole: the maker writes numbers in the C library's locale
               {12, "160-5100000000000-87"}, {15, "160-5100000000000-87"}};
  const std::string sheet = home.path() + "nalozi.xlsx";
  xlsx_maker::WriteXlsx(sheet, rows);
  TPocetna& w = startShown();
  dialogs.files = {QString::fromStdString(sheet)};
  const QRect area(w.frameGeometry().center() - QPoint(160, 31), QSize(320, 62));
  ScreenWatch watch(area);
  QElapsedTimer took;
  took.start();
  w.MenuItem7Click();
  const qint64 ms = took.elapsed();
  watch.Stop();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Uspešno uvezenih redova: " + std::to_string(kRows));
  // The text is there early (the watch starts a moment before the command)
  // and stays until the last moment.
  ASSERT_GE(watch.red.size(), 5u) << ms << " ms";
  size_t first = 0;
  while (first < watch.red.size() && watch.red[first] < 300) ++first;
  EXPECT_LE(first * 3, watch.red.size()) << "first text in grab " << first << " of " << watch.red.size();
  int blank = 0;
  for (size_t i = first; i + 1 < watch.red.size(); ++i) blank += watch.red[i] < 300;
  EXPECT_EQ(blank, 0) << watch.red.size() << " grabs in " << ms << " ms";
  if (!watch.firstRed.isNull()) wm::SaveShot(watch.firstRed, "wait-window-import");
}

TEST_F(WindowManager, BoxesAreNeverUnderTheWaitWindow) {
  struct Case {
    const char* name;
    std::function<void()> before;
    void (TPocetna::*command)();
    const char* text;
  } cases[] = {
      {"U banci, nothing selected", [this] { addOrder({}); }, &TPocetna::MenuItem30Click,
       "Niste izabrali nijedan nalog."},
      {"Realizovano, one deleted elsewhere",
       [this] {
         for (int i = 0; i < 3; ++i) addOrder({.status = 2});
         option("id_statusa", "1");
       },
       &TPocetna::MenuItem26Click,
       "Nalozi nisu izmenjeni.\r\nNalog 2 je obrisan ili je promenjen u drugom programu. Nisu sačuvane grupne "
       "izmene."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (program) EndProgram(*program);
    program.reset();
    exec("delete from nalozi");
    c.before();
    TPocetna& w = startShown();
    if (c.command == &TPocetna::MenuItem26Click) {
      selectRows(orders(), {0, 1, 2});
      w.Transakcije.CommitRetaining();
      testing_support::OpenDb other(dataDir() + "baza.db");
      other.exec("update nalozi set obrisan = 1 where id = (select min(id) + 1 from nalozi)");
      other.tr.Commit();
    }
    RealDialogs real(this);
    driving::ModalScript script;
    std::string text, waitState;
    bool waitVisible = true;
    OnModal<QMessageBox>(script, [&](QMessageBox* box) {
      text = box->text().toStdString();
      waitVisible = ucitavanje->isVisible();
      waitState = MapState(ucitavanje);
      if (c.command == &TPocetna::MenuItem30Click) wm::SaveScreen("box-no-wait-window");
      box->done(0);
    });
    script.Start();
    (w.*c.command)();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(waitVisible);
    EXPECT_EQ(waitState, "IsUnMapped");
    EXPECT_FALSE(ucitavanje->isVisible());  // and not back after the command
  }
}

// At the smallest window, on the screen with the desktop's fonts, IZNOS
// shows a million, 25 million and the largest amount an order may have whole.
TEST_F(WindowManager, AmountsShowWholeAtTheSmallestWindow) {
  addOrder({.iznos = 1000000});
  addOrder({.platilac = "Velika firma d.o.o.\r\nBulevar 1\r\nBeograd\r\n", .iznos = 25000000});
  addOrder({.iznos = 999999999999.99});
  addOrder({.iznos = 1234.5});
  TPocetna& w = startShown();
  w.resize(840, 600);
  ASSERT_TRUE(wm::WaitUntil([&] { return w.width() == 840 && w.height() == 600; }));
  QTableView* v = orders();
  wm::WaitUntil([] { return false; }, 200);  // the frame and the first paint
  const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
  const int room = v->columnWidth(kColIznos) - 2 * margin;
  for (int r = 0; r < v->model()->rowCount(); ++r) {
    const QString text = v->model()->index(r, kColIznos).data().toString();
    EXPECT_EQ(v->fontMetrics().elidedText(text, Qt::ElideRight, room), text) << text.toStdString();
  }
  EXPECT_EQ(v->model()->index(2, kColIznos).data().toString(), "999.999.999.999,99");
  EXPECT_GE(v->columnWidth(kColIznos), static_cast<QAbstractItemView*>(v)->sizeHintForColumn(kColIznos));
  wm::SaveScreen("orders-amounts-840x600");
}

// At the smallest window the filter's captions and the pickers' dates show
// whole: a picker as wide as a line edit's default cut the search's caption.
TEST_F(WindowManager, FilterTextsShowWholeAtTheSmallestWindow) {
  TPocetna& w = startShown();
  w.resize(840, 600);
  ASSERT_TRUE(wm::WaitUntil([&] { return w.width() == 840 && w.height() == 600; }));
  wm::WaitUntil([] { return false; }, 200);
  auto* filter = w.findChild<QWidget*>("GroupBoxFilterNalozi");
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->isVisible());
  for (QLabel* label : filter->findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
  for (const char* name : {"DatumOd", "DatumDo"}) {
    auto* picker = w.findChild<QLineEdit*>(name);
    ASSERT_NE(picker, nullptr) << name;
    auto* button = picker->findChild<QToolButton*>("DropDownButton");
    ASSERT_NE(button, nullptr) << name;
    picker->setCursorPosition(int(picker->text().size()));
    EXPECT_LT(picker->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), button->geometry().left()) << name << " " << picker->text().toStdString();
  }
  wm::SaveScreen("orders-filter-840x600");
}

// At the smallest window one 25.000.000,00 order leaves every column in the
// view; End goes to the last row with "Br." still at the left edge.
TEST_F(WindowManager, OrdersListFitsTheSmallestWindowAndEndGoesToTheLastRow) {
  constexpr int kRows = 40;
  for (int i = 0; i < kRows; ++i) addOrder({.iznos = i == 0 ? 25000000.0 : 1500.0});
  TPocetna& w = startShown();
  w.resize(840, 600);
  ASSERT_TRUE(wm::WaitUntil([&] { return w.width() == 840 && w.height() == 600; }));
  QTableView* v = orders();
  wm::WaitUntil([] { return false; }, 200);  // the frame and the first paint
  int end = 0;
  for (int c = 0; c < v->model()->columnCount(); ++c) end += v->columnWidth(c);
  EXPECT_LE(end, v->viewport()->width());
  EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
  EXPECT_GT(v->columnWidth(kColIznos), 80);
  const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
  for (const int c : {kColIznos, kColDatum, kColVal}) {
    const QString text = v->model()->index(0, c).data().toString();
    EXPECT_EQ(v->fontMetrics().elidedText(text, Qt::ElideRight, v->columnWidth(c) - 2 * margin), text);
  }
  EXPECT_EQ(v->model()->index(0, kColIznos).data().toString(), "25.000.000,00");
  wm::SaveScreen("orders-25-million-840x600");

  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The X server's own mouse and keys, as a person presses them.
  const auto x = [](const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
  };
  const QPoint onRow1 = v->viewport()->mapToGlobal(v->visualRect(v->model()->index(0, kColPrimalac)).center());
  ASSERT_TRUE(x({"mousemove", QString::number(onRow1.x()), QString::number(onRow1.y()), "click", "1"}));
  ASSERT_TRUE(wm::WaitUntil([&] { return v->hasFocus() && v->currentIndex().row() == 0; }));
  ASSERT_TRUE(x({"key", "End"}));
  wm::WaitUntil([&] { return v->currentIndex().row() == kRows - 1; });
  wm::WaitUntil([] { return false; }, 200);
  EXPECT_EQ(v->currentIndex().row(), kRows - 1);
  EXPECT_EQ(v->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(v->selectionModel()->isRowSelected(kRows - 1));
  EXPECT_EQ(v->columnViewportPosition(0), 0);
  EXPECT_TRUE(v->viewport()->rect().contains(v->visualRect(v->currentIndex())));
  EXPECT_TRUE(summary().starts_with("Izabrano naloga: 1/40"));
  wm::SaveScreen("orders-after-End");
  ASSERT_TRUE(x({"key", "shift+Home"}));
  wm::WaitUntil([&] { return v->currentIndex().row() == 0; });
  EXPECT_EQ(v->currentIndex().row(), 0);
  EXPECT_EQ(v->rowAt(0), 0);
  EXPECT_TRUE(summary().starts_with("Izabrano naloga: 40/40"));
}

TEST_F(WindowManager, EnterOnAFocusedButtonPressesIt) {
  // The keyboard alone, field by field as Enter moves on, and Enter on OK.
  struct Case {
    const char* name;
    std::function<QDialog*()> make;
    std::vector<QString> typed;  // into the first fields, Enter after each
    const char* button;          // where Enter has moved the focus by then, or the one focused
    int result;
  };
  TAddFirme firme;
  TAddSifPl sifPl;
  TKorOpisa opis;
  TKorPozivaNaBr poziv;
  const Case cases[] = {
      {"client editor", [&] { return &firme; }, {U("Firma d.o.o."), U("Ulica 1"), U("Beograd")}, "BitBtn1",
       QDialog::Accepted},
      {"code editor", [&] { return &sifPl; }, {U("221"), U("Promet robe")}, "BitBtn1", QDialog::Accepted},
      {"purpose", [&] { return &opis; }, {U("Uplata"), U(""), U("")}, "BitBtn1", QDialog::Accepted},
      {"model and reference", [&] { return &poziv; }, {U("97"), U("12-345")}, "BitBtn1", QDialog::Accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog* d = c.make();
    d->show();
    ASSERT_TRUE(wm::WaitExposed(d));
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    QWidget* first = d->focusWidget();
    ASSERT_TRUE(first);
    for (const QString& t : c.typed) {
      driving::Type(t);
      driving::Press(Qt::Key_Return);
    }
    auto* button = d->findChild<QPushButton*>(c.button);
    ASSERT_EQ(QApplication::focusWidget(), button);
    driving::Press(Qt::Key_Return);
    EXPECT_EQ(d->result(), c.result);
    EXPECT_FALSE(d->isVisible());
  }
  // Enter on the focused close button closes without taking the fields.
  TKorOpisa closing;
  closing.show();
  ASSERT_TRUE(wm::WaitExposed(&closing));
  closing.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&closing));
  closing.findChild<QPushButton*>("BitBtn2")->setFocus();
  driving::Press(Qt::Key_Return);
  EXPECT_EQ(closing.result(), QDialog::Rejected);
  EXPECT_FALSE(closing.isVisible());
}

TEST_F(WindowManager, QtsOwnDialogsSpeakSerbian) {
  TPocetna& w = startShown();
  RealDialogs real(this);
  const TranslationLookups lookups;
  auto inSerbian = [](const char* name, const QStringList& seen) {
    EXPECT_EQ(EnglishIn(seen), QStringList()) << name << ": " << seen.join('|').toStdString();
    EXPECT_EQ(CyrillicIn(seen), QStringList()) << name;
  };
  {
    driving::ModalScript script;
    QStringList seen;
    OnModal<QInputDialog>(script, [&](QInputDialog* d) {
      seen = ShownTexts(d);
      d->reject();
    });
    script.Start();
    ui::Dialogs().Input(&w, U("Grupna izmena"), U("Unesite iznos:"), QString());
    EXPECT_TRUE(script.Finished());
    inSerbian("input", seen);
    for (const char* e : {"Unesite iznos:", "OK", "Otkaži", "&Kopiraj\tCtrl+C", "&Nalepi\tCtrl+V", "Izaberi &sve\tCtrl+A"})
      EXPECT_TRUE(seen.contains(U(e))) << e << " in " << seen.join('|').toStdString();
  }
  {
    driving::ModalScript script;
    QStringList seen;
    OnModal<QMessageBox>(script, [&](QMessageBox* d) {
      seen = ShownTexts(d);
      d->done(0);
    });
    script.Start();
    ui::AskYesNo(&w, U("Vraćanje rezervne kopije"), U("Nastaviti?"));
    EXPECT_TRUE(script.Finished());
    inSerbian("message", seen);
    EXPECT_TRUE(seen.contains(U("Da")) && seen.contains(U("Ne"))) << seen.join('|').toStdString();
  }
  ui::FileDialogSpec spec;
  spec.title = U("Izaberite fajl");
  spec.directory = QString::fromStdString(home.path());
  spec.filter = U("Excel (*.xls *.xlsx)");
  const QStringList tools = {U("Nazad"), U("Napred"), U("Folder iznad"), U("Novi folder"), U("Lista"), U("Detalji")};
  struct Kind {
    const char* name;
    std::function<void()> open;
    const char* title;
    QStringList expected;
  } kinds[] = {
      {"open", [&] { ui::Dialogs().OpenFileName(&w, spec); }, "Izaberite fajl",
       QStringList{U("Traži u:"), U("Naziv fajla:"), U("Tip fajla:"), U("Otvori"), U("Otkaži"), U("Naziv"),
                   U("Veličina"), U("Tip"), U("Izmenjeno"), U("&Kopiraj\tCtrl+C")} + tools},
      {"save", [&] { ui::Dialogs().SaveFileName(&w, spec); }, "Izaberite fajl",
       QStringList{U("Traži u:"), U("Naziv fajla:"), U("Tip fajla:"), U("Sačuvaj"), U("Otkaži")} + tools},
      {"folder", [&] { ui::Dialogs().ChooseFolder(&w, U("Folder za rezervne kopije"), spec.directory); },
       "Folder za rezervne kopije",
       QStringList{U("Traži u:"), U("Folder:"), U("Folderi"), U("Izaberi"), U("Otkaži")} + tools},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    driving::ModalScript script;
    QStringList seen;
    QString title, typingUp;
    OnModal<QFileDialog>(script, [&](QFileDialog* d) {
      seen = ShownTexts(d);
      title = wm::NetWmName(d);
      if (std::string(k.name) == "open") wm::SaveScreen("file-dialog");
      if (std::string(k.name) == "folder") {
        // ".." typed goes up a folder; the button still chooses.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        name->setFocus();
        QTest::keyClicks(name, "..");
        typingUp = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->text();
      }
      d->reject();
    });
    script.Start();
    k.open();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(title, U(k.title));
    inSerbian(k.name, seen);
    for (const QString& e : k.expected)
      EXPECT_TRUE(seen.contains(e)) << e.toStdString() << " in " << seen.join('|').toStdString();
    if (std::string(k.name) == "folder") {
      EXPECT_EQ(typingUp, U("Izaberi"));
    }
  }
  {
    TPrintPreview preview(&w);
    preview.show();
    ASSERT_TRUE(wm::WaitExposed(&preview));
    const QStringList seen = ShownTexts(&preview);
    inSerbian("preview", seen);
    for (const char* e : {"Pregled štampe", "Štampaj", "Po&većaj", "S&manji", "Pomeri ovde", "Strana dole"})
      EXPECT_TRUE(seen.contains(U(e))) << e << " in " << seen.join('|').toStdString();
    preview.hide();
  }
  EXPECT_EQ(lookups.Untranslated(), std::vector<std::string>());
}

TEST_F(WindowManager, FileListsShowSizesAndTypesWholeInLatinScript) {
  TPocetna& w = startShown();
  RealDialogs real(this);
  const std::string folder = home.path() + "fajlovi/";
  os::ForceDirectories(folder + "Arhiva");
  std::filesystem::copy_file(testing_support::TemplateDatabasePath(), folder + "kopija.db");
  std::ofstream(folder + "prazan.db").flush();
  std::ofstream(folder + "veliki.db", std::ios::binary) << std::string(50000, '\1');
  std::ofstream(folder + "podaci.toml") << "a = 1\n";  // a type the system names only in English
  ui::FileDialogSpec spec;
  spec.directory = QString::fromStdString(folder);
  spec.filter = U("Svi fajlovi (*)");
  std::map<QString, QStringList> rows;  // name: size, type, date
  QStringList cut;
  driving::ModalScript script;
  OnModal<QFileDialog>(script, [&](QFileDialog* d) {
    d->setViewMode(QFileDialog::Detail);
    auto* list = d->findChild<QTreeView*>("treeView");
    const QAbstractItemModel* m = list->model();
    auto ready = [&] {
      if (m->rowCount(list->rootIndex()) != 5) return false;
      for (int r = 0; r < 5; ++r)
        if (m->index(r, 2, list->rootIndex()).data().toString().isEmpty()) return false;
      return true;
    };
    EXPECT_TRUE(wm::WaitUntil(ready));
    wm::WaitUntil([] { return false; }, 200);  // the columns take their widths
    for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
      const QString name = m->index(r, 0, list->rootIndex()).data().toString();
      for (int c = 0; c < 4; ++c) {
        const QModelIndex at = m->index(r, c, list->rootIndex());
        if (c > 0) rows[name] << at.data().toString();
        // The column is as wide as the cell needs to show its text whole.
        if (list->sizeHintForIndex(at).width() > list->header()->sectionSize(c))
          cut << name + ": " + at.data().toString();
      }
    }
    wm::SaveScreen("file-list");
    d->reject();
  });
  script.Start();
  ui::Dialogs().OpenFileName(&w, spec);
  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(cut, QStringList());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[U("Arhiva")].mid(0, 2), (QStringList{QString(), U("Folder")}));
  EXPECT_EQ(rows[U("kopija.db")][1], U("SKuLajt3 baza podataka"));  // the system's Serbian name in Latin
  EXPECT_EQ(rows[U("prazan.db")].mid(0, 2), (QStringList{U("0 bajtova"), U("prazan dokument")}));
  EXPECT_EQ(rows[U("veliki.db")][0], U("48,83 KiB"));
  EXPECT_EQ(rows[U("podaci.toml")][1], U("TOML fajl"));
  QStringList all;
  for (const auto& [name, cells] : rows) all << cells;
  EXPECT_EQ(CyrillicIn(all), QStringList());
  EXPECT_EQ(EnglishIn(all), QStringList());
}

TEST_F(WindowManager, FileDialogsOfTheCommandsTakeTheSerbianDesktopsTitles) {
  TPocetna& w = startShown();
  RealDialogs real(this);
  // A workbook where the import dialogs open, the last folder visited.
  xlsx_maker::WriteXlsx(dataDir() + "backups/nalozi.xlsx", {{0, {{0, "naziv"}}}});
  const struct {
    const char* name;
    void (TPocetna::*command)();
    const char* title;
    const char* shot;
  } cases[] = {
      {"backup", &TPocetna::BackupNowClick, "Sačuvaj kao", "backup-dialog"},
      {"restore", &TPocetna::RestoreBackupClick, "Otvori", "restore-dialog"},
      {"import of orders", &TPocetna::MenuItem7Click, "Otvori", "import-orders-dialog"},
      {"import of clients", &TPocetna::BitBtn4Click, "Otvori", "import-clients-dialog"},
      {"backup folder", &TPocetna::ChooseBackupDirectoryClick, "Izaberite folder za rezervne kopije",
       "folder-choice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    driving::ModalScript script;
    QString title;
    OnModal<QFileDialog>(script, [&](QFileDialog* d) {
      title = wm::NetWmName(d);
      EXPECT_GE(d->width(), TitleBarNeeds(d));
      // The folder's whole path in the look-in list.
      auto* lookIn = d->findChild<QComboBox*>("lookInCombo");
      EXPECT_GE(lookIn->width(), lookIn->sizeHint().width()) << lookIn->currentText().toStdString();
      wm::SaveScreen(c.shot);
      d->reject();
    });
    script.Start();
    (w.*c.command)();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(title, U(c.title));
  }
}

TEST_F(WindowManager, InputBoxesAreWideEnoughForTheirCaption) {
  addOrder({});
  TPocetna& w = startShown();
  selectRows(orders(), {0});
  RealDialogs real(this);
  driving::ModalScript script;
  QString caption;
  int width = 0, needs = 0;
  OnModal<QInputDialog>(script, [&](QInputDialog* d) {
    caption = wm::NetWmName(d);
    width = d->width();
    needs = TitleBarNeeds(d);
    wm::SaveScreen("group-edit-input");
    d->reject();
  });
  script.Start();
  w.MenuItem18Click();  // "Upis valute"
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(caption, U("Grupna izmena"));
  EXPECT_GE(width, needs);
}

// The question of a restore answered with the real box: it is off the
// screen, and the pointer busy, once the copies block the thread.
TEST_F(WindowManager, TheAnsweredRestoreQuestionLeavesTheScreenBeforeTheCopies) {
  TPocetna& w = startShown();
  db.reset();  // only the program's connection, or the swap would be refused
  w.Stranice->setCurrentIndex(3);
  wm::WaitUntil([] { return false; }, 200);
  const std::string backup = home.path() + "kopija.db";
  DataStore::BackupDatabase(dataDir() + "baza.db", backup);

  // The boxes are real, the file dialog scripted.
  struct RealBoxes final : ui::DialogProvider {
    ScriptedDialogs& script;
    explicit RealBoxes(ScriptedDialogs& s) : script(s) { ui::SetDialogs(this); }
    ~RealBoxes() override { ui::SetDialogs(&script); }
    ui::Result Message(QWidget* parent, ui::MsgType type, const QString& caption, const QString& text,
                       int buttons) override {
      ui::SetDialogs(nullptr);
      const ui::Result r = ui::Dialogs().Message(parent, type, caption, text, buttons);
      ui::SetDialogs(this);
      return r;
    }
    std::optional<QString> Input(QWidget* p, const QString& c, const QString& t, const QString& v) override {
      return script.Input(p, c, t, v);
    }
    std::optional<QString> OpenFileName(QWidget* p, const ui::FileDialogSpec& s) override {
      return script.OpenFileName(p, s);
    }
    std::optional<QString> SaveFileName(QWidget* p, const ui::FileDialogSpec& s) override {
      return script.SaveFileName(p, s);
    }
    std::optional<QString> ChooseFolder(QWidget* p, const QString& t, const QString& st) override {
      return script.ChooseFolder(p, t, st);
    }
  } boxes(dialogs);
  dialogs.files = {QString::fromStdString(backup)};

  QRect area;
  QImage question, duringCopy;
  bool busy = false;
  std::string closing;
  driving::ModalScript script;
  OnModal<QMessageBox>(script, [&](QMessageBox* box) {
    area = box->frameGeometry();
    question = wm::Grab(area);
    wm::SaveShot(question, "restore-question");
    box->button(QMessageBox::Yes)->click();
  });
  // The closing box, once the question is gone.
  script.Then(
      [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->text() == U("Baza je uspešno vraćena.");
      },
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        closing = box->text().toStdString();
        box->done(0);
      });
  testing_support::SqliteFileHook hook("restore-priprema", [&](const std::string&) {
    if (!duringCopy.isNull()) return;
    // Nothing more runs on this thread: the screen shows what is there now.
    duringCopy = wm::Grab(area);
    busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  });
  script.Start();
  w.RestoreBackupClick();
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(closing, "Baza je uspešno vraćena.");
  wm::WaitUntil([] { return false; }, 300);
  const QImage after = wm::Grab(area);
  ASSERT_FALSE(duringCopy.isNull());
  wm::SaveShot(duringCopy, "restore-during-copy");
  // What the box covered, as the window shows it once all is done; the box
  // itself looked different.
  const auto differing = [](const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return double(n) / (a.width() * a.height());
  };
  EXPECT_GT(differing(question, after), 0.05);
  EXPECT_LT(differing(duringCopy, after), 0.01) << "question still shown: " << differing(duringCopy, question);
  EXPECT_TRUE(busy);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
