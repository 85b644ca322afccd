#pragma once
// The game's page folder served over HTTP on the loopback interface, for a game that must be
// cross-origin isolated (SharedArrayBuffer, Atomics.wait in workers): Chromium isolates only a
// page served with the Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers,
// and neither a file:// page nor a custom scheme of this Qt can carry headers.
//
// It answers GET and HEAD with the files inside the folder (PathContainment's rule, links
// resolved), each with both headers, and only requests that name its own host and port: a site that points a name of its own at 127.0.0.1 is refused. The port follows from
// the folder, so the page keeps its origin, and with it its own storage, from one launch to
// the next, unless another program holds that port. Files are streamed, never read whole.
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <filesystem>

namespace vexa {

class QtPageServer final : public QObject {
public:
    // Serves folder (canonical) at the root; false, logged, when no port could be had.
    bool serve(const std::filesystem::path& folder);
    bool serving() const { return m_server.isListening(); }
    // The served URL of a file URL inside the folder; an empty URL for any other.
    QUrl servedUrlOf(const QUrl& fileUrl) const;
    // The file URL a served URL names; any other URL as it is.
    QUrl fileUrlOf(const QUrl& url) const;

private:
    void onConnection();
    void answer(class QTcpSocket& socket, const QByteArray& head) const;
    // The file a request's path names inside the folder, or "" when there is none to give.
    QString fileFor(const QByteArray& path) const;

    QTcpServer m_server;
    std::filesystem::path m_folder;
    QByteArray m_host; // "127.0.0.1:port", as a request must name it
};

} // namespace vexa
