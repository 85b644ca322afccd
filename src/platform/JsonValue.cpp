#include "JsonValue.h"

#include "Hex.h"

#include <simdjson.h>

#include <charconv>
#include <cstring>
#include <locale.h>

namespace vexa {

namespace {

using Type = JsonValue::Type;
constexpr size_t npos = std::string_view::npos;

// Why a hand-written grammar check and not simdjson's parsers: its on-demand API validates only
// what is read, and even a full walk lets structural faults through (["a":1], [1}); its DOM
// parser refuses valid JSON that a page does send (JavaScript writes 1e20 as
// "100000000000000000000", beyond 64 bits; "\ud800" is a lone surrogate escape). simdjson still
// does the UTF-8 validation, which is the part worth vectorizing.

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One pass over the text: checks RFC 8259 strictly and writes the compact rendering (every byte
// but insignificant whitespace) to out, which has room for the whole text.
class Checker {
public:
    Checker(std::string_view text, char* out) : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()), m_out(out) {}

    bool document()
    {
        skipSpace();
        if (m_p == m_end)
            return fail("empty text, no JSON value");
        if (!value(1))
            return false;
        skipSpace();
        if (m_p != m_end)
            return fail("unexpected characters after the JSON value");
        return true;
    }

    size_t written() const { return m_written; }
    const std::string& error() const { return m_error; }

private:
    bool fail(const char* reason)
    {
        m_error = "invalid JSON at byte " + std::to_string(m_p - m_begin) + ": " + reason;
        return false;
    }

    void skipSpace()
    {
        while (m_p != m_end && isJsonSpace(*m_p))
            ++m_p;
    }

    void emit(const char* from, const char* to)
    {
        std::memcpy(m_out + m_written, from, static_cast<size_t>(to - from));
        m_written += static_cast<size_t>(to - from);
    }

    void emit(char c) { m_out[m_written++] = c; }

    // level is the nesting level a container here would have (the root is 1).
    bool value(int level)
    {
        if (m_p == m_end)
            return fail("the text ends where a value is expected");
        switch (*m_p) {
        case '{':
            return object(level);
        case '[':
            return array(level);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            if (*m_p == '-' || isDigit(*m_p))
                return number();
            return fail("expected a value");
        }
    }

    bool enter(int level)
    {
        if (level > JsonValue::kMaxDepth)
            return fail("nesting deeper than 256 levels");
        return true;
    }

    bool object(int level)
    {
        if (!enter(level))
            return false;
        emit(*m_p++);
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            emit(*m_p++);
            return true;
        }
        for (;;) {
            if (m_p == m_end)
                return fail("the text ends inside an object");
            if (*m_p != '"')
                return fail("expected a member name in double quotes");
            if (!string())
                return false;
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail("expected ':' after a member name");
            emit(*m_p++);
            skipSpace();
            if (!value(level + 1))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail("the text ends inside an object");
            if (*m_p == '}') {
                emit(*m_p++);
                return true;
            }
            if (*m_p != ',')
                return fail("expected ',' or '}' in an object");
            emit(*m_p++);
            skipSpace();
        }
    }

    bool array(int level)
    {
        if (!enter(level))
            return false;
        emit(*m_p++);
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            emit(*m_p++);
            return true;
        }
        for (;;) {
            if (!value(level + 1))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail("the text ends inside an array");
            if (*m_p == ']') {
                emit(*m_p++);
                return true;
            }
            if (*m_p != ',')
                return fail("expected ',' or ']' in an array");
            emit(*m_p++);
            skipSpace();
        }
    }

