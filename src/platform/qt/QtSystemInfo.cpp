#include "QtSystemInfo.h"

#include <QDateTime>
#include <QLocale>
#include <QSysInfo>

#include <malloc.h>

namespace vexa {

std::string QtSystemInfo::languageName() const
{
    return QLocale::languageToString(QLocale::system().language()).toStdString();
}

QtSystemInfo::QtSystemInfo()
    : m_deviceModel((QSysInfo::prettyProductName() + QLatin1String(" (") + QSysInfo::currentCpuArchitecture() +
                     QLatin1Char(')'))
                        .toStdString())
{
}

std::string QtSystemInfo::deviceModel() const
{
    return m_deviceModel;
}

std::string QtSystemInfo::localDateTimeText() const
{
    const std::int64_t second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != m_textSecond) {
        const QLocale locale = QLocale::system();
        const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
        m_dateTimeText = (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(now.time(), QLocale::LongFormat))
                             .toStdString();
        m_textSecond = second;
    }
    return m_dateTimeText;
}

std::uint64_t QtSystemInfo::usedHeapBytes() const
{
    // The allocator's own count: bytes handed out, small blocks and mapped ones.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
}

} // namespace vexa
