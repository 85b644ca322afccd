// The JSON reader: strict parsing with clear errors, values that keep their text as written.
#include "JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vexa {
namespace {

std::string nested(int levels)
{
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

// A large array of messages, the kind of text a scene or a pasted save could be.
std::string largeArray(size_t approximateBytes)
{
    const std::string item = R"({"action":"set_save_data","key":"slot","data":{"lvl":3,"name":"a\/b"}})";
    std::string text = "[";
    while (text.size() < approximateBytes) {
        if (text.size() > 1)
            text += ',';
        text += item;
    }
    return text + "]";
}

// Cut inside the last string, so that the fault is found only at the very end.
std::string truncatedInLastString(const std::string& text)
{
    return text.substr(0, text.rfind(R"("a\/b")") + 3);
}

struct BadInput {
    const char* name;
    std::string text;
    const char* errorMentions;
};

class JsonReaderRejects : public testing::TestWithParam<BadInput> {};

TEST_P(JsonReaderRejects, WithAnErrorThatSaysWhy)
{
    const BadInput& input = GetParam();
    const auto parsed = JsonValue::parse(input.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find(input.errorMentions), std::string::npos) << parsed.error();
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, JsonReaderRejects,
    testing::Values(
        BadInput{"Empty", "", "empty"},
        BadInput{"OnlyWhitespace", " \n\t\r ", "empty"},
        BadInput{"NotJson", "game_init", "expected a value"},
        BadInput{"TruncatedAfterColon", R"({"action":)", "ends where a value"},
        BadInput{"TruncatedInString", R"({"action":"game_in)", "not closed"},
        BadInput{"TruncatedObject", R"({"action":"game_init")", "ends inside an object"},
        BadInput{"TruncatedArray", "[1,2", "ends inside an array"},
        BadInput{"TrailingGarbage", R"({"action":"trace"} x)", "after the JSON value"},
        BadInput{"SecondValue", R"({"a":1}{"a":2})", "after the JSON value"},
        BadInput{"ExtraClosingBrace", R"({"a":1}})", "after the JSON value"},
        BadInput{"TrailingNul", std::string("{\"a\":1}\0", 8), "after the JSON value"},
        BadInput{"SingleQuotes", "{'action':'trace'}", "member name"},
        BadInput{"UnquotedName", "{action:1}", "member name"},
        BadInput{"TrailingCommaInObject", R"({"a":1,})", "member name"},
        BadInput{"TrailingCommaInArray", "[1,]", "expected a value"},
        BadInput{"MissingComma", R"({"a":1 "b":2})", "',' or '}'"},
        BadInput{"ColonInArray", R"(["a":1])", "',' or ']'"},
        BadInput{"MismatchedBracket", "[1}", "',' or ']'"},
        BadInput{"ValueWhereNameBelongs", R"({"a":"b":1})", "',' or '}'"},
        BadInput{"InvalidUtf8Byte", "{\"a\":\"\xff\"}", "UTF-8"},
        BadInput{"TruncatedUtf8Sequence", "{\"a\":\"\xc3\"}", "UTF-8"},
        BadInput{"Utf8EncodedSurrogate", "\"\xed\xa0\x80\"", "UTF-8"},
        BadInput{"ByteOrderMark", "\xef\xbb\xbf{}", "expected a value"},
        BadInput{"ControlCharacterInString", "\"a\tb\"", "control character"},
        BadInput{"UnknownEscape", R"("a\x")", "bad escape"},
        BadInput{"ShortUnicodeEscape", R"("\u12g4")", "\\u escape"},
        BadInput{"LeadingZero", "[01]", "',' or ']'"},
        BadInput{"DotWithoutDigits", "1.", "after '.'"},
        BadInput{"BareMinus", "-", "expected a digit"},
        BadInput{"ExponentWithoutDigits", "[1e+]", "exponent"},
        BadInput{"PlusSign", "+1", "expected a value"},
        BadInput{"NaN", "NaN", "expected a value"},
        BadInput{"TruncatedLiteral", "[tru]", "unknown literal"},
        BadInput{"CapitalLiteral", "True", "expected a value"},
        BadInput{"NestedOneLevelTooDeep", nested(JsonValue::kMaxDepth + 1), "deeper than 256"},
        BadInput{"NestedTenThousandLevels", nested(10000), "deeper than 256"},
        BadInput{"UnclosedTenThousandLevels", std::string(10000, '['), "deeper than 256"},
        BadInput{"HugeTextTruncated", truncatedInLastString(largeArray(4 << 20)), "not closed"},
        BadInput{"HugeTextWithGarbageAtTheEnd", largeArray(4 << 20) + ",", "after the JSON value"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(JsonReader, ErrorNamesTheByteWhereTheFaultIs)
{
    const auto parsed = JsonValue::parse(R"({"a":[1,2,}])");
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("at byte 10"), std::string::npos) << parsed.error();
}

TEST(JsonReader, AcceptsNestingUpToTheLimit)
{
    const auto parsed = JsonValue::parse(nested(JsonValue::kMaxDepth));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->text(), nested(JsonValue::kMaxDepth));
}

TEST(JsonReader, ParsesHugeTextWhole)
{
    const std::string text = largeArray(4 << 20);
    const auto parsed = JsonValue::parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->text(), text);
    const auto items = parsed->items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().get("data")->text(), R"({"lvl":3,"name":"a\/b"})");
}

// The member's text as the bridge reads it: exactly as written, whitespace outside strings removed.
struct MemberCase {
    const char* name;
    const char* message;
    const char* member;
    const char* expectedText;
};

class JsonReaderMemberText : public testing::TestWithParam<MemberCase> {};

TEST_P(JsonReaderMemberText, IsTheCompactTextAsWritten)
{
    const MemberCase& c = GetParam();
    const auto parsed = JsonValue::parse(c.message);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const auto value = parsed->get(c.member);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text(), c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    GoodInputs, JsonReaderMemberText,
    testing::Values(
        MemberCase{"StringKeepsQuotes", R"({"action":"game_ready"})", "action", R"("game_ready")"},
        MemberCase{"EscapedSlashKeepsBackslash", R"({"link":"http:\/\/x.y\/a"})", "link", R"("http:\/\/x.y\/a")"},
        MemberCase{"EscapesUntouched", R"({"m":"a\"b\\c\n\u00e9"})", "m", R"("a\"b\\c\n\u00e9")"},
        MemberCase{"LoneSurrogateEscapeKept", R"({"m":"\ud800"})", "m", R"("\ud800")"},
        MemberCase{"SpacesInsideStringKept", R"({ "m" : "  two  spaces " })", "m", R"("  two  spaces ")"},
        MemberCase{"NestedObjectCompact", "{ \"params\" : {\n \"orientation\" : \"portrait\" ,\t\"gamename\" : \"g 1\" } }",
                   "params", R"({"orientation":"portrait","gamename":"g 1"})"},
        MemberCase{"ArrayCompact", R"({"data": [ 1 , [ ] , { } , "x y" , null ]})", "data", R"([1,[],{},"x y",null])"},
        MemberCase{"BracketsInsideStringsDoNotEndTheValue", R"({"d":{"s":"}],{["},"after":1})", "after", "1"},
        MemberCase{"NumberAsWritten", R"({"n":-12.50E+03})", "n", "-12.50E+03"},
        MemberCase{"NumberBeyondSixtyFourBits", R"({"n":100000000000000000000})", "n", "100000000000000000000"},
        MemberCase{"NumberBeyondDoubleRange", R"({"n":1e400})", "n", "1e400"},
        MemberCase{"NegativeZero", R"({"n":-0})", "n", "-0"},
        MemberCase{"True", R"({"b":true})", "b", "true"},
        MemberCase{"Null", R"({"v":null})", "v", "null"},
        MemberCase{"EmptyName", R"({"":7})", "", "7"},
        MemberCase{"NameCaseSensitive", R"({"Action":"upper","action":"lower"})", "action", R"("lower")"},
        MemberCase{"NameComparedAsWritten", R"({"a\/b":1,"a/b":2})", R"(a\/b)", "1"},
        MemberCase{"LastOfDuplicateNames", R"({"k":1,"k":2})", "k", "2"},
        MemberCase{"NonAsciiName", "{\"n\xc3\xa9\":\"v\"}", "n\xc3\xa9", R"("v")"}),
    [](const testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.name); });

