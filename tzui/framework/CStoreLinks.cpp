/*
 * Hands out the two services, made on first use unless SetSources supplied them, and answers
 * whether a real user is logged in. The login checks go back to the saved record each time and
 * update the inbox's guest flag on the way, which decides whether configuration answers are
 * accepted.
 */
#include "CStoreLinks.h"

#include "CCmdCenter.h"
#include "CTZMessageBox.h"
#include "CUrlParameter.h"
#include "TzCfg.h"
#include "CDataCenterSource.h"
#include "trade/CTradeCfgApiSource.h"

void CStoreLinks::SetSources(std::shared_ptr<IMarketDataSource> market,
                             std::shared_ptr<IConfigSource> config) {
    std::lock_guard<std::mutex> g(m_lock);
    m_market = std::move(market);
    m_config = std::move(config);
}

std::shared_ptr<IMarketDataSource> CStoreLinks::Market() {
    std::lock_guard<std::mutex> g(m_lock);
    // Made under the lock, so two threads calling first at once share one adapter.
    if (!m_market) m_market = std::make_shared<CDataCenterSource>();
    return m_market;
}

std::shared_ptr<IConfigSource> CStoreLinks::Config() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_config) m_config = std::make_shared<CTradeCfgApiSource>();
    return m_config;
}

std::shared_ptr<IMarketDataSource> CStoreLinks::MarketIfAny() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_market;
}

bool CStoreLinks::ReadUser(std::string* id, std::string* token) {
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    m_inbox.SetGuest(user.isTourist);
    if (id) *id = user.id;
    if (token) *token = user.token;
    return !user.isTourist;
}

bool CStoreLinks::IsLogin(bool prompt) {
    if (ReadUser(nullptr)) return true;
    if (!prompt) return false;
    if (CTZMessageBox(L"您好，请先登录Varesto客户端!", L"提示", 0) != 1) return false;
    CUrlParameter param;
    param.SetString("Wnd", "userLoginWnd");
    param.SetString("Status", "Open");
    std::string cmd = "tztermDlg?" + param.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    // The record is read again because the login window may have changed it; opening the window
    // alone doesn't count as a login.
    return ReadUser(nullptr);
}
