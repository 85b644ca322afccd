#include "webhost/PageInstaller.h"

#include "PathContainment.h"

#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartialSuffix = ".vexa-partial";

std::string folderOf(const std::string& relative)
{
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// relative is a plain relative path (mayInstall): a separator between is all it takes.
std::string joined(const std::string& base, const std::string& relative)
{
    if (relative.empty())
        return base;
    if (base.empty() || base.back() == '/')
        return base + relative;
    return base + '/' + relative;
}

// The installer's own names: its record at the top, and the partial copies beside any file.
bool isInstallersName(const std::string& relative, const char* recordName)
{
    if (relative == recordName || relative.starts_with(std::string(recordName) + '/'))
        return true;
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (std::string_view(relative).substr(start, end - start).ends_with(kPartialSuffix))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

PageInstaller::PageInstaller(FileSystem& files, std::string packageRoot, std::string pageFolder, Note note,
                             LoadStamps loadStamps)
    : m_files(files),
      m_packageRoot(std::move(packageRoot)),
      m_pageFolder(std::move(pageFolder)),
      m_note(std::move(note)),
      m_loadStamps(std::move(loadStamps)),
      m_package(readsThroughLoads() ? Root{} : rootOf(m_packageRoot))
{
}

PageInstaller::Root PageInstaller::rootOf(const std::string& folder)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::path(folder), error);
    return Root{error ? fs::path() : std::move(canonical), {}};
}

bool PageInstaller::folderInside(Root& root, const std::string& relativeFolder)
{
    if (root.canonical.empty())
        return false;
    if (relativeFolder.empty())
        return true;
    auto [known, added] = root.folderInside.try_emplace(relativeFolder, false);
    if (added)
        known->second = staysInsideFolder(root.canonical, relativeFolder);
    return known->second;
}

std::string PageInstaller::sourceOf(const std::string& relative) const
{
    return joined(m_packageRoot, relative);
}

std::string PageInstaller::destinationOf(const std::string& relative) const
{
    return joined(m_pageFolder, relative);
}

std::string PageInstaller::partialNameOf(const std::string& destination)
{
    return destination + std::string(kPartialSuffix);
}

void PageInstaller::note(const std::string& line) const
{
    if (m_note)
        m_note(line);
}

bool PageInstaller::mayInstall(const std::string& relative)
{
    if (!isPlainRelativePath(relative) || relative.ends_with('/') || isInstallersName(relative, kRecordName))
        return false;
    if (readsThroughLoads())
        return true;
    // The listing holds a link only when it ends at a file inside the package, so only the
    // folders on the way are checked here, once each. The page's side needs no such check:
    // every folder on the way there is made a real folder before a file goes in (makeWay).
    return folderInside(m_package, folderOf(relative));
}

void PageInstaller::begin(const std::vector<std::string>& listing)
{
    const std::string recordPath = destinationOf(kRecordName);
    if (m_files.linkStatus(recordPath).kind == FileStamp::Kind::File) {
        if (auto text = m_files.readAll(recordPath))
            m_record = InstallRecord::parse(*text);
    }
    const std::unordered_set<std::string> listed(listing.begin(), listing.end());
    std::vector<std::string> stale;
    for (const auto& [relative, entry] : m_record.entries()) {
        // index.html is installed whether it is listed or not.
        if (!listed.contains(relative) && relative != "index.html")
            stale.push_back(relative);
    }
    for (const std::string& relative : stale)
        removeStale(relative);
}

void PageInstaller::removeStale(const std::string& relative)
{
    m_record.erase(relative);
    m_changed = true;
    // The record is a file anyone could edit: nothing it names is removed unless it lies in
    // the page's folder through real folders only.
    const std::string folder = folderOf(relative);
    if (!isPlainRelativePath(relative) || isInstallersName(relative, kRecordName) || !isPlainFolder(folder))
        return;
    const std::string destination = destinationOf(relative);
    const FileStamp::Kind kind = m_files.linkStatus(destination).kind;
    if (kind != FileStamp::Kind::Missing && kind != FileStamp::Kind::Folder) {
        if (auto removed = m_files.remove(destination); removed) {
            note("INSTALL REMOVED: " + relative + " (no longer in the game)");
            ++m_removed;
        } else {
            note("INSTALL NOT REMOVED: " + removed.error());
        }
    }
    (void)clear(partialNameOf(destination));
    // The folders it leaves empty go too, so that a file may take a folder's place.
    for (std::string emptied = folder; !emptied.empty(); emptied = folderOf(emptied)) {
        if (!m_files.removeEmptyFolder(destinationOf(emptied)))
            break;
        m_plainFolders.erase(emptied);
    }
}

bool PageInstaller::isPlainFolder(const std::string& relativeFolder)
{
    if (relativeFolder.empty() || m_plainFolders.contains(relativeFolder))
        return true;
    const std::string parent = folderOf(relativeFolder);
    if (!isPlainFolder(parent))
        return false;
    if (m_files.linkStatus(destinationOf(relativeFolder)).kind != FileStamp::Kind::Folder)
        return false;
    m_plainFolders.insert(relativeFolder);
    return true;
}

