#include "RemoteDebugging.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexa {

RemoteDebugging RemoteDebugging::prepare(int port)
{
    RemoteDebugging result;
    result.inheritedRemoved = qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING");
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    QByteArrayList kept;
    for (const QByteArray& flag : qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ')) {
        if (flag.startsWith("--remote-debugging") || flag.startsWith("--remote-allow-origins"))
            result.inheritedRemoved = true;
        else if (!flag.isEmpty())
            kept << flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.join(' '));
    if (port <= 0)
        return result;
    const QByteArray where = "127.0.0.1:" + QByteArray::number(port);
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", where);
    result.address = "http://" + where.toStdString();
    return result;
}

int RemoteDebugging::freeLocalPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the system's choice
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

} // namespace vexa
