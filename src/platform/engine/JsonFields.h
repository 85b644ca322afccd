#pragma once
// Typed reads of component fields from scene and template files. Each reader
// leaves the target untouched when the field is absent, and logs one line
// naming the field when it is present but of the wrong shape.
#include "JsonValue.h"
#include "Math.h"

#include <string>
#include <string_view>

namespace vexa {

class Log;

namespace field {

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
