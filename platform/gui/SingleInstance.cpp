#include "gui/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace ui {
namespace {

bool PeerIsSameUser(QLocalSocket* s) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const int fd = static_cast<int>(s->socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& identifier, QObject* parent)
    : QObject(parent), identifier_(identifier) {
  connect(&timer_, &QTimer::timeout, this, &SingleInstance::Poll);
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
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
  // Ask first: listening with access options replaces an existing socket file.
  if (SendTo(arguments)) return false;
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
