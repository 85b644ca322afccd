#pragma once

namespace vexa {

// The screen edge of the banner.
enum class AdsBannerPosition { Bottom = 0, Top = 1 };

} // namespace vexa
