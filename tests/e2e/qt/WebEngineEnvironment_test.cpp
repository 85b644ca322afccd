// --gpu auto draws in software where the display's GL renderer runs on the CPU.
#include "WebEngineEnvironment.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(WebEngineEnvironment, ASoftwareGlRendererIsToldFromAGraphicsCard)
{
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSoftwareGlRenderer(c.renderer), c.software) << c.renderer;
}

} // namespace
} // namespace vexa
