#pragma once
// Typed reads of component fields from scene and template files. Each reader
// leaves the target untouched when the field is absent, and logs one line
// naming the field when it is present but of the wrong shape.
#include "JsonValue.h"
#include "Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Log;

namespace field {

// Records the names the readers below are asked for while it lives (the
// innermost one, when audits nest), so a loader can name the members of a
// description that nothing read: a typo in a scene or template file.
class ReadAudit {
public:
    ReadAudit();
    ~ReadAudit();
    ReadAudit(const ReadAudit&) = delete;
    ReadAudit& operator=(const ReadAudit&) = delete;

    // The members of object no reader asked for, as written.
    std::vector<std::string> unread(const JsonValue& object) const;

private:
    friend std::optional<JsonValue> member(const JsonValue& object, std::string_view name);
    std::vector<std::string> m_asked;
    ReadAudit* m_previous;
};

// object.get(name), noted by the audit alive.
std::optional<JsonValue> member(const JsonValue& object, std::string_view name);

bool readString(const JsonValue& object, std::string_view name, std::string& out, const Log& log);
bool readFloat(const JsonValue& object, std::string_view name, float& out, const Log& log);
bool readInt(const JsonValue& object, std::string_view name, int& out, const Log& log);
bool readBool(const JsonValue& object, std::string_view name, bool& out, const Log& log);
// [x, y]; a third number is ignored.
bool readVec2(const JsonValue& object, std::string_view name, Vec2& out, const Log& log);
// [x, y] or [x, y, z]; a missing z keeps the current one.
bool readVec3(const JsonValue& object, std::string_view name, Vec3& out, const Log& log);
// [r, g, b] or [r, g, b, a], fractions from 0 to 1.
bool readColor(const JsonValue& object, std::string_view name, Color& out, const Log& log);

} // namespace field
} // namespace vexa
