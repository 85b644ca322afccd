// [QtPageServer] the game's folder over HTTP on the loopback interface: the isolation headers
// on every answer, files inside the folder only (links resolved), its own host only.
#include "QtPageServer.h"
#include "TempFolder.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexa {
namespace {

namespace fs = std::filesystem;

class PageServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "page/js");
        std::ofstream(root / "page/index.html") << "<p>game</p>";
        std::ofstream(root / "page/js/app.js") << std::string(300 * 1024, 'x');
        std::ofstream(root / "secret.txt") << "secret";
        fs::create_symlink(root / "secret.txt", root / "page/link.txt");
        ASSERT_TRUE(server.serve(fs::canonical(root / "page")));
    }

    // The whole answer to one request, read until the server closes the connection.
    QByteArray ask(const QByteArray& request)
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.servedUrlOf(file("page/index.html")).port());
        QByteArray answer;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit); // fails the test, never hangs it
        loop.exec();
        return answer;
    }
    QByteArray get(const QByteArray& path, const char* method = "GET")
    {
        return ask(QByteArray(method) + " " + path + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n");
    }
    QByteArray host() const
    {
        return "127.0.0.1:" + QByteArray::number(server.servedUrlOf(file("page/index.html")).port());
    }
    QUrl file(const std::string& relative) const
    {
        return QUrl::fromLocalFile(QString::fromStdString((root / relative).string()));
    }

    test::TempFolder m_temp;
    fs::path root{fs::canonical(m_temp.path())};
    QtPageServer server;
};

TEST_F(PageServer, AnswersWithTheFileAndTheIsolationHeaders)
{
    const QByteArray answer = get("/js/app.js");
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.left(200).toStdString();
    for (const char* header : {"Content-Type: text/javascript", "Content-Length: 307200",
                               "Cross-Origin-Opener-Policy: same-origin", "Cross-Origin-Embedder-Policy: require-corp"})
        EXPECT_TRUE(answer.contains(header)) << header;
    const qsizetype body = answer.indexOf("\r\n\r\n") + 4;
    EXPECT_EQ(answer.size() - body, 300 * 1024) << "the whole file, streamed";
    const QByteArray head = get("/index.html", "HEAD");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(head.endsWith("\r\n\r\n")) << "HEAD: no body";
}

TEST_F(PageServer, RefusesWhatLiesOutsideTheFolderOrIsNoFile)
{
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/js", "/missing.html",
                             "/index.html%00.png"})
        EXPECT_TRUE(get(path).startsWith("HTTP/1.1 404 ")) << path;
}

TEST_F(PageServer, AnswersOnlyRequestsThatNameItsOwnHost)
{
    // A site that points a name of its own at 127.0.0.1 sends that name.
    EXPECT_TRUE(ask("GET /index.html HTTP/1.1\r\nHost: evil.example:" + host().split(':')[1] + "\r\n\r\n")
                    .startsWith("HTTP/1.1 403 "));
    EXPECT_TRUE(ask("GET /index.html HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 403 "));
    EXPECT_TRUE(ask("POST /index.html HTTP/1.1\r\nHost: " + host() + "\r\n\r\n").startsWith("HTTP/1.1 405 "));
}

TEST_F(PageServer, MapsFileUrlsOfTheFolderToServedUrlsAndBack)
{
    const QUrl served = server.servedUrlOf(file("page/js/app.js"));
    EXPECT_EQ(served.toString(), "http://" + host() + "/js/app.js");
    EXPECT_EQ(server.fileUrlOf(served), file("page/js/app.js"));
    EXPECT_TRUE(server.servedUrlOf(file("secret.txt")).isEmpty());
    EXPECT_TRUE(server.servedUrlOf(file("page/link.txt")).isEmpty()) << "a link out is outside";
    const QUrl elsewhere(QStringLiteral("http://example.com/a"));
    EXPECT_EQ(server.fileUrlOf(elsewhere), elsewhere);
}

} // namespace
} // namespace vexa
