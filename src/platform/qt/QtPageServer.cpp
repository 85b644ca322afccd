#include "QtPageServer.h"

#include "PathContainment.h"
#include "QtLog.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QTcpSocket>

#include <memory>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

constexpr qsizetype kMaxHeadBytes = 16 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;
// The dynamic ports, where no service has a number of its own.
constexpr int kFirstPort = 49152;
constexpr int kPortCount = 16000;

const char* const kIsolationHeaders = "Cross-Origin-Opener-Policy: same-origin\r\n"
                                      "Cross-Origin-Embedder-Policy: require-corp\r\n"
                                      "Cross-Origin-Resource-Policy: same-origin\r\n";

QByteArray contentTypeOf(const QString& file)
{
    // The types a game's page needs exactly; the system's database for the rest.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("js") || suffix == QLatin1String("mjs"))
        return "text/javascript; charset=utf-8";
    if (suffix == QLatin1String("wasm"))
        return "application/wasm";
    if (suffix == QLatin1String("json"))
        return "application/json";
    static const QMimeDatabase database;
    return database.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
}

void refuse(QTcpSocket& socket, const char* status)
{
    socket.write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\n" + kIsolationHeaders +
                 "Connection: close\r\n\r\n");
    socket.disconnectFromHost();
}

QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name)
            return lines[i].mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

bool QtPageServer::serve(const fs::path& folder)
{
    m_folder = folder;
    const auto port = static_cast<quint16>(kFirstPort + qHash(QString::fromStdString(folder.string())) % kPortCount);
    if (!m_server.listen(QHostAddress::LocalHost, port) && !m_server.listen(QHostAddress::LocalHost, 0)) {
        qtLogLine("PAGE SERVER FAILED: " + m_server.errorString().toStdString() +
                  "; the page is not cross-origin isolated");
        return false;
    }
    m_host = "127.0.0.1:" + QByteArray::number(m_server.serverPort());
    QObject::connect(&m_server, &QTcpServer::newConnection, this,
                     [this] { guarded("QtPageServer: connection", [&] { onConnection(); }); });
    qtLogLine("PAGE SERVED CROSS-ORIGIN ISOLATED: http://" + m_host.toStdString() + "/ from " + folder.string());
    return true;
}

QUrl QtPageServer::servedUrlOf(const QUrl& fileUrl) const
{
    if (!serving() || !fileUrl.isLocalFile())
        return {};
    std::error_code error;
    const fs::path file = fs::weakly_canonical(fs::path(fileUrl.toLocalFile().toStdString()), error);
    if (error || !isWithinFolder(m_folder, file))
        return {};
    QUrl served;
    served.setScheme(QStringLiteral("http"));
    served.setHost(QStringLiteral("127.0.0.1"));
    served.setPort(m_server.serverPort());
    served.setPath('/' + QString::fromStdString(file.lexically_relative(m_folder).generic_string()),
                   QUrl::DecodedMode);
    served.setQuery(fileUrl.query());
    served.setFragment(fileUrl.fragment());
    return served;
}

QUrl QtPageServer::fileUrlOf(const QUrl& url) const
{
    if (!serving() || url.scheme() != QLatin1String("http") || url.host() != QLatin1String("127.0.0.1") ||
        url.port() != m_server.serverPort())
        return url;
    QUrl file = QUrl::fromLocalFile(QString::fromStdString(m_folder.string()) + url.path(QUrl::FullyDecoded));
    file.setQuery(url.query());
    file.setFragment(url.fragment());
    return file;
}

QString QtPageServer::fileFor(const QByteArray& target) const
{
    QByteArray path = target;
    for (const char end : {'?', '#'})
        if (const qsizetype at = path.indexOf(end); at >= 0)
            path.truncate(at);
    if (!path.startsWith('/'))
        return {};
    const std::string relative = QUrl::fromPercentEncoding(path.mid(1)).toStdString();
    if (!staysInsideFolder(m_folder, relative))
        return {};
    const fs::path file = m_folder / relative;
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return {};
    return QString::fromStdString(file.string());
}

void QtPageServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            guarded("QtPageServer: request", [&] {
                if (head->endsWith("\r\n\r\n"))
                    return; // answered; a browser sends one request per connection here
                head->append(socket->readAll());
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0) {
                    if (head->size() > kMaxHeadBytes)
                        refuse(*socket, "431 Request Header Fields Too Large");
                    return;
                }
                head->truncate(end + 4);
                answer(*socket, head->left(end));
            });
        });
    }
}

void QtPageServer::answer(QTcpSocket& socket, const QByteArray& head) const
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    const QList<QByteArray> request = lines.front().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1."))
        return refuse(socket, "400 Bad Request");
    if (headerValue(lines, "host") != m_host)
        return refuse(socket, "403 Forbidden");
    const bool get = request[0] == "GET";
    if (!get && request[0] != "HEAD")
        return refuse(socket, "405 Method Not Allowed");
    const QString name = fileFor(request[1]);
    auto* file = new QFile(name, &socket);
    if (name.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        qtLogLine("FILE REFUSED: http://" + m_host.toStdString() + request[1].toStdString());
        return refuse(socket, "404 Not Found");
    }
    socket.write("HTTP/1.1 200 OK\r\nContent-Type: " + contentTypeOf(name) +
                 "\r\nContent-Length: " + QByteArray::number(file->size()) + "\r\n" + kIsolationHeaders +
                 "Cache-Control: no-cache\r\nConnection: close\r\n\r\n");
    if (!get) {
        socket.disconnectFromHost();
        return;
    }
    // A few chunks in flight at a time: memory stays flat whatever the file's size.
    auto pump = [&socket, file] {
        while (socket.bytesToWrite() < 4 * kChunkBytes && !file->atEnd()) {
            const QByteArray chunk = file->read(kChunkBytes);
            if (chunk.isEmpty())
                break;
            socket.write(chunk);
        }
        if (file->atEnd() || file->error() != QFileDevice::NoError)
            socket.disconnectFromHost();
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, file, [pump] { guarded("QtPageServer: send", pump); });
    pump();
}

} // namespace vexa
