#include "layout/screen_manager.h"

#include "Camera.h"
#include "Engine.h"
#include "layout/LayoutSettings.h"
#include "utils/zen_utils.h"

#include <cstdio>

namespace vexa {

namespace {

constexpr float kCanvasShort = LayoutSettings::CANVAS_WIDTH;
constexpr float kCanvasLong = LayoutSettings::CANVAS_HEIGHT;
constexpr float kModeBarHeight = LayoutSettings::MODE_BAR_HEIGHT;

const char* orientationName(ScreenOrientation orientation)
{
    switch (orientation) {
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    return "Unknown";
}

bool isLandscape(ScreenOrientation orientation)
{
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

std::string decimal(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

} // namespace

Engine* screen_manager::engine()
{
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, nullptr, "screen_manager: the layout needs the engine");
    return engine;
}

void screen_manager::sizeHandler()
{
    Engine* e = engine();
    if (!e)
        return;
    const Screen& screen = e->platform().screen();
    s_iOffsetX = 0;
    s_iOffsetY = 0;

    const int w = screen.width();
    const int h = screen.height();
    const bool landscape = h < w;
    const float W = landscape ? kCanvasLong : kCanvasShort;
    const float H = landscape ? kCanvasShort : kCanvasLong;
    _iCanvasWidth = W;
    _iCanvasHeight = H;
    e->log().line(std::string("orient:") + orientationName(screen.orientation()) + " " + std::to_string(w));

    const float D = W / H;
    const float R = static_cast<float>(w) / static_cast<float>(h);
    e->log().line("des:" + decimal(D) + " cur:" + decimal(R));
    s_iScreenRatio = D / R;
    s_iDeviceScreenRatio = R;

    Camera* camera = e->mainCamera();
    if (D > R) {
        s_iOffsetX = (W - W / s_iScreenRatio) * 0.5f;
        // The offset holds only while the camera shows the full canvas height, also
        // after a turn from a screen that set a smaller half-height.
        if (camera)
            camera->setOrthographicSize(H * 0.5f);
    } else {
        if (camera)
            camera->setOrthographicSize(s_iScreenRatio * (H * 0.5f));
        s_iOffsetY = (H - s_iScreenRatio * H) * 0.5f;
    }

    if (landscape)
        setLandscape();
    else
        setPortrait();

    // Extra-wide screens give the page the whole screen: the banner is off there; so does a game without ads.
    if (isExtraWide() || !gameHasAds())
        setMargins(0);

    fitsElements();
}

void screen_manager::setMargins(int bottom)
{
    if (WebView* webView = s_oHost ? s_oHost->webView() : nullptr)
        webView->setMargins(0, 0, 0, bottom);
}

void screen_manager::setPortrait()
{
    Engine* e = engine();
    if (!e)
        return;
    const float h = static_cast<float>(e->platform().screen().height());
    s_iBarHeightPixel = (s_iOffsetY + kModeBarHeight) * h / _iCanvasHeight;
    setMargins(static_cast<int>(getBannerHeightPixel(ScreenOrientation::Portrait)));
    if (s_oHost)
        s_oHost->overlaySetPortrait();
}

void screen_manager::setLandscape()
{
    Engine* e = engine();
    if (!e)
        return;
    const float w = static_cast<float>(e->platform().screen().width());
    s_iBarHeightPixel = (s_iOffsetX + kModeBarHeight) * w / _iCanvasWidth;
    setMargins(static_cast<int>(getBannerHeightPixel(ScreenOrientation::LandscapeLeft)));
    if (s_oHost)
        s_oHost->overlaySetLandscape();
}

float screen_manager::getBannerHeightPixel(ScreenOrientation orientation)
{
    int dp = 50;
    if (zen_utils::DeviceDiagonalSizeInInches() > 6.5f)
        dp = 90;
    else if (isLandscape(orientation))
        dp = 32;
    return static_cast<float>(zen_utils::DpToPixel(dp));
}

float screen_manager::getBannerHeightGame(ScreenOrientation orientation)
{
    Engine* e = engine();
    if (!e)
        return 0;
    const Screen& screen = e->platform().screen();
    const float pixels = getBannerHeightPixel(orientation);
    if (isLandscape(orientation))
        return pixels / static_cast<float>(screen.width()) * _iCanvasWidth;
    return pixels / static_cast<float>(screen.height()) * _iCanvasHeight;
}

float screen_manager::calculateBannerHeight()
{
    const bool portrait = s_oHost ? s_oHost->orientationPortrait() : true;
    return getBannerHeightGame(portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
}

void screen_manager::fitsElements()
{
    _eliminateElements();
    for (const AnchoredElement& entry : _aElement)
        refreshElementPos(entry);
}

void screen_manager::anchorElement(Node& node, AnchorKind kind)
{
    _eliminateElements();
    _eliminateDuplicates(node);
    _aElement.emplace_back(&node, kind, node.localPosition());
    refreshElementPos(_aElement.back());
}

void screen_manager::refreshElementPos(const AnchoredElement& entry)
{
    Engine* e = engine();
    Node* node = e ? entry.getElement().resolve(*e) : nullptr;
    if (!node)
        return;
    const Vec3& s = entry.getStartPos();
    const float X = s_iOffsetX;
    const float Y = s_iOffsetY;
    Vec3 p = s;
    switch (entry.getAnchor()) {
    case AnchorKind::UpperLeft: p = {s.x + X, s.y - Y, s.z}; break;
    case AnchorKind::UpperCenter: p = {s.x, s.y - Y, s.z}; break;
    case AnchorKind::UpperRight: p = {s.x - X, s.y - Y, s.z}; break;
    case AnchorKind::MiddleLeft: p = {s.x + X, s.y, s.z}; break;
    case AnchorKind::MiddleRight: p = {s.x - X, s.y, s.z}; break;
    case AnchorKind::LowerLeft: p = {s.x + X, s.y + Y, s.z}; break;
    case AnchorKind::LowerCenter: p = {s.x, s.y + Y, s.z}; break;
    case AnchorKind::LowerRight: p = {s.x - X, s.y + Y, s.z}; break;
    default: return; // the middle, and any other kind, stay where they are
    }

    const int kind = static_cast<int>(entry.getAnchor());
    if (kind <= 2)
        p.y -= bannerClearance(AnchorKind::UpperCenter);
    else if (kind >= 6)
        p.y += bannerClearance(AnchorKind::LowerCenter);
    node->setLocalPosition(p);
}

bool screen_manager::gameHasAds()
{
    Engine* e = engine();
    return !e || e->platform().game().ads.network != AdsNetworkKind::None;
}

float screen_manager::bannerClearance(AnchorKind kind)
{
    // Clear of the banner's configured edge, whether a banner is shown or not.
    const auto banner = s_oHost ? s_oHost->bannerPosition() : std::nullopt;
    if (!banner || !gameHasAds())
        return 0;
    const int k = static_cast<int>(kind);
    const bool facesBanner = *banner == AdsBannerPosition::Top ? k <= 2 : k >= 6;
    return facesBanner ? calculateBannerHeight() : 0;
}

void screen_manager::_eliminateElements()
{
    Engine* e = engine();
    for (std::size_t i = _aElement.size(); i-- > 0;)
        if (!e || !_aElement[i].getElement().resolve(*e))
            _aElement.erase(_aElement.begin() + static_cast<std::ptrdiff_t>(i));
}

void screen_manager::_eliminateDuplicates(const Node& node)
{
    for (std::size_t i = _aElement.size(); i-- > 0;)
        if (_aElement[i].getElement().id == node.id())
            _aElement.erase(_aElement.begin() + static_cast<std::ptrdiff_t>(i));
}

void screen_manager::resetShared()
{
    s_iOffsetX = 0;
    s_iOffsetY = 0;
    s_iScreenRatio = 0;
    s_iBarHeightPixel = 0;
    s_iDeviceScreenRatio = 0;
    _iCanvasWidth = 0;
    _iCanvasHeight = 0;
    _aElement.clear();
    s_oHost = nullptr;
}

} // namespace vexa
