#pragma once
// System facts from Qt: the system locale's language, the product name, local time.
#include "SystemInfo.h"

#include <cstdint>
#include <string>

namespace vexa {

class QtSystemInfo final : public SystemInfo {
public:
    QtSystemInfo();

    std::string languageName() const override;
    std::string deviceModel() const override;
    std::string localDateTimeText() const override;
    std::uint64_t usedHeapBytes() const override;

private:
    // Every save asks for both. Qt reads the product name from a file on each call, and
    // each local time looks the time zone up in its file: the name is read once, and the
    // time text, which shows whole seconds, is made again only when the second changes.
    std::string m_deviceModel;
    mutable std::int64_t m_textSecond = -1;
    mutable std::string m_dateTimeText;
};

} // namespace vexa
