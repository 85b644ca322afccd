// The install of a game folder of 2,001 files (20 MB) on the headless backend, boot
// included, next to a recursive std::filesystem copy of the same folder in the same run
// (the ratio is the counter "vs_copy"). The shell reads and writes through the same real
// file system. vexa-shell's own figure against cp -r is measure_roundtrip.py's.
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

// firstLaunch: into a fresh data folder; otherwise over the previous launch's install, as
// every later launch does (each file then replaced by a rename), next to a copy over the
// previous copy.
void installGameFolder(benchmark::State& state, bool firstLaunch)
{
    const std::string& game = gameFolder();
    double copySeconds = 0;
    double installSeconds = 0;
    for (auto _ : state) {
        {
            test::TempFolder copy;
            if (!firstLaunch)
                fs::copy(game, copy / "game", fs::copy_options::recursive);
            const auto start = std::chrono::steady_clock::now();
            fs::copy(game, copy / "game", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            copySeconds += secondsSince(start);
        }
        test::TempFolder data;
        HeadlessOptions options;
        options.packageDir = game;
        options.dataDir = data.path();
        if (!firstLaunch) {
            test::ShellFixture before(test::PackageFiles{}, options);
            before.engine().log().setSink([](std::string_view) {});
            if (auto installed = before.bootAndInstall(); !installed) {
                state.SkipWithError(installed.error().c_str());
                return;
            }
        }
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
BENCHMARK_CAPTURE(installGameFolder, FirstLaunch, true)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(installGameFolder, LaterLaunch, false)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
