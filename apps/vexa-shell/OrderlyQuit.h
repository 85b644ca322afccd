#pragma once
// Every orderly quit goes through here: the window closed, --run-for over, SIGINT or
// SIGTERM, a script's quit, the shell's own. The page's messages already posted are
// handled first, so that a save the page posted just before is stored; a page that does
// not answer within kDrainMilliseconds (hung, or its renderer gone) is left behind, logged.
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace vexa {

class QtPlatform;

class OrderlyQuit final : public QObject {
public:
    static constexpr int kDrainMilliseconds = 2000;

    explicit OrderlyQuit(QtPlatform& platform);

    // Runs when the quit begins, while the page is still on screen (the exit screenshot).
    std::function<void()> onBegin;

    // The first request starts the quit; later ones change nothing. why: for the log.
    void request(const std::string& why);

private:
    void finish();

    QtPlatform& m_platform;
    bool m_requested = false;
    bool m_finished = false;
    QTimer m_bound;
};

} // namespace vexa
