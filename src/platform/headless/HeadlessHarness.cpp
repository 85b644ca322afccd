#include "HeadlessHarness.h"

#include <algorithm>
#include <iostream>

namespace vexa {

HeadlessHarness::HeadlessHarness(HeadlessOptions platformOptions, HarnessOptions options)
    : m_platform(std::make_unique<HeadlessPlatform>(std::move(platformOptions))), m_echo(options.echoLog)
{
    m_engine = std::make_unique<Engine>(*m_platform, options.assetsRoot);
    m_engine->random().seed(options.seed);
    m_engine->setRenderer(&m_renderer);
    m_engine->log().setSink([this](std::string_view line) {
        m_log.emplace_back(line);
        if (m_echo)
            std::cout << line << '\n';
    });
}

HeadlessHarness::~HeadlessHarness()
{
    // The engine goes first, while the log it writes to is still here.
    m_engine.reset();
}

void HeadlessHarness::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        m_engine->tick(dt);
}

bool HeadlessHarness::hasLogLine(std::string_view line) const
{
    return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
}

int HeadlessHarness::countLogLinesContaining(std::string_view text) const
{
    return static_cast<int>(
        std::count_if(m_log.begin(), m_log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

} // namespace vexa