TEST(JsonReader, MissingMemberIsNullopt)
{
    const auto parsed = JsonValue::parse(R"({"Action":"x","params":{"action":"inner"}})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_FALSE(parsed->get("action").has_value()); // only in another case and one level down
    EXPECT_FALSE(parsed->get("ACTION").has_value());
    EXPECT_FALSE(parsed->get("params\"").has_value());
}

TEST(JsonReader, GetOnSomethingOtherThanAnObjectIsNullopt)
{
    for (const char* text : {R"(["action"])", R"("action")", "7", "null", "true"}) {
        const auto parsed = JsonValue::parse(text);
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
        EXPECT_FALSE(parsed->isObject()) << text;
        EXPECT_FALSE(parsed->get("action").has_value()) << text;
    }
}

TEST(JsonReader, TypeFollowsTheValue)
{
    const auto parsed = JsonValue::parse(R"({"o":{},"a":[],"s":"","n":0,"t":true,"f":false,"z":null})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const std::pair<const char*, JsonValue::Type> expected[] = {
        {"o", JsonValue::Type::Object}, {"a", JsonValue::Type::Array},   {"s", JsonValue::Type::String},
        {"n", JsonValue::Type::Number}, {"t", JsonValue::Type::Boolean}, {"f", JsonValue::Type::Boolean},
        {"z", JsonValue::Type::Null},
    };
    for (const auto& [member, type] : expected)
        EXPECT_EQ(parsed->get(member)->type(), type) << member;
}

TEST(JsonReader, ValuesOutliveTheParsedDocument)
{
    std::optional<JsonValue> inner;
    {
        std::string message = R"({"params":{"orientation":"landscape"}})";
        inner = JsonValue::parse(message)->get("params");
        message.assign(message.size(), 'x');
    }
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->get("orientation")->text(), R"("landscape")");
}