    // Escapes are checked, not decoded: the value keeps them as written. A lone surrogate
    // escape is allowed by the grammar (JSON.stringify writes one as "\ud800").
    bool string()
    {
        const char* start = m_p++;
        for (;;) {
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20)
                ++m_p;
            if (m_p == m_end)
                return fail("a string is not closed");
            const char c = *m_p;
            if (c == '"')
                break;
            if (c != '\\')
                return fail("unescaped control character in a string");
            if (m_end - m_p < 2)
                return fail("a string is not closed");
            const char e = m_p[1];
            if (e == 'u') {
                if (m_end - m_p < 6 || !isHexDigit(m_p[2]) || !isHexDigit(m_p[3]) || !isHexDigit(m_p[4])
                    || !isHexDigit(m_p[5]))
                    return fail("bad \\u escape in a string");
                m_p += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r'
                       || e == 't') {
                m_p += 2;
            } else {
                return fail("bad escape sequence in a string");
            }
        }
        ++m_p;
        emit(start, m_p);
        return true;
    }

    // Checked as written and kept as written, whatever its size: the grammar sets no range.
    bool number()
    {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("malformed number: expected a digit");
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return fail("malformed number: expected a digit after '.'");
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return fail("malformed number: expected a digit in the exponent");
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        emit(start, m_p);
        return true;
    }

    bool literal(std::string_view word)
    {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return fail("unknown literal");
        emit(m_p, m_p + word.size());
        m_p += word.size();
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    char* m_out;
    size_t m_written = 0;
    std::string m_error;
};

Type typeOfFirst(char c)
{
    switch (c) {
    case '{':
        return Type::Object;
    case '[':
        return Type::Array;
    case '"':
        return Type::String;
    case 't':
    case 'f':
        return Type::Boolean;
    case 'n':
        return Type::Null;
    default:
        return Type::Number;
    }
}

// --- Reading the compact text. ---
// These scan text that is either validated and minified, or built by the writer side; a raw
// string from the writer may hold anything, so every step is bounds-checked and a value that
// does not scan simply ends the walk.

size_t skipString(std::string_view t, size_t i)
{
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return npos;
}

size_t skipValue(std::string_view t, size_t i)
{
    if (i >= t.size())
        return npos;
    const char c = t[i];
    if (c == '"')
        return skipString(t, i);
    if (c == '{' || c == '[') {
        int depth = 0;
        while (i < t.size()) {
            const char d = t[i];
            if (d == '"') {
                i = skipString(t, i);
                if (i == npos)
                    return npos;
                continue;
            }
            if (d == '{' || d == '[') {
                ++depth;
            } else if (d == '}' || d == ']') {
                if (--depth == 0)
                    return i + 1;
            }
            ++i;
        }
        return npos;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ':')
        ++i;
    return i;
}

// Calls visit(rawName, valueText) for each member of the object text; stops when visit returns false.
template <class Visit>
void forEachMember(std::string_view t, Visit&& visit)
{
    if (t.size() < 2 || t.front() != '{')
        return;
    size_t i = 1;
    if (t[i] == '}')
        return;
    while (i < t.size() && t[i] == '"') {
        const size_t nameEnd = skipString(t, i);
        if (nameEnd == npos || nameEnd >= t.size() || t[nameEnd] != ':')
            return;
        const std::string_view name = t.substr(i + 1, nameEnd - i - 2);
        const size_t valueBegin = nameEnd + 1;
        const size_t valueEnd = skipValue(t, valueBegin);
        if (valueEnd == npos || valueEnd == valueBegin || valueEnd >= t.size())
            return;
        if (!visit(name, t.substr(valueBegin, valueEnd - valueBegin)))
            return;
        if (t[valueEnd] != ',')
            return;
        i = valueEnd + 1;
    }
}

template <class Visit>
void forEachItem(std::string_view t, Visit&& visit)
{
    if (t.size() < 2 || t.front() != '[')
        return;
    size_t i = 1;
    if (t[i] == ']')
        return;
    while (i < t.size()) {
        const size_t end = skipValue(t, i);
        if (end == npos || end == i || end >= t.size())
            return;
        visit(t.substr(i, end - i));
        if (t[end] != ',')
            return;
        i = end + 1;
    }
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<uint32_t> hex4(std::string_view t, size_t i)
{
    if (i + 4 > t.size())
        return std::nullopt;
    uint32_t v = 0;
    for (size_t k = i; k < i + 4; ++k) {
        const char c = t[k];
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        v = (v << 4) | static_cast<uint32_t>(digit);
    }
    return v;
}

// A lone surrogate cannot be written as UTF-8; it decodes to the replacement character.
constexpr uint32_t kReplacement = 0xFFFD;

std::string decodeEscapes(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        const char e = body[++i];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            auto unit = hex4(body, i + 1);
            if (!unit) {
                out += '\\';
                out += e;
                break;
            }
            i += 4;
            uint32_t cp = *unit;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                auto low = (i + 2 < body.size() && body[i + 1] == '\\' && body[i + 2] == 'u') ? hex4(body, i + 3)
                                                                                             : std::nullopt;
                if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
                    i += 6;
                } else {
                    cp = kReplacement;
                }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = kReplacement;
            }
            appendUtf8(out, cp);
            break;
        }
        default: // \" \\ \/ and, from the writer side, anything else as written
            out += e;
            break;
        }
    }
    return out;
}

