#pragma once
#include <cstdint>
#include <string>

namespace vexa {

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // English name of the system language as the platform names it ("English", "Italian").
    virtual std::string languageName() const = 0;
    virtual std::string deviceModel() const = 0;
    // Local date and time in the general form of the current culture (short date, long time).
    virtual std::string localDateTimeText() const = 0;
    virtual std::uint64_t usedHeapBytes() const = 0;
};

} // namespace vexa
