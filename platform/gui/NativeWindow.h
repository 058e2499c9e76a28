#pragma once
// What Qt leaves to the window system: the title the window manager reads and
// the moment the server has drawn what the program painted. Without an X11
// display (offscreen) these do nothing.
class QWidget;

namespace ui {

// An empty title as the window manager reads it. Qt puts the application name
// in place of an empty title on X11; call after the native window exists.
void ClearNativeTitle(QWidget* window);

// Returns once the window server has carried out every request sent so far,
// so that what was painted is on the screen before the thread blocks.
void SyncWindowSystem();

// Takes a box or dialog that has just closed off the screen before work
// blocks the thread: the window system unmaps it (a window manager's frame
// some time later) and `window`, the one it stood over, repaints what it
// covered. Waits a bounded time for that; offscreen it only processes the
// closing.
void RepaintAfterClosedDialog(QWidget* window);

}  // namespace ui
