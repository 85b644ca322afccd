// The install of a game folder of 2,001 files (20 MB) on the headless backend, next to a
// recursive std::filesystem copy of the same folder in the same run (the ratio is the
// counter "vs_copy"). The shell reads and writes through the same real file system.
#include "ShellFixture.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

using namespace vexa;
namespace fs = std::filesystem;

constexpr int kFiles = 2000; // and index.html
constexpr std::size_t kFileBytes = 10000;

const std::string& gameFolder()
{
    static test::TempFolder folder;
    static const bool made = [] {
        std::mt19937 random(7);
        std::string bytes(kFileBytes, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (char& c : bytes)
                c = static_cast<char>(random());
            char name[64];
            std::snprintf(name, sizeof name, "assets/f%02d/file%04d.bin", i / 100, i);
            folder.write(name, bytes);
        }
        folder.write("index.html", "<html><body>bench</body></html>");
        return true;
    }();
    (void)made;
    return folder.path();
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_InstallGameFolder(benchmark::State& state)
{
    const std::string& game = gameFolder();
    double copySeconds = 0;
    double installSeconds = 0;
    for (auto _ : state) {
        {
            test::TempFolder copy;
            const auto start = std::chrono::steady_clock::now();
            fs::copy(game, copy / "game", fs::copy_options::recursive);
            copySeconds += secondsSince(start);
        }
        HeadlessOptions options;
        options.packageDir = game;
        test::ShellFixture shell(test::PackageFiles{}, options);
        shell.engine().log().setSink([](std::string_view) {});
        const auto start = std::chrono::steady_clock::now();
        if (auto installed = shell.bootAndInstall(); !installed) {
            state.SkipWithError(installed.error().c_str());
            return;
        }
        installSeconds += secondsSince(start);
    }
    state.counters["install_ms"] = benchmark::Counter(installSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["copy_ms"] = benchmark::Counter(copySeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["vs_copy"] = installSeconds / copySeconds;
}
BENCHMARK(BM_InstallGameFolder)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
