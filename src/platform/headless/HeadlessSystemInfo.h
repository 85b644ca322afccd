#pragma once
// Fixed system facts, set by the test.
#include "SystemInfo.h"

#include <string>
#include <utility>

namespace vexa {

class HeadlessSystemInfo final : public SystemInfo {
public:
    HeadlessSystemInfo(std::string language, std::string deviceModel)
        : m_language(std::move(language)), m_deviceModel(std::move(deviceModel))
    {
    }

    std::string languageName() const override { return m_language; }
    std::string deviceModel() const override { return m_deviceModel; }
    std::string localDateTimeText() const override { return m_localDateTime; }
    std::uint64_t usedHeapBytes() const override { return m_heapBytes; }

    void setLanguage(std::string language) { m_language = std::move(language); }
    void setDeviceModel(std::string model) { m_deviceModel = std::move(model); }
    void setLocalDateTime(std::string text) { m_localDateTime = std::move(text); }
    void setUsedHeapBytes(std::uint64_t bytes) { m_heapBytes = bytes; }

private:
    std::string m_language;
    std::string m_deviceModel;
    std::string m_localDateTime = "1/15/2024 10:30:00 AM";
    std::uint64_t m_heapBytes = 64ull * 1024 * 1024;
};

} // namespace vexa
