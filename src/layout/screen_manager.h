#pragma once
// Measures the screen, fits the design canvas (10.8 by 19.2 game units, or 19.2
// by 10.8 in landscape) to it, sizes the main camera, keeps the web view's
// bottom margin free for the banner and pins every anchored native element to
// its screen edge or corner, clear of the banner. Main thread only.
#include "Screen.h"
#include "layout/AnchoredElement.h"
#include "layout/LayoutSettings.h"
#include "layout/LayoutHost.h"

#include <vector>

namespace vexa {

class Engine;
class Node;

class screen_manager {
public:
    screen_manager() = delete;

    // Canvas width hidden beyond each side edge, and height beyond the top and the bottom, in game units.
    static inline float s_iOffsetX = 0;
    static inline float s_iOffsetY = 0;
    // Design ratio over device ratio.
    static inline float s_iScreenRatio = 0;
    // The hidden strip plus the mode bar, in pixels; published for game code.
    static inline float s_iBarHeightPixel = 0;
    // Screen width over screen height, in pixels.
    static inline float s_iDeviceScreenRatio = 0;
    // Wider than 1.8 : 1 at the last measurement: the page gets the whole screen, no banner.
    static bool isExtraWide() { return s_iDeviceScreenRatio > LayoutSettings::EXTRA_WIDE_SCREEN_RATIO; }
    // false for a game that shows no ads: it keeps no strip for a banner, anywhere.
    static bool gameHasAds();

    static void sizeHandler();
    // Placements for the canvas and offsets of the last sizeHandler; neither measures the screen.
    static void setPortrait();
    static void setLandscape();
    static void fitsElements();
    // Place the node at its design position first: that position is what is kept.
    static void anchorElement(Node& node, AnchorKind kind);

    static float getBannerHeightPixel(ScreenOrientation orientation);
    static float getBannerHeightGame(ScreenOrientation orientation);
    static float calculateBannerHeight();
    // How far the layout moves an element of that anchor kind away from the banner's edge, in game units.
    static float bannerClearance(AnchorKind kind);
    // The design canvas of the last measurement, in game units.
    static float canvasWidth() { return _iCanvasWidth; }
    static float canvasHeight() { return _iCanvasHeight; }

    // The managers above (LayoutHost.h); null: none of them exists.
    static void setHost(LayoutHost* host) { s_oHost = host; }
    // The shell's web view for the managers below its folder; null until it exists.
    static WebView* webView() { return s_oHost ? s_oHost->webView() : nullptr; }
    // Back to the launch state, no host, no anchored element (a new boot).
    static void resetShared();
    static std::size_t anchoredCount() { return _aElement.size(); }

private:
    static void refreshElementPos(const AnchoredElement& entry);
    static void _eliminateElements();
    static void _eliminateDuplicates(const Node& node);
    static void setMargins(int bottom);
    static Engine* engine();

    static inline std::vector<AnchoredElement> _aElement;
    static inline float _iCanvasWidth = 0;
    static inline float _iCanvasHeight = 0;
    static inline LayoutHost* s_oHost = nullptr;
};

} // namespace vexa