Result<void> PageInstaller::makeWay(const std::string& relativeFolder)
{
    if (relativeFolder.empty()) {
        if (m_files.linkStatus(m_pageFolder).kind == FileStamp::Kind::Missing)
            return m_files.createDirectories(m_pageFolder);
        return success();
    }
    if (m_plainFolders.contains(relativeFolder))
        return success();
    if (auto parent = makeWay(folderOf(relativeFolder)); !parent)
        return parent;
    const std::string path = destinationOf(relativeFolder);
    const FileStamp::Kind kind = m_files.linkStatus(path).kind;
    if (kind != FileStamp::Kind::Folder) {
        if (kind != FileStamp::Kind::Missing) {
            // A file of an older version of the game, or a link: removed, never followed.
            if (auto removed = m_files.remove(path); !removed)
                return removed;
            note("INSTALL REPAIRED: " + relativeFolder + " (a file where a folder goes, removed)");
        }
        if (auto made = m_files.createDirectories(path); !made)
            return made;
    }
    m_plainFolders.insert(relativeFolder);
    return success();
}

Result<void> PageInstaller::clear(const std::string& path)
{
    switch (m_files.linkStatus(path).kind) {
    case FileStamp::Kind::Missing:
        return success();
    case FileStamp::Kind::Folder:
        return m_files.removeTree(path);
    default:
        return m_files.remove(path);
    }
}

Result<void> PageInstaller::place(const std::string& relative, const Writer& write)
{
    if (auto way = makeWay(folderOf(relative)); !way)
        return way;
    const std::string destination = destinationOf(relative);
    FileStamp::Kind kind = m_files.linkStatus(destination).kind;
    if (kind == FileStamp::Kind::Folder) {
        if (auto cleared = m_files.removeTree(destination); !cleared)
            return cleared;
        note("INSTALL REPAIRED: " + relative + " (a folder where a file goes, removed)");
        kind = FileStamp::Kind::Missing;
    }
    // The leftover of a cut copy, beside a file or where its partial copy goes, is cleared first.
    const std::string partial = partialNameOf(destination);
    if (m_files.linkStatus(partial).kind != FileStamp::Kind::Missing) {
        if (auto cleared = clear(partial); !cleared)
            return cleared;
        note("INSTALL REPAIRED: " + relative + " (the leftover of a cut install, removed)");
    }
    // A new file is created in place, exclusively: a failed write is removed, leaving no file.
    // A file (or a link) that is there already is replaced by a rename from beside it, so it
    // is the old one or the whole new one, never a part. (The rename costs about a third of a
    // file's write, so a first install is spared it.) No sync: what a crash cuts short never
    // got its stamp into the record, so the next launch copies it again.
    if (kind == FileStamp::Kind::Missing) {
        auto created = write(destination);
        if (!created) {
            (void)m_files.remove(destination);
            return created.failure();
        }
        if (*created)
            return success();
    }
    auto written = write(partial);
    if (!written || !*written) {
        (void)m_files.remove(partial);
        return written ? Error{"cannot write " + partial + ": it appeared while it was written"} : written.failure();
    }
    if (auto placed = m_files.rename(partial, destination); !placed) {
        (void)m_files.remove(partial);
        return placed;
    }
    return success();
}

bool PageInstaller::isInstalled(const std::string& relative)
{
    const InstallRecord::Entry* entry = m_record.find(relative);
    return entry && entry->source.kind == FileStamp::Kind::File && sourceStamp(relative) == entry->source &&
           m_files.linkStatus(destinationOf(relative)) == entry->installed;
}

FileStamp PageInstaller::sourceStamp(const std::string& relative)
{
    FileStamp stamp;
    if (!readsThroughLoads())
        stamp = m_files.status(sourceOf(relative));
    else if (m_loadStamps)
        stamp = m_loadStamps(relative);
    return stamp.kind == FileStamp::Kind::File ? stamp : FileStamp{};
}

Result<PageInstaller::Outcome> PageInstaller::update(const std::string& relative)
{
    if (!mayInstall(relative)) {
        note("INSTALL REFUSED: " + relative);
        return Outcome::Refused;
    }
    if (isInstalled(relative))
        return Outcome::Unchanged;
    const FileStamp source = sourceStamp(relative);
    const std::string from = sourceOf(relative);
    if (auto put = place(relative, [&](const std::string& path) { return m_files.copyNew(from, path); }); !put) {
        m_record.erase(relative);
        m_changed = true;
        return put.failure();
    }
    m_record.set(relative, {source, m_files.linkStatus(destinationOf(relative))});
    m_changed = true;
    ++m_copied;
    return Outcome::Copied;
}

Result<void> PageInstaller::install(const std::string& relative, const std::string& bytes, const FileStamp& source)
{
    auto put = place(relative, [&](const std::string& path) { return m_files.writeNew(path, bytes); });
    m_record.erase(relative);
    m_changed = true;
    if (!put)
        return put;
    m_record.set(relative, {source, m_files.linkStatus(destinationOf(relative))});
    ++m_copied;
    return success();
}

void PageInstaller::finish()
{
    if (!m_changed)
        return;
    const std::string text = m_record.text();
    if (auto put = place(kRecordName, [&](const std::string& path) { return m_files.writeNew(path, text); }); !put) {
        // The page is whole all the same; the next launch only copies more than it needed to.
        note("INSTALL RECORD NOT WRITTEN: " + put.error());
        return;
    }
    m_changed = false;
}

Result<std::vector<std::string>> PageInstaller::installChanged(const std::vector<std::string>& listing)
{
    begin(listing);
    std::vector<std::string> copied;
    for (const std::string& relative : listing) {
        auto outcome = update(relative);
        if (!outcome) {
            finish();
            return outcome.failure();
        }
        if (*outcome == Outcome::Copied)
            copied.push_back(relative);
    }
    finish();
    return copied;
}

} // namespace vexa
