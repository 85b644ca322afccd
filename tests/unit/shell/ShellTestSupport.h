#pragma once
// The shared shell fixture (tests/support) as the shell's tests use it: a
// failed boot or install fails the test where it happened.
#include "Camera.h"
#include "ShellFixture.h"
#include "TempFolder.h"
#include "Text.h"
#include "app/CMain.h"
#include "app/ShellHooks.h"
#include "webhost/CWebView.h"

#include <gtest/gtest.h>

#include <functional>

namespace vexa::test {

class BootedShell : public ShellFixture {
public:
    using ShellFixture::ShellFixture;

    void boot(const std::function<void()>& beforeSceneLoad = {})
    {
        auto booted = ShellFixture::boot(beforeSceneLoad);
        ASSERT_TRUE(booted.ok()) << booted.error();
    }
    void bootAndInstall(const std::function<void()>& beforeSceneLoad = {})
    {
        auto installed = ShellFixture::bootAndInstall(beforeSceneLoad);
        ASSERT_TRUE(installed.ok()) << installed.error();
    }

    // Where the centre of the node is on the screen.
    Vec2 screenPoint(const Node& node)
    {
        const Vec3 w = node.worldPosition();
        return engine().mainCamera()->worldToScreen({w.x, w.y});
    }
    // A press and a release, a frame each.
    void tapAt(Vec2 point)
    {
        platform().pointerDown(point);
        harness->frame();
        platform().pointerUp(point);
        harness->frame();
    }
    void tap(const Node& node) { tapAt(screenPoint(node)); }
};

} // namespace vexa::test