struct StringCase {
    const char* text;
    const char* decoded;
};

TEST(JsonReader, AsStringDecodesEscapes)
{
    const StringCase cases[] = {
        {R"("plain")", "plain"},
        {R"("a\/b")", "a/b"},
        {R"("q\"b\\s")", "q\"b\\s"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
        {R"("\ud800x")", "\xef\xbf\xbdx"}, // a lone surrogate cannot be UTF-8
        {R"("\udc00")", "\xef\xbf\xbd"},
        {"\"\xc3\xa9\"", "\xc3\xa9"},
    };
    for (const auto& c : cases) {
        const auto parsed = JsonValue::parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed->asString(), std::optional<std::string>(c.decoded)) << c.text;
    }
    EXPECT_FALSE(JsonValue::parse("1")->asString().has_value());
}

TEST(JsonReader, AsNumberAndAsBool)
{
    const std::pair<const char*, double> numbers[] = {
        {"0", 0.0}, {"-2.5", -2.5}, {"1E3", 1000.0}, {"100000000000000000000", 1e20}, {"1e-400", 0.0},
    };
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(JsonValue::parse(text)->asNumber(), std::optional<double>(value)) << text;
    const auto huge = JsonValue::parse("-1e400")->asNumber();
    ASSERT_TRUE(huge.has_value());
    EXPECT_TRUE(std::isinf(*huge) && *huge < 0);
    EXPECT_FALSE(JsonValue::parse(R"("1")")->asNumber().has_value());

    EXPECT_EQ(JsonValue::parse("true")->asBool(), std::optional<bool>(true));
    EXPECT_EQ(JsonValue::parse("false")->asBool(), std::optional<bool>(false));
    EXPECT_FALSE(JsonValue::parse("null")->asBool().has_value());
    EXPECT_FALSE(JsonValue::parse("1")->asBool().has_value());
}

TEST(JsonReader, ItemsAndMembersInOrder)
{
    const auto parsed = JsonValue::parse(R"({ "z" : [ 1 , "two" , [3] , {"four":4} ] , "a\/b" : null , "m":{} })");
    ASSERT_TRUE(parsed.ok()) << parsed.error();

    const auto members = parsed->members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "z");
    EXPECT_EQ(members[1].first, R"(a\/b)"); // names as written, as get() compares them
    EXPECT_EQ(members[1].second.text(), "null");
    EXPECT_EQ(members[2].second.text(), "{}");

    const auto items = members[0].second.items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text(), "1");
    EXPECT_EQ(items[1].text(), R"("two")");
    EXPECT_EQ(items[2].text(), "[3]");
    EXPECT_EQ(items[3].get("four")->text(), "4");

    EXPECT_TRUE(parsed->items().empty());
    EXPECT_TRUE(items[0].members().empty());
    EXPECT_TRUE(JsonValue::parse("[]")->items().empty());
    EXPECT_TRUE(JsonValue::parse("{}")->members().empty());
}

} // namespace
} // namespace vexa
