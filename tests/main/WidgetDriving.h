#pragma once
// Keys and modal dialogs driven from tests, without the Qt test library.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace driving {

// Press and release of one key, delivered like a typed key (event filters first).
inline void Key(QWidget* w, int key, const QString& text = {},
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

// The widget with the keyboard focus, or the given one when there is none.
inline QWidget* Focused(QWidget* fallback = nullptr) {
  QWidget* f = QApplication::focusWidget();
  return f ? f : fallback;
}

// Types text into the focus widget, one key per character.
inline void Type(const QString& text) {
  for (const QChar c : text) Key(Focused(), c.toUpper().unicode(), QString(c));
}
inline void Press(int key) { Key(Focused(), key); }

// Shows a dialog and makes it the active window, so that focus works offscreen.
inline void ShowActive(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  QApplication::processEvents();
}

inline void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Runs steps while a modal loop is running: each step is tried every few
// milliseconds until ready() holds for it, and the next is armed before it
// acts, so a step that opens a further modal dialog does not block the rest.
class ModalScript {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void Then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
  }
  // Ready when the given kind of dialog is the active modal window.
  template <class D>
  static std::function<bool()> When() {
    return [] { return qobject_cast<D*>(QApplication::activeModalWidget()) != nullptr; };
  }
  void Start() { Arm(0, 0); }
  // Every step ran (a step that never got ready closes the open dialogs after
  // about ten seconds, so a failing test ends).
  bool Finished() const { return next_ >= steps_.size() && !timedOut_; }

 private:
  void Arm(size_t i, int tries) {
    if (i >= steps_.size()) return;
    QTimer::singleShot(5, [this, i, tries] {
      if (!steps_[i].ready()) {
        if (tries > 2000) {
          timedOut_ = true;
          if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->reject();
            Arm(i, tries);
          }
          return;
        }
        Arm(i, tries + 1);
        return;
      }
      next_ = i + 1;
      Arm(i + 1, 0);
      steps_[i].act();
    });
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool timedOut_ = false;
};

}  // namespace driving
