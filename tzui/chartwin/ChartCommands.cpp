/*
 * Carries out the chart menus' actions through process-wide singletons: text commands sent to
 * other windows, and an edited copy of the current step passed to GoStep. The watch-list helpers
 * only read, one from the global exchange id and the other from the CZXPZ list.
 */
#include "ChartCommands.h"

#include "CCmdCenter.h"
#include "CStepManager.h"
#include "CUrlParameter.h"
#include "CZXPZ.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include <vector>

namespace chartcmd {

void PlaceOrder(const std::string& objId) {
    bool loggedIn = false;
    // When GetBool returns false the login window opens, just as for a stored false.
    if (TzGlobal::GetInstance()->GetBool(GlobalKeyTradeIsLogin(), loggedIn) && loggedIn) {
        CUrlParameter p;
        p.SetString("Event", "tradeUpdtaeQutoItem");
        p.SetString("Obj", objId);
        p.SetString("Wnd", "trade");
        std::string cmd = "TradeSysWnd?" + p.GetUrlParameter();
        CCmdCenter::getInstance()->SendCmdToWnd(cmd);
        std::string follow = "tztermDlg?MenuItemCall=menuitem_btnVirtualFollowPrice";
        CCmdCenter::getInstance()->SendCmdToWnd(follow);
        return;
    }
    std::string cmd = "titleWnd?Status=Open&Wnd=tradeLoginWnd";
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

void GoStepOfPage(int pageType) {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = pageType;
    AfxGetStepManager()->GoStep(step);
}

void ToggleRightInfo() {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_ContractDetailsSC.bRightInfoShow = !step.m_ContractDetailsSC.bRightInfoShow;
    AfxGetStepManager()->GoStep(step);
}

bool InWatchList() {
    return TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurExchangeID()) == "ZXPZ";
}

std::string StepInWatchList(const std::string& objId, int direction) {
    std::vector<std::string> list;
    CZXPZ::getInstance()->GetZXPZs(list);
    const int n = static_cast<int>(list.size());
    // Adding n keeps the index from going negative: with 3 entries, direction 1 from index 0 gives
    // (0 + 3 - 1) % 3 = 2. A list of one returns objId itself, and of duplicates the first match
    // counts.
    for (int i = 0; i < n; ++i)
        if (list[i] == objId) return list[direction == 1 ? (i + n - 1) % n : (i + 1) % n];
    return {};
}

}  // namespace chartcmd
