#pragma once
// What file:// URLs a page may load. Chromium lets a file page read any file it can
// name (a synchronous XHR of /etc/passwd, say) and send it out; this guard sees every
// request of the page (navigations, frames, scripts, images, sounds, XHR and fetch,
// synchronous ones included) and lets a file through only inside the folder of a page
// the shell itself loaded: the installed page's folder, the home page's. The folder
// is taken from the loaded URL, so wherever the installer puts the page, it holds.
// Links are resolved first: a link inside the folder to a file outside is refused.
// Each refused URL is logged once. Other schemes are left to the web engine.
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <filesystem>
#include <vector>

namespace vexa {

class QtPageFileGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // A file URL's folder is allowed from now on; other URLs add nothing.
    void allowFolderOf(const QUrl& page);
    bool allows(const QUrl& url) const;

    // Called by the web engine on the main thread.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::vector<std::filesystem::path> m_folders; // canonical
    QSet<QString> m_refused;
};

} // namespace vexa
