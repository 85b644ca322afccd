// The time text of a save is the current local time, also when it is asked for many
// times a second and kept between asks.
#include "QtSystemInfo.h"

#include <QDateTime>
#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

std::string formatted(const QDateTime& time)
{
    const QLocale locale = QLocale::system();
    return (locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(time.time(), QLocale::LongFormat))
        .toStdString();
}

TEST(QtSystemInfo, TheTimeTextIsTheCurrentSecondsAsItChanges)
{
    const QtSystemInfo info;
    std::string last;
    for (int change = 0; change < 2; ++change) {
        for (int ask = 0; ask < 3; ++ask) {
            const std::string before = formatted(QDateTime::currentDateTime());
            const std::string text = info.localDateTimeText();
            const std::string after = formatted(QDateTime::currentDateTime());
            EXPECT_TRUE(text == before || text == after) << text << " between " << before << " and " << after;
            last = text;
        }
        // On to the next second: the text kept from this one must not be given then.
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == second)
            QThread::msleep(5);
        EXPECT_NE(info.localDateTimeText(), last);
    }
}

} // namespace
} // namespace vexa
