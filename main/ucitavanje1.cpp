#include "ucitavanje1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QWindow>

#include "gui/NativeWindow.h"

Tucitavanje* ucitavanje = nullptr;

Tucitavanje::Tucitavanje(QWidget* mainWindow)
    // No title bar: window managers that draw one also draw its buttons. The
    // thin border is our own (paintEvent).
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      main_(mainWindow) {
  setObjectName("ucitavanje");
  setWindowTitle(QString());
  setFixedSize(320, 62);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* label = new QLabel(QString::fromUtf8("MOLIMO PRIČEKAJTE..."), this);
  label->setObjectName("Label1");
  QFont f("Segoe UI");
  f.setPixelSize(20);
  f.setBold(true);
  label->setFont(f);
  label->setStyleSheet("color: red;");
  label->setFrameStyle(QFrame::Panel | QFrame::Raised);
  label->setLineWidth(2);
  label->setAlignment(Qt::AlignCenter);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(4, 4, 4, 4);
  lay->addWidget(label);
  ui::SetStepAside(this);
}

Tucitavanje::~Tucitavanje() { ui::SetStepAside(nullptr); }

void Tucitavanje::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Tucitavanje::Show() {
  if (isVisible()) {  // shown again by a nested operation: it is on the screen already
    raise();
    FormShow();
    return;
  }
  if (main_) {
    const QRect r = main_->frameGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  // Qt would give the window manager the program's name for an empty title.
  winId();
  ui::ClearNativeTitle(this);
  if (!exposeWatched_) {
    windowHandle()->installEventFilter(this);
    exposeWatched_ = true;
  }
  exposed_ = false;
  show();
  raise();
  FormShow();
}

void Tucitavanje::Update() {
  // Under a window manager the window is mapped some time after show(): wait
  // (a bounded time) until it can be drawn, paint it, and let the server put
  // it on the screen before the work blocks the thread.
  QElapsedTimer waited;
  waited.start();
  // Qt may still count the window as exposed from before it was hidden: only
  // an expose after this show counts.
  while (isVisible() && !(exposed_ && windowHandle()->isExposed()) && waited.elapsed() < 2000) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QThread::msleep(1);
  }
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ui::SyncWindowSystem();
}

void Tucitavanje::Close() {
  hide();
  FormClose();
}

bool Tucitavanje::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) exposed_ = true;
  return QWidget::eventFilter(watched, event);
}

bool Tucitavanje::StepAway() {
  if (!isVisible()) return false;
  Close();
  return true;
}

void Tucitavanje::ComeBack() {
  Show();
  Update();
}

void Tucitavanje::FormShow() {
  if (!cursorSet_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
  }
}

void Tucitavanje::FormClose() {
  if (cursorSet_) {
    QApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }
}