std::optional<double> parseOutOfRange(std::string_view text)
{
    // Only reached for numbers beyond double range; strtod gives the infinities and zeros,
    // under the C locale whatever the process locale is (Qt sets it from the environment).
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (!cLocale)
        return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

} // namespace

Result<JsonValue> JsonValue::parse(std::string_view text)
{
    if (!simdjson::validate_utf8(text.data(), text.size()))
        return Error{"invalid JSON: the text is not valid UTF-8"};
    // Every value of the document slices this compact copy.
    auto document = std::make_shared<std::string>();
    document->resize(text.size());
    Checker checker(text, document->data());
    if (!checker.document())
        return Error{checker.error()};
    document->resize(checker.written());
    const std::string_view compact(*document);
    return JsonValue(typeOfFirst(compact.front()), std::move(document), compact);
}

JsonValue JsonValue::rawString(std::string_view characters)
{
    auto document = std::make_shared<std::string>();
    document->reserve(characters.size() + 2);
    *document += '"';
    *document += characters;
    *document += '"';
    const std::string_view text(*document);
    return JsonValue(Type::String, std::move(document), text);
}

JsonValue JsonValue::object(const std::vector<std::pair<std::string, JsonValue>>& members)
{
    size_t size = 2;
    for (const auto& [name, value] : members)
        size += name.size() + value.text().size() + 4;
    auto document = std::make_shared<std::string>();
    document->reserve(size);
    *document += '{';
    for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            *document += ',';
        *document += '"';
        *document += members[i].first;
        *document += "\":";
        *document += members[i].second.text();
    }
    *document += '}';
    const std::string_view text(*document);
    return JsonValue(Type::Object, std::move(document), text);
}

JsonValue JsonValue::array(const std::vector<JsonValue>& items)
{
    size_t size = 2;
    for (const auto& item : items)
        size += item.text().size() + 1;
    auto document = std::make_shared<std::string>();
    document->reserve(size);
    *document += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            *document += ',';
        *document += items[i].text();
    }
    *document += ']';
    const std::string_view text(*document);
    return JsonValue(Type::Array, std::move(document), text);
}

std::optional<JsonValue> JsonValue::get(std::string_view member) const
{
    if (m_type != Type::Object)
        return std::nullopt;
    // With a name written twice the last one counts, as in the page's own JSON.parse.
    std::optional<std::string_view> found;
    forEachMember(m_text, [&](std::string_view name, std::string_view value) {
        if (name == member)
            found = value;
        return true;
    });
    if (!found)
        return std::nullopt;
    return JsonValue(typeOfFirst(found->front()), m_document, *found);
}

std::optional<std::string> JsonValue::asString() const
{
    if (m_type != Type::String || m_text.size() < 2)
        return std::nullopt;
    return decodeEscapes(m_text.substr(1, m_text.size() - 2));
}

std::optional<double> JsonValue::asNumber() const
{
    if (m_type != Type::Number || m_text.empty())
        return std::nullopt;
    double value = 0;
    const char* begin = m_text.data();
    const char* end = begin + m_text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range)
        return parseOutOfRange(m_text);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<bool> JsonValue::asBool() const
{
    if (m_type != Type::Boolean)
        return std::nullopt;
    if (m_text == "true")
        return true;
    if (m_text == "false")
        return false;
    return std::nullopt;
}

std::vector<JsonValue> JsonValue::items() const
{
    std::vector<JsonValue> result;
    if (m_type != Type::Array)
        return result;
    forEachItem(m_text, [&](std::string_view item) {
        result.push_back(JsonValue(typeOfFirst(item.front()), m_document, item));
    });
    return result;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const
{
    std::vector<std::pair<std::string, JsonValue>> result;
    if (m_type != Type::Object)
        return result;
    forEachMember(m_text, [&](std::string_view name, std::string_view value) {
        result.emplace_back(std::string(name), JsonValue(typeOfFirst(value.front()), m_document, value));
        return true;
    });
    return result;
}

} // namespace vexa
