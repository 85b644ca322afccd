#pragma once
// A read-only JSON value over text. Parsing is strict JSON (RFC 8259, UTF-8);
// a value keeps its text exactly as written, so a string's escapes stay
// untouched, and objects and arrays render as compact text (insignificant
// whitespace removed, nothing else changed).
#include "Result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

class JsonValue {
public:
    enum class Type { Object, Array, String, Number, Boolean, Null };

    // Deeper nesting than this is rejected as bad input.
    static constexpr int kMaxDepth = 256;

    static Result<JsonValue> parse(std::string_view text);

    // Writer side: values built from parts and rendered by concatenation.
    // A raw string is written as a double quote, its characters unchanged, a double quote.
    static JsonValue rawString(std::string_view characters);
    static JsonValue object(const std::vector<std::pair<std::string, JsonValue>>& members);
    static JsonValue array(const std::vector<JsonValue>& items);

    Type type() const { return m_type; }
    bool isObject() const { return m_type == Type::Object; }

    // The member's value, or nullopt when this is not an object or has no such member.
    // Names compare case-sensitively against the name as written. With a name written twice the
    // last one counts, as in JavaScript's JSON.parse.
    std::optional<JsonValue> get(std::string_view member) const;

    // Compact JSON text of this value; a string keeps its quotes and escapes.
    std::string_view text() const { return m_text; }
    std::string render() const { return std::string(m_text); }

    // Typed reads for structured files (scenes, templates). asString decodes escapes.
    std::optional<std::string> asString() const;
    std::optional<double> asNumber() const;
    std::optional<bool> asBool() const;
    std::vector<JsonValue> items() const;
    // Member names as written (escapes kept), the form get() compares against.
    std::vector<std::pair<std::string, JsonValue>> members() const;

private:
    JsonValue(Type type, std::shared_ptr<const std::string> document, std::string_view text)
        : m_type(type), m_document(std::move(document)), m_text(text) {}

    Type m_type = Type::Null;
    std::shared_ptr<const std::string> m_document; // keeps m_text alive
    std::string_view m_text;
};

} // namespace vexa
