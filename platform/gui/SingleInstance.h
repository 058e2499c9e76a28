#pragma once
// Single-instance guard over a local socket private to the user.
//
// The first process listens; a later one connects, hands over its arguments
// and is told to end. Peers of another user are refused on both sides, and a
// socket left behind by a crashed instance is taken over.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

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

  // True when this process is now the instance; false when another one runs
  // (its arguments were handed to it).
  bool Start(const QStringList& arguments);

  // Where the socket lives: $XDG_RUNTIME_DIR when set, else the temp folder,
  // with the user's id in the name.
  QString ServerName() const;

 signals:
  void OtherInstance(int parameterCount, const QStringList& parameters);

 private:
  void Accept();
  void Poll();
  bool SendTo(const QStringList& arguments);

  QString identifier_;
  QLocalServer* server_ = nullptr;
  QTimer timer_;
  QList<QLocalSocket*> pending_;
};

}  // namespace ui
