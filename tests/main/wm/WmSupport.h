#pragma once
// What the window manager and the screen show: window properties read with
// xprop, screen grabs, waits for the asynchronous map of a window.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>

namespace wm {

// Processes events until the condition holds; false after the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

inline bool WaitExposed(QWidget* w) {
  return WaitUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
}

// The value of a property of the window as xprop prints it, without the name.
inline std::string Property(QWidget* w, const char* name) {
  QProcess p;
  p.start("xprop", {"-id", QString::number(w->winId()), "-notype", QString::fromLatin1(name)});
  p.waitForFinished(5000);
  const std::string out = p.readAllStandardOutput().toStdString();
  const size_t eq = out.find(" = ");
  if (eq == std::string::npos) return "<" + out + ">";
  std::string v = out.substr(eq + 3);
  while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
  return v;
}

// The title the window manager reads (_NET_WM_NAME); xprop quotes it and, in
// a locale it cannot write, gives other bytes as octal escapes.
inline QString NetWmName(QWidget* w) {
  const std::string v = Property(w, "_NET_WM_NAME");
  if (v.empty()) return QString();  // xprop prints nothing after " = " for an empty text
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return QString::fromStdString("<" + v + ">");
  std::string bytes;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '\\' && i + 2 < v.size()) {
      if (v[i + 1] >= '0' && v[i + 1] <= '7') {
        bytes += char(std::stoi(v.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        bytes += v[++i];
      }
    } else {
      bytes += v[i];
    }
  }
  return QString::fromUtf8(bytes);
}

// What the screen shows now, as the X server has it (not what Qt meant to paint).
inline QImage Grab(const QRect& r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

// Pixels of the wait window's red text.
inline int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
    }
  return n;
}

// Screenshots for people to look at, when DUVADIZ_SHOTS names a file prefix.
inline void SaveShot(const QImage& image, const char* name) {
  const QByteArray prefix = qgetenv("DUVADIZ_SHOTS");
  if (!prefix.isEmpty()) image.save(QString::fromLocal8Bit(prefix) + name + ".png");
}
inline void SaveScreen(const char* name) {
  SaveShot(Grab(QGuiApplication::primaryScreen()->geometry()), name);
}

}  // namespace wm
