#include "QtDevTools.h"

#include "QtLog.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vexa {

QtDevTools::QtDevTools(QWebEngineView& view, Keys keys) : m_view(view)
{
    if (keys.devTools)
        addKey(QKeySequence(Qt::Key_F12), &QtDevTools::open);
    if (keys.reload) {
        addKey(QKeySequence(Qt::Key_F5), &QtDevTools::reload);
        addKey(QKeySequence(Qt::CTRL | Qt::Key_R), &QtDevTools::reload);
    }
}

void QtDevTools::addKey(const QKeySequence& key, void (QtDevTools::*action)())
{
    // A child of the view, whose focus is the page's: the key works wherever in the window
    // the focus is, the page's own keys included.
    auto* shortcut = new QShortcut(key, &m_view);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, action] {
        guarded("QtDevTools: key", [&] { (this->*action)(); });
    });
}

QtDevTools::~QtDevTools()
{
    // The inspected page goes with the view; it must not point at a page deleted first.
    if (m_window && m_view.page())
        m_view.page()->setDevToolsPage(nullptr);
}

void QtDevTools::open()
{
    QWebEnginePage* inspected = m_view.page();
    if (!inspected)
        return;
    if (!m_window) {
        m_window = std::make_unique<QWebEngineView>();
        m_window->setPage(new QWebEnginePage(inspected->profile(), m_window.get()));
        m_window->setWindowTitle(QStringLiteral("DevTools - Vexa Shell"));
        m_window->resize(1000, 700);
    }
    // The view's page is replaced after a renderer crash: the tools follow the page shown now.
    if (inspected->devToolsPage() != m_window->page())
        inspected->setDevToolsPage(m_window->page());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    qtLogLine("DEVTOOLS opened in a window of their own");
}

void QtDevTools::reload()
{
    if (QWebEnginePage* page = m_view.page()) {
        qtLogLine("RELOAD: the page is loaded again (reload key)");
        page->triggerAction(QWebEnginePage::Reload);
    }
}

} // namespace vexa
