#pragma once
// A thin wrapper around the platform's login of the local user.
#include "Component.h"

#include <functional>

namespace vexa {

class CLoginManager : public Component {
public:
    ~CLoginManager() override;

    // done receives true on success, false on failure.
    void access(std::function<void(bool)> done);

    static inline CLoginManager* s_oLoginManager = nullptr;

protected:
    // Kept across scene loads: it lives in a scene loaded before the shell's own.
    void onCreate() override;
    void onStart() override;
};

} // namespace vexa
