// The JSON writer: values built from parts and rendered by plain concatenation.
#include "JsonValue.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(JsonWriter, RawStringIsWrittenUnchangedBetweenQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"guest", R"("guest")"},
        {"", R"("")"},
        {R"({"lvl":3,"s":"a,b"})", R"("{"lvl":3,"s":"a,b"}")"}, // not escaped: the save record needs it so
        {R"(a\/b)", R"("a\/b")"},
        {"line\nbreak", "\"line\nbreak\""},
    };
    for (const auto& [characters, expected] : cases) {
        const JsonValue value = JsonValue::rawString(characters);
        EXPECT_EQ(value.type(), JsonValue::Type::String);
        EXPECT_EQ(value.text(), expected);
        EXPECT_EQ(value.render(), expected);
    }
}

TEST(JsonWriter, ObjectAndArrayRenderCompactInOrder)
{
    const JsonValue record = JsonValue::object({
        {"gamename", JsonValue::rawString("slot1")},
        {"time", JsonValue::rawString("1/2/2024 10:00:00")},
        {"device", JsonValue::rawString("Desktop")},
        {"savesystemversion", JsonValue::rawString("1.0")},
        {"userid", JsonValue::rawString("guest")},
        {"gamedata", JsonValue::array({JsonValue::rawString(R"({"lvl":3})")})},
    });
    EXPECT_EQ(record.render(), R"({"gamename":"slot1","time":"1/2/2024 10:00:00","device":"Desktop",)"
                               R"("savesystemversion":"1.0","userid":"guest","gamedata":["{"lvl":3}"]})");
    EXPECT_EQ(JsonValue::object({}).render(), "{}");
    EXPECT_EQ(JsonValue::array({}).render(), "[]");
}

TEST(JsonWriter, ParsedValuesKeepTheirTextWhenWritten)
{
    const auto message = JsonValue::parse(R"({ "data" : { "a" : [ 1 , "x\/y" ] } , "n" : 1E2 })");
    ASSERT_TRUE(message.ok()) << message.error();
    const JsonValue written = JsonValue::array({*message->get("data"), *message->get("n"), JsonValue::object({})});
    EXPECT_EQ(written.render(), R"([{"a":[1,"x\/y"]},1E2,{}])");
}

TEST(JsonWriter, BuiltValuesReadBackWhenTheyAreValidJson)
{
    const JsonValue built = JsonValue::object({
        {"key", JsonValue::rawString("k")},
        {"list", JsonValue::array({JsonValue::rawString("a"), JsonValue::object({{"b", JsonValue::rawString("c")}})})},
    });
    ASSERT_TRUE(built.get("key").has_value());
    EXPECT_EQ(built.get("key")->asString(), std::optional<std::string>("k"));
    const auto list = built.get("list")->items();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].get("b")->text(), R"("c")");
    const auto reparsed = JsonValue::parse(built.text());
    ASSERT_TRUE(reparsed.ok()) << reparsed.error();
    EXPECT_EQ(reparsed->text(), built.text());
}

} // namespace
} // namespace vexa
