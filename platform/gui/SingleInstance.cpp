#include "gui/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>

namespace ui {
namespace {

bool PeerIsSameUser(QLocalSocket* s) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const int fd = static_cast<int>(s->socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

void TestBindDelay() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("DUVADIZ_TEST_BIND_DELAY_MS", &ok);
  if (ok && ms > 0) QThread::msleep(static_cast<unsigned long>(qMin(ms, 10000)));
}

}  // namespace

SingleInstance::SingleInstance(const QString& identifier, QObject* parent)
    : QObject(parent), identifier_(identifier) {
  connect(&timer_, &QTimer::timeout, this, &SingleInstance::Poll);
}

SingleInstance::~SingleInstance() {
  // The socket goes first: a start that then finds the lock free finds no
  // socket of ours either.
  if (server_) server_->close();
  lock_.Release();
}

QString SingleInstance::ServerName() const {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  return QDir(dir).filePath(identifier_ + "-" + QString::number(getuid()));
}

bool SingleInstance::SendTo(const QStringList& arguments) {
  QLocalSocket sock;
  sock.connectToServer(ServerName());
  if (!sock.waitForConnected(1000)) return false;
  if (!PeerIsSameUser(&sock)) return false;  // someone else's socket: not our instance
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out << static_cast<qint32>(arguments.size()) << arguments;
  sock.write(data);
  sock.waitForBytesWritten(1000);
  sock.disconnectFromServer();
  return true;
}

bool SingleInstance::Start(const QStringList& arguments) {
  if (lock_.Open((ServerName() + ".lock").toStdString()) != 0) return StartUnlocked(arguments);
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const int rc = lock_.TryLock();
    if (rc == 0) return Listen();
    if (rc != EWOULDBLOCK) {
      lock_.Release();
      return StartUnlocked(arguments);
    }
    // The holder listens as soon as it has the lock; until then nobody answers.
    if (SendTo(arguments) || waited.elapsed() >= HandOverWait) {
      lock_.Release();
      return false;
    }
    QThread::msleep(20);
  }
}

bool SingleInstance::StartUnlocked(const QStringList& arguments) {
  // No lock to be had in the runtime folder: ask, then listen, as well as
  // that goes without one.
  if (SendTo(arguments)) return false;
  return Listen();
}

bool SingleInstance::Listen() {
  TestBindDelay();
  const QString name = ServerName();
  // Nobody answers: nothing there, or a socket left by a crash. Take it over.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
  if (server_->listen(name)) {
    timer_.start(UpdateInterval);
    return true;
  }
  // Could not become the instance either; run alone rather than not at all.
  delete server_;
  server_ = nullptr;
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    // Checked at once, while the peer's descriptor is certainly open.
    if (!PeerIsSameUser(s)) {
      s->abort();
      s->deleteLater();
      continue;
    }
    pending_.append(s);
  }
}

void SingleInstance::Poll() {
  const auto sockets = pending_;
  for (QLocalSocket* s : sockets) {
    if (s->state() == QLocalSocket::ConnectedState && s->bytesAvailable() == 0) continue;  // not yet
    pending_.removeOne(s);
    QDataStream in(s);
    qint32 count = 0;
    QStringList params;
    in >> count >> params;
    if (in.status() == QDataStream::Ok) emit OtherInstance(count, params);
    s->disconnectFromServer();
    s->deleteLater();
  }
}

}  // namespace ui
