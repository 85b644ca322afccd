// The origin reported with each page message: what the bridge's allow-list compares.
#include "QtWebView.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct OriginCase {
    const char* href;
    const char* origin;
};

TEST(QtWebViewOrigin, IsTheSchemeHostAndPortOrTheFolderOfAFilePage)
{
    const OriginCase cases[] = {
        {"file:///data/vexa/index.html", "file:///data/vexa"},
        {"file:///data/vexa/levels/one.html?x=1#top", "file:///data/vexa/levels"},
        // The folder as a path, as the data folder is named: escapes decoded.
        {"file:///data/my%20game/index.html", "file:///data/my game"},
        {"file:///index.html", "file://"},
        {"https://Games.Example.COM/home/index.html", "https://games.example.com"},
        {"https://games.example.com:443/", "https://games.example.com"},
        {"http://games.example.com:80/x", "http://games.example.com"},
        {"https://games.example.com:8443/x", "https://games.example.com:8443"},
        {"http://127.0.0.1:8000/index.html", "http://127.0.0.1:8000"},
        {"blob:https://games.example.com/6c1a-11", "https://games.example.com"},
        {"about:blank", "null"},
        {"data:text/html,hello", "null"},
    };
    for (const OriginCase& c : cases)
        EXPECT_EQ(QtWebView::originOf(QString::fromUtf8(c.href)), c.origin) << c.href;
}

} // namespace
} // namespace vexa
