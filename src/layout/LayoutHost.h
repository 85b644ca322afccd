#pragma once
// What the screen layout asks of the managers above its folder. The layout lies
// below the controller (which measures through it), so it reaches the web view,
// the orientation flag, the ads manager and the overlay through this one
// interface; the shell's boot installs the implementation that reads their
// singletons, and a manager not part of the build answers as absent.
#include "layout/AdsBannerPosition.h"

#include <optional>

namespace vexa {

class WebView;

class LayoutHost {
public:
    virtual ~LayoutHost() = default;

    // CMain.s_bOrientationPortrait.
    virtual bool orientationPortrait() const = 0;
    // The shell's web view; null until the install routine made it.
    virtual WebView* webView() const = 0;
    // The ads manager's getBannerPos; nullopt while there is no ads manager.
    virtual std::optional<AdsBannerPosition> bannerPosition() const = 0;
    // The overlay's own re-anchoring, where there is an overlay.
    virtual void overlaySetPortrait() = 0;
    virtual void overlaySetLandscape() = 0;
};

} // namespace vexa
