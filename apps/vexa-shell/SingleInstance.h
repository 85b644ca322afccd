#pragma once
// One game, one window: the first launch of a game listens on a local socket named after
// its data folder; a second launch of the same game finds it there, asks it to bring its
// window forward, and goes without touching anything.
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace vexa {

class SingleInstance : public QObject {
public:
    // The socket's name for the data folder: in the user's runtime folder, so no other
    // user's launch can reach it.
    static QString socketName(const QString& dataFolder);

    // true when a running launch of the game answered that it brought its window forward.
    // Waits at most about a second for it.
    static bool handOver(const QString& name);

    // Listens for later launches; raise runs on the main thread for each. false (and a log
    // line) when the socket cannot be made: the game runs, without the hand-over.
    bool listen(const QString& name, std::function<void()> raise);

private:
    QLocalServer m_server;
    std::function<void()> m_raise;
};

} // namespace vexa
