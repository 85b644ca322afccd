#pragma once
// Free-standing utilities offered to the shell and to game code: density and
// screen conversions, text styling, colour strings, shuffles, a minutes:seconds
// formatter and a 9 x 9 grid solver.
#include "Gui.h"
#include "Math.h"
#include "Result.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

namespace vexa {

class Random;
class Screen;
class Text;

// Density classes: up to 0.75 of the base density, up to 1, up to 1.5, beyond.
enum class ResolutionType { ldpi = 0, mdpi = 1, hdpi = 2, xhdpi = 3 };

class zen_utils {
public:
    zen_utils() = delete;

    // Density: 1 dp is DPI / 160 pixels; a platform that reports 0 DPI counts as 160.
    // Conversions to pixels round half up, conversions to dp truncate after taking
    // half a pixel off; both in single precision.
    static int DpToPixel(float dp);
    static int DpToPixel(int dp);
    static Vec2 DpToPixel(const Vec2& dp);
    static Vec3 DpToPixel(const Vec3& dp);
    static Rect DpToPixel(const Rect& dp);
    static RectOffset DpToPixel(const RectOffset& dp);
    // A new style: the given one is left as it is.
    static GuiStyle DpToPixel(const GuiStyle& dp);
    static int PixelToDp(int px);
    static int PixelToDp(float px);
    // The screen in dp, measured on the first call and kept for the process, turns included.
    static Rect ScreenSizeDpUnit();
    static ResolutionType GetResolutionType();
    // With the raw reported DPI: a platform that reports 0 gives an infinite diagonal.
    static float DeviceDiagonalSizeInInches();

    // Back to the launch state: the screen size in dp not measured yet.
    static void resetShared();

    // Font, text colour and, when the node carries an Outline, its colour. A bad
    // colour string is returned as an error; the steps done before it stay applied.
    static Result<void> setTextProps(Text& oText, const std::string& szFont, const std::string& szColor,
                                     const std::string& szStrokeColor);

    // Six or eight hexadecimal digits, no number sign; only red, green and blue
    // are read and the colour is always opaque.
    static Result<Color> HexToColor(std::string_view hex);

    // Forward pass: one fraction drawn per element, scaled to the length left.
    // The generator needs float value() in [0, 1); the default is the engine's.
    template <std::ranges::contiguous_range Array, class Generator>
    static void shuffle(Array& array, Generator& generator)
    {
        auto* items = std::ranges::data(array);
        const std::size_t n = std::ranges::size(array);
        for (std::size_t i = 0; i < n; ++i) {
            const float r = generator.value();
            const float scaled = r * static_cast<float>(n - i);
            std::size_t j = i + static_cast<std::size_t>(scaled < 0 ? 0 : scaled);
            // In single precision the product rounds up to the length for long
            // arrays (and for a fraction that rounded to 1); stay inside.
            if (j > n - 1)
                j = n - 1;
            using std::swap;
            swap(items[i], items[j]);
        }
    }
    template <std::ranges::contiguous_range Array>
    static void shuffle(Array& array)
    {
        if (Random* generator = sharedRandom())
            shuffle(array, *generator);
    }

    // Backward pass: one integer below the current count drawn per step. The
    // list needs size() and operator[]; the generator int range(min, maxExclusive).
    template <class List, class Generator>
    static void shuffleList(List& list, Generator& generator)
    {
        const std::size_t count = list.size();
        if (count > static_cast<std::size_t>(INT_MAX)) {
            reportTooLong();
            return;
        }
        int k = static_cast<int>(count);
        while (k > 1) {
            const int idx = generator.range(0, k);
            --k;
            auto value = std::move(list[idx]);
            list[idx] = std::move(list[k]);
            list[k] = std::move(value);
        }
    }
    template <class List>
    static void shuffleList(List& list)
    {
        if (Random* generator = sharedRandom())
            shuffleList(list, *generator);
    }

    // "mm:ss" of a duration in milliseconds; an hour or more wraps. Not a
    // finite number: an error.
    static Result<std::string> formatTime(float iMillisec);

    // [row][column]: 0 empty, 1 to 9 a placed digit, -1 to -9 a fixed digit that
    // counts by its absolute value and is never overwritten.
    using Grid = std::array<std::array<int, 9>, 9>;

    // The solver's state is shared by every solve and kept between them: reset,
    // solve once, then read the number of calls the solve took.
    static void resetSolverVariable();
    // Whether the search reached a first solution within the budget of MaxDepth
    // calls; g is not changed. With checkUnique the search goes on through every
    // remaining trial (further solutions answer false at their own level).
    static bool SolveGrid(const Grid& g, bool checkUnique);
    static int getRecursion() { return recursions; }

    static constexpr int MaxDepth = 1000;

private:
    static constexpr float DEFAULT_DPI = 160.0f;
    static float GetDPI();
    // Pixels per dp.
    static float GetScale();
    // The reported DPI, 0 when unknown or without an engine.
    static float reportedDpi();
    // The engine's screen; null (and an error line) without an engine.
    static const Screen* screen();

    static inline bool isScreenSizeInitialized = false;
    static inline Rect ScreenSize;

    struct SolverGrid;
    // Bit d set: digit d (1 to 9). Bit 0 is never set.
    using DigitSet = std::uint16_t;

    static bool SolveGrid(SolverGrid grid, bool checkUnique, Random& generator);
    static int UserSetCell(SolverGrid& grid, int rowA, int columnB, int value);
    static int GroupNum(int rc) { return rc / 3; }
    // The digits that no cell of the row, the column or the 3 x 3 box holds.
    static int ListPossible(int row, int col, const SolverGrid& g);
    static int FirstTrue();
    static bool IsSolved(const SolverGrid& grid);
    static void FillSingleChoices(SolverGrid& grid);
    static bool FindFewestChoices(const SolverGrid& grid, int& r, int& c, int& numChoices);
    static int PickOneTrue(DigitSet candidates, Random& generator);

    // The candidate list of the cell last examined.
    static inline DigitSet list = 0;
    static inline int recursions = 0;
    static inline int numSolns = 0;

    // The engine's shared generator; null (and an error line) without an engine.
    static Random* sharedRandom();
    static void reportTooLong();
};

} // namespace vexa
