// [UrlOrigin] the origin a web view reports for a page, in the one form the
// allow-list compares; every backend and the bridge use this table's rule.
#include "UrlOrigin.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct OriginCase {
    const char* url;
    const char* origin;
};

TEST(UrlOrigin, IsTheSchemeHostAndPortOrTheFolderOfAFilePage)
{
    const OriginCase cases[] = {
        {"file:///data/vexa/index.html", "file:///data/vexa"},
        {"file:///data/vexa/levels/one.html?x=1#top", "file:///data/vexa/levels"},
        // The folder as a path, as the data folder is named: escapes decoded.
        {"file:///data/my%20game/index.html", "file:///data/my game"},
        {"file:///data/my game/index.html", "file:///data/my game"},
        {"file:///data/caf%C3%A9/index.html", "file:///data/caf\xc3\xa9"},
        {"file:///data/100%/index.html", "file:///data/100%"},
        {"file:///data/vexa/", "file:///data/vexa"},
        {"file:///index.html", "file:///"},
        {"file://localhost/data/vexa/index.html", "file:///data/vexa"},
        {"FILE:///data/vexa/index.html", "file:///data/vexa"},
        {"https://Games.Example.COM/home/index.html", "https://games.example.com"},
        {"https://games.example.com:443/", "https://games.example.com"},
        {"http://games.example.com:80/x", "http://games.example.com"},
        {"https://games.example.com:8443/x", "https://games.example.com:8443"},
        {"http://games.example.com:443/x", "http://games.example.com:443"},
        {"http://127.0.0.1:8000/index.html", "http://127.0.0.1:8000"},
        {"http://[::1]:8080/x", "http://[::1]:8080"},
        {"https://user:secret@games.example.com/x", "https://games.example.com"},
        {"https://games.example.com?q=1", "https://games.example.com"},
        {"https://games%2Eexample.com/", "https://games.example.com"},
        {"blob:https://games.example.com/6c1a-11", "https://games.example.com"},
        {"blob:file:///data/vexa/6c1a-11", "file:///data/vexa"},
        {"about:blank", "null"},
        {"data:text/html,hello", "null"},
        {"https:///nohost", "null"},
        {"not a url", "null"},
        {"", "null"},
    };
    for (const OriginCase& c : cases)
        EXPECT_EQ(originOf(c.url), c.origin) << c.url;
}

TEST(UrlOrigin, PercentDecodingLeavesWhatIsNoEscapeAsWritten)
{
    EXPECT_EQ(percentDecoded("a%20b%2fc"), "a b/c");
    EXPECT_EQ(percentDecoded("%"), "%");
    EXPECT_EQ(percentDecoded("%2"), "%2");
    EXPECT_EQ(percentDecoded("%zz%4"), "%zz%4");
    EXPECT_EQ(percentDecoded("%%41"), "%A");
}

} // namespace
} // namespace vexa
