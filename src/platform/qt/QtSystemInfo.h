#pragma once
// System facts from Qt: the system locale's language, the product name, local time.
#include "SystemInfo.h"

namespace vexa {

class QtSystemInfo final : public SystemInfo {
public:
    std::string languageName() const override;
    std::string deviceModel() const override;
    std::string localDateTimeText() const override;
    std::uint64_t usedHeapBytes() const override;
};

} // namespace vexa
