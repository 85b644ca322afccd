#include "QtPageFileGuard.h"

#include "PathContainment.h"
#include "QtLog.h"

#include <algorithm>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

// The path with every link on the way resolved; empty when it cannot be worked out.
fs::path resolved(const QUrl& fileUrl)
{
    const QString local = fileUrl.toLocalFile();
    if (local.isEmpty())
        return {};
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::path(local.toStdString()), error);
    return error ? fs::path() : path;
}

} // namespace

void QtPageFileGuard::allowFolderOf(const QUrl& page)
{
    if (!page.isLocalFile())
        return;
    const fs::path file = resolved(page);
    if (file.empty())
        return;
    const fs::path folder = file.parent_path();
    if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
        m_folders.push_back(folder);
}

bool QtPageFileGuard::allows(const QUrl& url) const
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return true;
    const fs::path path = resolved(url);
    if (path.empty())
        return false;
    return std::any_of(m_folders.begin(), m_folders.end(),
                       [&path](const fs::path& folder) { return isWithinFolder(folder, path); });
}

void QtPageFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    bool allowed = false;
    guarded("QtPageFileGuard: request", [&] { allowed = allows(url); });
    if (allowed)
        return;
    info.block(true);
    guarded("QtPageFileGuard: refusal", [&] {
        const QString text = url.toString();
        if (m_refused.contains(text))
            return;
        m_refused.insert(text);
        qtLogLine("FILE REFUSED: " + text.toStdString());
    });
}

} // namespace vexa
