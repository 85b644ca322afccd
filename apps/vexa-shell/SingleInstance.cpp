/*
 * Carries a one-line exchange between two launches over a local socket: the later one sends
 * "raise", the earlier one runs its callback and answers "raised". Both must take the name from
 * socketName() for the same data folder. handOver() has to come before listen(), which may remove
 * the socket file it finds.
 */
#include "SingleInstance.h"

#include "QtLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vexa {

namespace {

constexpr int kWaitMs = 400;
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";

} // namespace

QString SingleInstance::socketName(const QString& dataFolder)
{
    // A relative and an absolute spelling of one folder give the same hash; symbolic links are not
    // resolved. Sixteen digits keep the name short however long the folder is, as a Unix socket
    // path holds only about a hundred bytes.
    const QByteArray hash =
        QCryptographicHash::hash(QDir(dataFolder).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath("vexa-shell-" + QString::fromLatin1(hash));
}

bool SingleInstance::handOver(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    QByteArray answer;
    // The answer may come in pieces, gathered here up to the newline. Silence for kWaitMs or a
    // closed connection ends the loop, and an incomplete answer then fails the comparison.
    while (!answer.endsWith('\n') && socket.waitForReadyRead(kWaitMs))
        answer += socket.readAll();
    return answer == kRaised;
}

bool SingleInstance::listen(const QString& name, std::function<void()> raise)
{
    m_raise = std::move(raise);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a launch that was killed answers nobody: it goes. A live one
    // was asked first (handOver), so this launch holds the data folder's lock or fails on it.
    if (!m_server.listen(name) && (!QLocalServer::removeServer(name) || !m_server.listen(name))) {
        qtLogLine("SINGLE INSTANCE: not listening on " + name.toStdString() + ": " +
                  m_server.errorString().toStdString());
        return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->readAll().contains('\n'))
                    return;
                qtLogLine("SINGLE INSTANCE: another launch of the game; its window comes forward");
                if (m_raise)
                    m_raise();
                // Sent once m_raise has returned, so true from handOver() means the callback ran.
                socket->write(kRaised);
                socket->flush();
            });
        }
    });
    return true;
}

} // namespace vexa
