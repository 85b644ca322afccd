#pragma once
// The message bridge: decodes the page's JSON messages and answers by
// evaluating one "vexaToGame..." statement in the page.
#include "WebView.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

class communicatorManager {
public:
    communicatorManager() = delete;

    // A longer message is dropped unread, so a page cannot make the shell parse,
    // store and answer data of any size. Saves up to nearly this size round-trip.
    static constexpr std::size_t kMaxMessageBytes = WebView::kMaxMessageBytes;

    // A message as the web view delivers it: acted on only when its origin is
    // the installed page's folder or the home page of games; others are
    // dropped with a log line.
    static void manageMessage(const std::string& msg, std::string_view origin);
    // Decodes and runs one message of a trusted page.
    static void manageMessage(const std::string& msg);

    // The origin as the web view reports it (originOf): the installed page's
    // folder or below it, or the home page's origin (its folder for a file page).
    static bool isTrustedOrigin(std::string_view origin);
    static bool isTrustedOrigin(std::string_view origin, std::string_view installFolder, std::string_view homePage);
    // http and https URLs with a host, and mailto addresses; nothing else is
    // handed to the system.
    static bool isOpenableLink(std::string_view url);
    // A window the page asked for itself (not through "openlink"): its address goes to the
    // system under the same rules as a link the page posts.
    static void openPageWindow(const std::string& url);

    // The game name of the last "game_init"; only logged.
    static inline std::string _szCurGameName;
    // When the last link was handed to the system, on the engine's unscaled clock.
    static inline std::optional<double> _iLastLinkTime;
};

} // namespace vexa
