#include "OrderlyQuit.h"

#include "QtLog.h"
#include "QtPlatform.h"
#include "QtWebView.h"

#include <QCoreApplication>
#include <QPointer>

namespace vexa {

OrderlyQuit::OrderlyQuit(QtPlatform& platform) : m_platform(platform)
{
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        qtLogLine("QUIT: the page's messages were not all handled within " + std::to_string(kDrainMilliseconds) +
                  " ms; quitting without the rest");
        finish();
    });
}

void OrderlyQuit::request(const std::string& why)
{
    if (m_requested)
        return;
    m_requested = true;
    qtLogLine("QUIT (" + why + "): handling the page's messages already posted");
    if (onBegin)
        guarded("QUIT: the quit's first step", onBegin);
    QtWebView* view = m_platform.webView();
    if (!view) {
        finish();
        return;
    }
    const std::uint64_t handledBefore = view->messagesHandled();
    m_bound.start(kDrainMilliseconds);
    QPointer<OrderlyQuit> self(this);
    view->whenPostedMessagesHandled([self, view, handledBefore] {
        if (!self)
            return;
        qtLogLine("QUIT: " + std::to_string(view->messagesHandled() - handledBefore) +
                  " page messages handled after the quit began");
        self->finish();
    });
}

void OrderlyQuit::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_bound.stop();
    QCoreApplication::quit();
}

} // namespace vexa
