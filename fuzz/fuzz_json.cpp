// The JSON reader on arbitrary bytes: it either refuses them or gives values whose every read
// is safe and whose text parses again to the same text.
#include "JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using vexa::JsonValue;

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void walk(const JsonValue& value)
{
    (void)value.asString();
    (void)value.asNumber();
    (void)value.asBool();
    check(!value.text().empty());
    for (const JsonValue& item : value.items())
        walk(item);
    for (const auto& [name, member] : value.members()) {
        // The last member of that name is the one get() finds; it exists whichever it is.
        check(value.get(name).has_value());
        walk(member);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = JsonValue::parse(text);
    if (parsed.ok()) {
        walk(*parsed);
        const auto again = JsonValue::parse(parsed->text());
        check(again.ok() && again->text() == parsed->text());
        (void)parsed->get("action");
    } else {
        check(!parsed.error().empty());
    }

    // The writer takes raw characters unchecked; reading back what it built must stay safe.
    const JsonValue built = JsonValue::object({{"k", JsonValue::rawString(text)}, {"a", JsonValue::array({JsonValue::rawString(text)})}});
    for (const auto& [name, member] : built.members())
        walk(member);
    if (auto k = built.get("k"))
        walk(*k);
    return 0;
}
