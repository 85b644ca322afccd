// SolveGrid on sets of puzzles, against the algorithm written step by step
// (tests/support/LiteralGridSolver.h) in the same run: both make the same calls
// with the same random draws, so the counter "vs_as_written" is the time of the
// fast solver over the step-by-step one for identical work, and "calls_per_solve"
// is getRecursion averaged over the set.
#include "HeadlessHarness.h"
#include "LiteralGridSolver.h"
#include "Random.h"
#include "utils/zen_utils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vexa::zen_utils;
using Grid = zen_utils::Grid;

enum class Kind { Solvable, Unsolvable, Hard, Empty };

// The known-answer set of the tests, by kind.
std::vector<Grid> puzzles(Kind kind)
{
    if (kind == Kind::Empty)
        return {Grid{}};
    std::vector<Grid> grids;
    std::ifstream file(VEXA_TEST_DATA_DIR "/grids/known_answers.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string cells, completion, mark;
        words >> cells >> completion >> mark;
        const Kind lineKind = mark == "hard" ? Kind::Hard : completion == "none" ? Kind::Unsolvable : Kind::Solvable;
        if (lineKind != kind)
            continue;
        Grid grid{};
        for (int i = 0; i < 81; ++i)
            grid[i / 9][i % 9] = cells[i] == '.' ? 0 : cells[i] - '0';
        grids.push_back(grid);
    }
    if (grids.empty()) {
        std::fprintf(stderr, "bench_grid_solver: no puzzles read from %s\n", VEXA_TEST_DATA_DIR);
        std::exit(1);
    }
    return grids;
}

double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void solveSet(benchmark::State& state, Kind kind, bool checkUnique)
{
    const std::vector<Grid> grids = puzzles(kind);
    vexa::HeadlessHarness harness;
    vexa::Random literalGenerator;
    vexa::test::LiteralGridSolver<vexa::Random> literal(literalGenerator);
    double fastSeconds = 0;
    double literalSeconds = 0;
    long long calls = 0;
    long long solves = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        for (const Grid& grid : grids) {
            ++seed;
            harness.engine().random().seed(seed);
            bool answer = false;
            fastSeconds += secondsOf([&] {
                zen_utils::resetSolverVariable();
                answer = zen_utils::SolveGrid(grid, checkUnique);
            });
            benchmark::DoNotOptimize(answer);
            calls += zen_utils::getRecursion();
            ++solves;
            state.PauseTiming();
            literalGenerator.seed(seed);
            literalSeconds += secondsOf([&] {
                literal.resetSolverVariable();
                answer = literal.SolveGrid(grid, checkUnique);
            });
            benchmark::DoNotOptimize(answer);
            if (literal.getRecursion() != zen_utils::getRecursion()) {
                state.SkipWithError("the two solvers made different calls");
                return;
            }
            state.ResumeTiming();
        }
    }
    state.counters["calls_per_solve"] = static_cast<double>(calls) / static_cast<double>(solves);
    state.counters["solve_us"] = fastSeconds * 1e6 / static_cast<double>(solves);
    state.counters["as_written_us"] = literalSeconds * 1e6 / static_cast<double>(solves);
    state.counters["vs_as_written"] = fastSeconds / literalSeconds;
}

BENCHMARK_CAPTURE(solveSet, Solvable, Kind::Solvable, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solveSet, Unsolvable, Kind::Unsolvable, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solveSet, Hard, Kind::Hard, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solveSet, Empty, Kind::Empty, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solveSet, EmptyCheckUnique, Kind::Empty, true)->Unit(benchmark::kMicrosecond);

} // namespace
