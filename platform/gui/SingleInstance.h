#pragma once
// Single-instance guard over a lock file and a local socket private to the user.
//
// Who runs is decided by the lock, taken in one step and held for the
// process's life: the holder listens on the socket; a later start, refused
// the lock, connects there, hands over its arguments and is told to end.
// Peers of another user are refused on both sides, and a socket or lock file
// left behind by a crashed instance is taken over (the kernel drops the lock
// of a dead process).
//
// Tests only: DUVADIZ_TEST_BIND_DELAY_MS (milliseconds, at most 10000) holds
// the new instance between taking the lock and listening, so that later
// starts meet an instance that runs but does not answer yet.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "os/FileLock.h"

class QLocalServer;
class QLocalSocket;

namespace ui {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& identifier, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Poll interval of the running instance for messages of later starts.
  int UpdateInterval = 800;
  // How long a later start waits for the lock's holder to answer before it
  // ends without handing over: never two instances at once.
  int HandOverWait = 10000;

  // True when this process is now the instance; false when another one runs
  // (its arguments were handed to it).
  bool Start(const QStringList& arguments);

  // Where the socket lives: $XDG_RUNTIME_DIR when set, else the temp folder,
  // with the user's id in the name. The lock file is the same name + ".lock".
  QString ServerName() const;

 signals:
  void OtherInstance(int parameterCount, const QStringList& parameters);

 private:
  void Accept();
  void Poll();
  bool SendTo(const QStringList& arguments);
  bool StartUnlocked(const QStringList& arguments);
  bool Listen();

  QString identifier_;
  os::FileLock lock_;
  QLocalServer* server_ = nullptr;
  QTimer timer_;
  QList<QLocalSocket*> pending_;
};

}  // namespace ui
