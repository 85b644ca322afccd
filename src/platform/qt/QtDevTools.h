#pragma once
// A developer's keys on the page's view, in a window: F12 opens the page's DevTools in a
// window of their own (F12 again brings it to the front), F5 and Ctrl+R reload the page.
// Made only when the shell is run for development (--devtools, --watch): a player's
// window has none of them.
#include <QObject>

#include <memory>

class QKeySequence;
class QWebEngineView;

namespace vexa {

class QtDevTools final : public QObject {
    Q_OBJECT
public:
    struct Keys {
        bool devTools = false; // F12
        bool reload = false;   // F5, Ctrl+R
    };

    // The view must outlive this; the keys act while the focus is in the view's window.
    QtDevTools(QWebEngineView& view, Keys keys);
    ~QtDevTools() override;

    // Opens the DevTools window on the page the view shows now, or brings it to the front.
    void open();
    void reload();

private:
    void addKey(const QKeySequence& key, void (QtDevTools::*action)());

    QWebEngineView& m_view;
    // A window of its own, made at the first F12; its page in the view's profile.
    std::unique_ptr<QWebEngineView> m_window;
};

} // namespace vexa
