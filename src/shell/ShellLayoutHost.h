#pragma once
// The screen layout's answers from the shell's managers, read from their
// singletons at each call, so a manager that comes or goes is seen at once.
#include "layout/LayoutHost.h"

namespace vexa {

class ShellLayoutHost final : public LayoutHost {
public:
    bool orientationPortrait() const override;
    WebView* webView() const override;
    std::optional<AdsBannerPosition> bannerPosition() const override;
    void overlaySetPortrait() override;
    void overlaySetLandscape() override;
};

} // namespace vexa
