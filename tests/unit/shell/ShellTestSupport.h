#pragma once
// The shared shell fixture (tests/support) as the shell's tests use it: a
// failed boot or install fails the test where it happened.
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
};

} // namespace vexa::test
