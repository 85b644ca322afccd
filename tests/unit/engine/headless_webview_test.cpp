// [Headless][WebView] the recording web view keeps every call and plays the page's side.
#include "HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vexa {
namespace {

TEST(HeadlessWebView, RecordsCallsInOrderAndDeliversPageEventsWithTheLoadedPagesOrigin)
{
    HeadlessPlatform platform;
    EXPECT_EQ(platform.lastWebView(), nullptr);
    std::unique_ptr<WebView> owned = platform.createWebView();
    HeadlessWebView* view = platform.lastWebView();
    ASSERT_EQ(view, owned.get());

    std::vector<std::string> heard;
    WebViewCallbacks callbacks;
    callbacks.onMessage = [&](const std::string& text, const std::string& origin) {
        heard.push_back("message " + text + " from " + origin);
    };
    callbacks.onLoaded = [&](const std::string& url) { heard.push_back("loaded " + url); };
    callbacks.onError = [&](const std::string& error) { heard.push_back("error " + error); };

    view->postMessage("{\"action\":\"early\"}"); // before init: no callbacks to call
    owned->init(callbacks, false, "", true);
    owned->setMargins(0, 0, 0, 0);
    owned->setVisible(false);
    owned->loadUrl("file:///data/game/index.html");
    view->completeLoad();
    view->postMessage("{\"action\":\"game_init\"}");
    view->postMessage("{}", "https://evil.example");
    owned->evaluateJs("vexaToGameStartPreloader()");
    view->raiseError("net::ERR_FAILED");
    owned->setMargins(0, 0, 0, 150);

    EXPECT_EQ(view->calls(), (std::vector<std::string>{"init", "setMargins(0,0,0,0)", "setVisible(false)",
                                                       "loadUrl(file:///data/game/index.html)",
                                                       "evaluateJs(vexaToGameStartPreloader())",
                                                       "setMargins(0,0,0,150)"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded file:///data/game/index.html",
                                               "message {\"action\":\"game_init\"} from file:///data/game",
                                               "message {} from https://evil.example", "error net::ERR_FAILED"}));
    EXPECT_EQ(view->margins(), (WebViewMargins{0, 0, 0, 150}));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->evaluated(), std::vector<std::string>{"vexaToGameStartPreloader()"});

    owned.reset();
    EXPECT_EQ(platform.lastWebView(), nullptr) << "a destroyed view is never handed out";
    EXPECT_EQ(platform.webViewCount(), 1);
}

} // namespace
} // namespace vexa
