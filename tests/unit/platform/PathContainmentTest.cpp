// The one rule for a path that must stay inside a folder: the listings and the installer use it.
#include "PathContainment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace vexa {
namespace {

namespace fs = std::filesystem;

struct ContainmentCase {
    const char* relative;
    bool plain;  // isPlainRelativePath: the text alone
    bool inside; // staysInsideFolder: links resolved
};

void PrintTo(const ContainmentCase& c, std::ostream* os)
{
    *os << '"' << c.relative << '"';
}

class PathContainment : public testing::TestWithParam<ContainmentCase> {
protected:
    void SetUp() override
    {
        m_root = m_parent / "data";
        fs::create_directories(m_root / "inner");
        fs::create_directories(m_parent / "data-other");
        fs::create_directory_symlink(m_parent / "data-other", m_root / "sibling");
        fs::create_directory_symlink(m_root / "inner", m_root / "alias");
        fs::create_symlink("/etc/passwd", m_root / "passwd");
    }
    test::TempFolder m_temp;
    fs::path m_parent{m_temp.path()};
    fs::path m_root;
};

TEST_P(PathContainment, StaysBelowTheFolder)
{
    const ContainmentCase& c = GetParam();
    EXPECT_EQ(isPlainRelativePath(c.relative), c.plain);
    EXPECT_EQ(staysInsideFolder(fs::canonical(m_root), c.relative), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    RelativePaths, PathContainment,
    testing::Values(ContainmentCase{"index.html", true, true}, ContainmentCase{"js/lib/a.js", true, true},
                    ContainmentCase{"a/./b.js", true, true}, ContainmentCase{"..hidden/x.js", true, true},
                    ContainmentCase{"missing/deeper/x.js", true, true}, // need not exist yet
                    ContainmentCase{"alias/x.js", true, true},          // a link that stays inside
                    ContainmentCase{"../x.js", false, false}, ContainmentCase{"js/../../x.js", false, false},
                    ContainmentCase{"js/../x.js", false, false}, // no ".." at all, even one that stays
                    ContainmentCase{"..", false, false}, ContainmentCase{"/etc/passwd", false, false},
                    ContainmentCase{"", false, false},
                    // "/data-other" begins with "/data" but is outside.
                    ContainmentCase{"sibling/x.js", true, false}, ContainmentCase{"passwd", true, false}));

TEST(PathContainmentFolders, ComparesWholeParts)
{
    EXPECT_TRUE(isWithinFolder("/data", "/data"));
    EXPECT_TRUE(isWithinFolder("/data", "/data/a/b"));
    EXPECT_TRUE(isWithinFolder("/data/", "/data/a"));
    EXPECT_FALSE(isWithinFolder("/data", "/data-other/a"));
    EXPECT_FALSE(isWithinFolder("/data/a", "/data"));
    EXPECT_FALSE(isWithinFolder("/data", "/"));
}

} // namespace
} // namespace vexa
