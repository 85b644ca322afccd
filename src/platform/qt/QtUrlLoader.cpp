#include "QtUrlLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace vexa {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

class QtUrlLoad final : public UrlLoad {
public:
    bool isDone() const override { return m_done; }
    float progress() const override { return m_progress; }
    std::string error() const override { return m_error; }
    const std::string& bytes() const override { return m_bytes; }

    void fail(std::string error)
    {
        m_error = std::move(error);
        m_bytes.clear();
        finish();
    }

    void finish()
    {
        file.reset();
        m_progress = 1;
        m_done = true;
        if (done)
            done();
    }

    std::function<void()> done;
    std::unique_ptr<QFile> file;
    std::string m_bytes;
    std::string m_error;
    float m_progress = 0;
    bool m_done = false;
};

void readChunk(const std::weak_ptr<QtUrlLoad>& weak)
{
    std::shared_ptr<QtUrlLoad> load = weak.lock();
    if (!load)
        return; // nobody waits for it any more
    const qint64 size = load->file->size();
    const QByteArray chunk = load->file->read(kChunkBytes);
    if (chunk.isEmpty() && load->file->error() != QFileDevice::NoError) {
        load->fail("cannot read " + load->file->fileName().toStdString() + ": " +
                   load->file->errorString().toStdString());
        return;
    }
    load->m_bytes.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    if (load->file->atEnd() || chunk.isEmpty()) {
        load->finish();
        return;
    }
    load->m_progress = size > 0 ? static_cast<float>(load->m_bytes.size()) / static_cast<float>(size) : 0;
    // A real timer, not a posted call: posted calls queued while posted calls run are
    // delivered in the same turn, and the whole file would arrive before any frame.
    QTimer::singleShot(1, Qt::PreciseTimer, QCoreApplication::instance(), [weak] { readChunk(weak); });
}

} // namespace

QString QtUrlLoader::localFileOf(const std::string& url, std::string* error)
{
    const QString text = QString::fromStdString(url);
    if (text.startsWith(QLatin1String(":/")))
        return text;
    if (!text.contains(QLatin1String("://")) && !text.startsWith(QLatin1String("qrc:")))
        return text; // a plain path
    const QUrl parsed(text);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return QLatin1Char(':') + parsed.path(QUrl::FullyDecoded);
    if (scheme == QLatin1String("file"))
        return parsed.toLocalFile();
    if (error)
        *error = "unsupported URL scheme for a load: " + url;
    return {};
}

std::shared_ptr<UrlLoad> QtUrlLoader::load(const std::string& url)
{
    auto load = std::make_shared<QtUrlLoad>();
    load->done = [this] {
        if (onLoadDone)
            onLoadDone();
    };
    std::weak_ptr<QtUrlLoad> weak = load;
    std::string error;
    const QString fileName = localFileOf(url, &error);
    if (fileName.isEmpty()) {
        if (error.empty())
            error = "empty URL";
        QTimer::singleShot(0, QCoreApplication::instance(), [weak, error] {
            if (auto held = weak.lock())
                held->fail(error);
        });
        return load;
    }
    load->file = std::make_unique<QFile>(fileName);
    if (!load->file->open(QIODevice::ReadOnly)) {
        error = "cannot open " + url + ": " + load->file->errorString().toStdString();
        load->file.reset();
        QTimer::singleShot(0, QCoreApplication::instance(), [weak, error] {
            if (auto held = weak.lock())
                held->fail(error);
        });
        return load;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [weak] { readChunk(weak); });
    return load;
}

} // namespace vexa
