#include "HeadlessUrlLoader.h"

#include "Hex.h"

#include <algorithm>

namespace vexa {

class HeadlessUrlLoader::Load final : public UrlLoad {
public:
    Load(std::string url, int frames) : url(std::move(url)), framesTotal(frames), framesLeft(frames) {}

    bool isDone() const override { return done; }
    float progress() const override
    {
        if (done)
            return 1;
        return framesTotal <= 0 ? 0 : static_cast<float>(framesTotal - framesLeft) / static_cast<float>(framesTotal);
    }
    std::string error() const override { return failure; }
    const std::string& bytes() const override { return data; }

    std::string url;
    int framesTotal;
    int framesLeft;
    bool done = false;
    std::string failure;
    std::string data;
};

std::shared_ptr<UrlLoad> HeadlessUrlLoader::load(const std::string& url)
{
    m_requested.push_back(url);
    auto load = std::make_shared<Load>(url, m_framesPerLoad);
    if (m_framesPerLoad <= 0 && !m_held.contains(url))
        complete(*load);
    else
        m_pending.push_back(load);
    return load;
}

void HeadlessUrlLoader::advanceFrame()
{
    for (auto& load : m_pending) {
        if (m_held.contains(load->url))
            continue;
        if (--load->framesLeft <= 0)
            complete(*load);
    }
    std::erase_if(m_pending, [](const std::shared_ptr<Load>& load) { return load->done; });
}

void HeadlessUrlLoader::mapRoot(std::string urlRoot, std::string folder)
{
    while (urlRoot.ends_with('/'))
        urlRoot.pop_back();
    m_rootUrl = std::move(urlRoot);
    m_rootFolder = std::move(folder);
}

namespace {

std::string percentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::string HeadlessUrlLoader::filePathOf(const std::string& url) const
{
    if (!m_rootUrl.empty() && url.starts_with(m_rootUrl)) {
        std::string rest = url.substr(m_rootUrl.size());
        if (rest.empty() || rest.front() == '/')
            return m_rootFolder + percentDecoded(rest);
    }
    if (url.starts_with("file://"))
        return percentDecoded(url.substr(7));
    if (url.find("://") == std::string::npos)
        return url;
    return {};
}

void HeadlessUrlLoader::complete(Load& load)
{
    load.done = true;
    load.framesLeft = 0;
    if (auto failure = m_failures.find(load.url); failure != m_failures.end()) {
        load.failure = failure->second;
        return;
    }
    if (auto served = m_served.find(load.url); served != m_served.end()) {
        load.data = served->second;
        return;
    }
    std::string path = filePathOf(load.url);
    if (path.empty()) {
        load.failure = "Cannot resolve destination host: " + load.url;
        return;
    }
    Result<std::string> bytes = m_files.readAll(path);
    if (bytes)
        load.data = std::move(*bytes);
    else
        load.failure = bytes.error();
}

} // namespace vexa
