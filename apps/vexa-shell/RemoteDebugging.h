#pragma once
// Chromium's remote debugging of the shell's pages (DevTools over HTTP and a WebSocket, the
// pages listed at /json): on 127.0.0.1 only, and only when the command line asks for it. A
// QTWEBENGINE_REMOTE_DEBUGGING or a --remote-debugging-* flag inherited from the
// environment is taken out, so no game opens the port because of how it was started.
#include <string>

namespace vexa {

struct RemoteDebugging {
    // Before the first web engine object. port 0: off.
    static RemoteDebugging prepare(int port);
    // A TCP port of 127.0.0.1 that nobody listens on now; 0 when none could be found.
    static int freeLocalPort();

    std::string address; // "http://127.0.0.1:PORT", or "" when off
    bool inheritedRemoved = false;
};

} // namespace vexa
