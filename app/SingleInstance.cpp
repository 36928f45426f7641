#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace pictavo::app {

namespace {
// Message: a 4-byte mark, a 4-byte length, then a QDataStream of the body. The mark says what the body
// holds, so that an instance of an older version refuses a request it does not know (and the later
// start runs on its own) instead of misreading it.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr quint32 kMagic = 0x50435456;      // "PCTV": a QStringList of drawings to view
constexpr quint32 kBatchMagic = 0x50435442; // "PCTB": a QStringList of drawings, a QString output folder

QStringList absolutePaths(const QStringList& paths) {
    QStringList absolute;
    for (const QString& path : paths)
        absolute << QFileInfo(path).absoluteFilePath();
    return absolute;
}
} // namespace

QString SingleInstance::defaultSocketPath() {
    // Qt checks that the folder belongs to the user and is private (0700), as XDG asks.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    const QFileInfo info(folder);
    if (!info.isDir() || info.ownerId() != ::getuid())
        return {};
    return QDir(folder).filePath(QStringLiteral("pictavo.socket"));
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

bool SingleInstance::listen() {
    if (m_socketPath.isEmpty())
        return false;
    if (isListening())
        return true;
    // Someone answers: another instance runs.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(500)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket left by an instance that died.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        qWarning("pictavo: cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket's folder and mode keep others out already; the peer's user is checked as well.
        struct ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                         &size) != 0 ||
            peer.uid != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (socket->property("pictavoDone").toBool())
        return;
    if (socket->bytesAvailable() < 8)
        return;
    QDataStream header(socket->peek(8));
    header.setVersion(kStreamVersion);
    quint32 magic = 0, length = 0;
    header >> magic >> length;
    if ((magic != kMagic && magic != kBatchMagic) || length > kMaximumMessageBytes) {
        socket->setProperty("pictavoDone", true);
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 8 + qint64(length))
        return;
    socket->read(8);
    QDataStream in(socket->read(length));
    in.setVersion(kStreamVersion);
    QStringList paths;
    QString outputFolder;
    in >> paths;
    if (magic == kBatchMagic)
        in >> outputFolder;
    socket->setProperty("pictavoDone", true);
    if (in.status() != QDataStream::Ok) {
        socket->abort();
        return;
    }
    // Tell the client its drawings are taken, so it may exit.
    socket->write("1");
    socket->flush();
    socket->disconnectFromServer();
    if (magic == kBatchMagic)
        emit batchRequested(paths, outputFolder);
    else
        emit openRequested(paths);
}

bool SingleInstance::sendToRunningInstance(const QStringList& paths, int timeoutMs) const {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << absolutePaths(paths);
    }
    return send(kMagic, body, timeoutMs);
}

bool SingleInstance::sendBatchToRunningInstance(const QStringList& paths, const QString& outputFolder,
                                                int timeoutMs) const {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << absolutePaths(paths)
            << (outputFolder.isEmpty() ? QString() : QFileInfo(outputFolder).absoluteFilePath());
    }
    return send(kBatchMagic, body, timeoutMs);
}

bool SingleInstance::send(quint32 magic, const QByteArray& body, int timeoutMs) const {
    if (m_socketPath.isEmpty())
        return false;
    if (body.size() > kMaximumMessageBytes)
        return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << magic << quint32(body.size());
    }
    message += body;

    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.read(1) == "1";
}

} // namespace pictavo::app
