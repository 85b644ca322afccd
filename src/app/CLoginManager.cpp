#include "app/CLoginManager.h"

#include "Engine.h"

namespace vexa {

CLoginManager::~CLoginManager()
{
    if (s_oLoginManager == this)
        s_oLoginManager = nullptr;
}

void CLoginManager::onCreate()
{
    engine().keepAlive(node());
}

void CLoginManager::onStart()
{
    s_oLoginManager = this;
}

void CLoginManager::access(std::function<void(bool)> done)
{
    engine().platform().gameServices().authenticate(std::move(done));
}

} // namespace vexa
