#include "shell/ShellContext.h"

#include "achievements/CAchievementsManager.h"
#include "app/AdsRestarts.h"
#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "app/CLang.h"
#include "app/CLoginManager.h"
#include "app/CMain.h"
#include "app/CSoundManager.h"
#include "app/ShellHooks.h"
#include "layout/screen_manager.h"
#include "overlay/CInterface.h"
#include "shell/ShellLayoutHost.h"
#include "utils/zen_utils.h"
#include "webhost/CWebView.h"
#include "webhost/communicatorManager.h"
#include "webhost/gameStateManager.h"

namespace vexa {

void ShellContext::reset()
{
    // A manager of an earlier boot may still be alive: its destructor clears a
    // field only while the field names it, so forgetting it here is safe.
    CMain::resetShared();
    CLoginManager::s_oLoginManager = nullptr;
    CAchievementsManager::s_oAchievementsManager = nullptr;
    CAdsManager::s_oAdsManager = nullptr;
    AdsRestarts::s_oAdsRestarts = nullptr;
    CAdVideoManager::resetShared();
    CLang::resetShared();
    CSoundManager::resetShared();
    CInterface::s_oInterface = nullptr;
    ShellHooks::clearAll();

    static ShellLayoutHost layoutHost;
    screen_manager::resetShared();
    screen_manager::setHost(&layoutHost);
    zen_utils::resetShared();

    CWebView::s_oWebView = nullptr;
    communicatorManager::_szCurGameName.clear();
    communicatorManager::_iLastLinkTime.reset();
    gameStateManager::resetShared();
}

} // namespace vexa
