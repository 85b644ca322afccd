#include "webhost/SaveGame.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vexa {
namespace {

TEST(SaveGameRecord, IsWrittenByteForByteWithNothingEscaped)
{
    const SaveGame record("level-pack", "6/11/2024 7:05:09 PM", "Vexa Headless", "1.0", "guest",
                          R"({"lvl":3,"name":"a\"b"})");
    EXPECT_EQ(record.toJSON(), R"({"gamename":"level-pack","time":"6/11/2024 7:05:09 PM","device":"Vexa Headless",)"
                               R"("savesystemversion":"1.0","userid":"guest","gamedata":["{"lvl":3,"name":"a\"b"}"]})");
    EXPECT_EQ(record.getName(), "level-pack");
}

TEST(SaveGameRecord, AJsonStringKeepsItsQuotes)
{
    const SaveGame record("k", "t", "d", "1.0", "guest", R"("hello")");
    EXPECT_EQ(record.toJSON(),
              R"({"gamename":"k","time":"t","device":"d","savesystemversion":"1.0","userid":"guest","gamedata":[""hello""]})");
}

TEST(SaveGameRecord, DefaultRecordHasEmptyFields)
{
    const SaveGame record;
    EXPECT_EQ(record.toJSON(),
              R"({"gamename":"","time":"","device":"","savesystemversion":"","userid":"","gamedata":[""]})");
}

struct RoundTrip {
    const char* name;
    std::string key;
    std::string data;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class RecordDataText : public ::testing::TestWithParam<RoundTrip> {};

// The record's punctuation may appear anywhere in the key and in the data.
TEST_P(RecordDataText, ComesBackExactlyAsStored)
{
    const RoundTrip& c = GetParam();
    const SaveGame record(c.key, "6/11/2024 7:05:09 PM", "Vexa Headless", "1.0", "guest", c.data);
    const std::string text = record.toJSON();
    auto data = SaveGame::gameDataOf(text, c.key); // a view into text
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    AwkwardTexts, RecordDataText,
    ::testing::Values(RoundTrip{"Object", "k", R"({"lvl":3})"},
                      RoundTrip{"CommaInAString", "k", R"({"name":"a,b","x":[1,2]})"},
                      RoundTrip{"QuotedString", "k", R"("quoted")"},
                      RoundTrip{"BracketsAndBraces", "k", R"([["]}"],{"a":"\"]}"}])"},
                      RoundTrip{"Escapes", "k", R"({"s":"\u00e9\/\\\n\""})"},
                      RoundTrip{"RecordMarkerInData", "k", R"({"x":"\",\"gamedata\":[\""})"},
                      RoundTrip{"RawMarkerInData", "k", "\",\"gamedata\":[\"inner\"]}"},
                      RoundTrip{"MarkerInKey", "a\",\"gamedata\":[\"b", R"({"v":1})"},
                      RoundTrip{"Empty", "k", ""}, RoundTrip{"EmptyKey", "", "7"}),
    [](const auto& info) { return info.param.name; });

struct Malformed {
    const char* name;
    std::string record;
};

void PrintTo(const Malformed& c, std::ostream* os)
{
    *os << c.name;
}

class ForeignRecord : public ::testing::TestWithParam<Malformed> {};

TEST_P(ForeignRecord, IsNotReadAsData)
{
    EXPECT_FALSE(SaveGame::gameDataOf(GetParam().record, "k").has_value()) << GetParam().record;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ForeignRecord,
    ::testing::Values(Malformed{"Empty", ""}, Malformed{"EmptyObject", "{}"},
                      Malformed{"NoDataMember", R"({"gamename":"k","time":"t"})"},
                      Malformed{"OtherKey", R"({"gamename":"other","time":"t","gamedata":["x"]})"},
                      Malformed{"Truncated", R"({"gamename":"k","time":"t","gamedata":["x"])"},
                      Malformed{"MarkerOverlapsTheEnd", R"({"gamename":"k","gamedata":["]})"},
                      Malformed{"PlainText", "hello"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vexa
