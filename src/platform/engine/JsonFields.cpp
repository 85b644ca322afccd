#include "JsonFields.h"

#include "Log.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vexa::field {

namespace {

void reportBadField(const Log& log, std::string_view name, std::string_view expected)
{
    log.line("Bad field \"" + std::string(name) + "\": expected " + std::string(expected));
}

// Numbers of an array, or nullopt when it is not an array of numbers of an allowed length.
std::optional<std::vector<float>> numbers(const JsonValue& value, std::size_t minCount, std::size_t maxCount)
{
    if (value.type() != JsonValue::Type::Array)
        return std::nullopt;
    std::vector<float> result;
    for (const JsonValue& item : value.items()) {
        auto number = item.asNumber();
        if (!number)
            return std::nullopt;
        result.push_back(static_cast<float>(*number));
    }
    if (result.size() < minCount || result.size() > maxCount)
        return std::nullopt;
    return result;
}

// The innermost audit alive; loads of templates nest.
thread_local ReadAudit* t_audit = nullptr;

} // namespace

ReadAudit::ReadAudit() : m_previous(std::exchange(t_audit, this)) {}

ReadAudit::~ReadAudit() { t_audit = m_previous; }

std::vector<std::string> ReadAudit::unread(const JsonValue& object) const
{
    std::vector<std::string> names;
    for (const auto& [name, value] : object.members())
        if (std::find(m_asked.begin(), m_asked.end(), name) == m_asked.end())
            names.push_back(name);
    return names;
}

std::optional<JsonValue> member(const JsonValue& object, std::string_view name)
{
    if (t_audit)
        t_audit->m_asked.emplace_back(name);
    return object.get(name);
}

bool readString(const JsonValue& object, std::string_view name, std::string& out, const Log& log)
{
    auto value = member(object, name);
    if (!value)
        return false;
    auto text = value->asString();
    if (!text) {
        reportBadField(log, name, "a string");
        return false;
    }
    out = std::move(*text);
    return true;
}

bool readFloat(const JsonValue& object, std::string_view name, float& out, const Log& log)
{
    auto value = member(object, name);
    if (!value)
        return false;
    auto number = value->asNumber();
    if (!number) {
        reportBadField(log, name, "a number");
        return false;
    }
    out = static_cast<float>(*number);
    return true;
}

bool readInt(const JsonValue& object, std::string_view name, int& out, const Log& log)
{
    float number = 0;
    if (!readFloat(object, name, number, log))
        return false;
    out = static_cast<int>(number);
    return true;
}

bool readBool(const JsonValue& object, std::string_view name, bool& out, const Log& log)
{
    auto value = member(object, name);
    if (!value)
        return false;
    auto flag = value->asBool();
    if (!flag) {
        reportBadField(log, name, "true or false");
        return false;
    }
    out = *flag;
    return true;
}

bool readVec2(const JsonValue& object, std::string_view name, Vec2& out, const Log& log)
{
    auto value = member(object, name);
    if (!value)
        return false;
    auto n = numbers(*value, 2, 3);
    if (!n) {
        reportBadField(log, name, "[x, y]");
        return false;
    }
    out = {(*n)[0], (*n)[1]};
    return true;
}

bool readVec3(const JsonValue& object, std::string_view name, Vec3& out, const Log& log)
{
    auto value = member(object, name);
    if (!value)
        return false;
    auto n = numbers(*value, 2, 3);
    if (!n) {
        reportBadField(log, name, "[x, y, z]");
        return false;
    }
    out.x = (*n)[0];
    out.y = (*n)[1];
    if (n->size() == 3)
        out.z = (*n)[2];
    return true;
}

bool readColor(const JsonValue& object, std::string_view name, Color& out, const Log& log)
{
    auto value = member(object, name);
    if (!value)
        return false;
    auto n = numbers(*value, 3, 4);
    if (!n) {
        reportBadField(log, name, "[r, g, b, a]");
        return false;
    }
    out = {(*n)[0], (*n)[1], (*n)[2], n->size() == 4 ? (*n)[3] : 1.0f};
    return true;
}

} // namespace vexa::field
