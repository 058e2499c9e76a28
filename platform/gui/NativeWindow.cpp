#include "gui/NativeWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace ui {
namespace {

xcb_connection_t* X11() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// Notes the first expose of a window after it was installed.
class ExposeWatch final : public QObject {
 public:
  explicit ExposeWatch(QWindow* w) : window_(w) { window_->installEventFilter(this); }
  ~ExposeWatch() override { window_->removeEventFilter(this); }
  bool exposed = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) exposed = true;
    return false;
  }

 private:
  QWindow* window_;
};

constexpr int kClosedDialogWaitMs = 500;

}  // namespace

void ClearNativeTitle(QWidget* window) {
  xcb_connection_t* c = X11();
  if (!c || !window) return;
  const xcb_atom_t name = Atom(c, "_NET_WM_NAME"), utf8 = Atom(c, "UTF8_STRING");
  if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), name, utf8, 8, 0, "");
  xcb_flush(c);
}

void SyncWindowSystem() {
  xcb_connection_t* c = X11();
  if (!c) return;
  // A request with a reply: the server answers it after all earlier ones.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void RepaintAfterClosedDialog(QWidget* window) {
  QWidget* top = window ? window->window() : nullptr;
  if (!X11() || !top || !top->windowHandle() || !top->isVisible()) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return;
  }
  const ExposeWatch watch(top->windowHandle());
  QElapsedTimer waited;
  waited.start();
  do {
    SyncWindowSystem();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (watch.exposed) break;
    QThread::msleep(2);
  } while (waited.elapsed() < kClosedDialogWaitMs);
  // The exposed part is painted from the window's backing store; the server
  // puts it on the screen before the thread blocks.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  SyncWindowSystem();
}

}  // namespace ui
