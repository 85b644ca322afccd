#pragma once
// The persistent key-value store of strings.
#include "Result.h"

#include <optional>
#include <string>

namespace vexa {

class Prefs {
public:
    virtual ~Prefs() = default;
    // A read that fails is an Error, never a missing key: a caller that took a failed read
    // for "nothing saved" would overwrite progress the store still holds.
    virtual Result<bool> hasKey(const std::string& key) = 0;
    // The value under key, nullopt when the key has none.
    virtual Result<std::optional<std::string>> getString(const std::string& key) = 0;
    // Returns once the value is durable: a crash or kill after this keeps it.
    virtual Result<void> setString(const std::string& key, const std::string& value) = 0;
    virtual Result<void> deleteKey(const std::string& key) = 0;
};

} // namespace vexa
