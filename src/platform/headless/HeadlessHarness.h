#pragma once
// A headless platform and an engine on it, for tests: records every log line,
// ticks frames with a fixed frame time and seeds the shared random generator.
#include "Engine.h"
#include "HeadlessPlatform.h"
#include "HeadlessRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

struct HarnessOptions {
    bool echoLog = false; // also print every log line to standard output
    std::uint64_t seed = 1;
    std::string assetsRoot = VEXA_ASSETS_DIR;
};

class HeadlessHarness {
public:
    explicit HeadlessHarness(HeadlessOptions platformOptions = {}, HarnessOptions options = {});
    ~HeadlessHarness();

    HeadlessPlatform& platform() { return *m_platform; }
    Engine& engine() { return *m_engine; }
    // Set as the engine's renderer from the start; a test may set its own instead.
    HeadlessRenderer& renderer() { return m_renderer; }

    void frame(float dt = 1 / 60.f) { m_engine->tick(dt); }
    void frames(int count, float dt = 1 / 60.f);

    const std::vector<std::string>& logLines() const { return m_log; }
    bool hasLogLine(std::string_view line) const;
    // Lines containing the text.
    int countLogLinesContaining(std::string_view text) const;
    void clearLog() { m_log.clear(); }

    // Shortcut to the web view made by the shell; null before it made one.
    HeadlessWebView* webView() const { return m_platform->lastWebView(); }

private:
    // Declared first, destroyed last: the engine and the shell go before the platform.
    std::unique_ptr<HeadlessPlatform> m_platform;
    HeadlessRenderer m_renderer;
    std::unique_ptr<Engine> m_engine;
    std::vector<std::string> m_log;
    bool m_echo;
};

} // namespace vexa
