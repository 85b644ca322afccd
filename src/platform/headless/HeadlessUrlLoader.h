#pragma once
// URL loads that take a fixed number of frames. Understands plain paths,
// "file://" URLs, the package root URL (mapped to the package folder) and
// addresses served by the test; anything else fails.
#include "FileSystem.h"
#include "UrlLoader.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vexa {

class HeadlessUrlLoader final : public UrlLoader {
public:
    // framesPerLoad: samples (frames) until a load completes; 0 completes in load().
    HeadlessUrlLoader(FileSystem& files, int framesPerLoad) : m_files(files), m_framesPerLoad(framesPerLoad) {}

    std::shared_ptr<UrlLoad> load(const std::string& url) override;

    // One frame passed: advances every pending load. Called by the input sample.
    void advanceFrame();

    // urlRoot (such as "headless://pkg") maps to the folder; "" removes the mapping.
    void mapRoot(std::string urlRoot, std::string folder);
    void setFramesPerLoad(int frames) { m_framesPerLoad = frames; }
    // Loads of this URL complete with the error and no bytes.
    void failUrl(const std::string& url, std::string error) { m_failures[url] = std::move(error); }
    // Loads of this URL never complete.
    void holdUrl(const std::string& url) { m_held.insert(url); }
    // Loads of this URL (any scheme) answer these bytes.
    void serveUrl(const std::string& url, std::string bytes) { m_served[url] = std::move(bytes); }

    // Every URL asked for, in order.
    const std::vector<std::string>& requestedUrls() const { return m_requested; }
    std::size_t pendingCount() const { return m_pending.size(); }

    // The file path a URL reads, or "" when it names no file.
    std::string filePathOf(const std::string& url) const;

private:
    class Load;
    void complete(Load& load);
    FileSystem& m_files;
    int m_framesPerLoad;
    std::string m_rootUrl;
    std::string m_rootFolder;
    std::map<std::string, std::string> m_failures;
    std::set<std::string> m_held;
    std::map<std::string, std::string> m_served;
    std::vector<std::string> m_requested;
    std::vector<std::shared_ptr<Load>> m_pending;
};

} // namespace vexa
