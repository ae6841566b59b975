/*
 * Puts the warning windows and the warning edits behind one shared object. Its operations check
 * the borrowed neighbours first and then go to the data store, the configuration service or the
 * windows. The list and condition windows run modally, and a flag set around each run tells calls
 * arriving meanwhile that the window is already up. A pushed tip travels from the store as JSON
 * through WarnTipLine into a reminder, whose id is kept until it closes.
 */
#include "CWarner.h"

#include <rapidjson/document.h>

#include <tzbase/CodePage.h>

#include "TzCfg.h"

CWarner& CWarner::AfxGetWarnManager() {
    static CWarner sWarnManager;
    return sWarnManager;
}

CWarner::CWarner() {
    // The user record is asked for at each check, not once here, because the user can change while
    // this object lives.
    m_isGuest = [] {
        TUserInfo user;
        TzCfg().GetUserInfo(user);
        return user.isTourist;
    };
}

void CWarner::SetSeams(IWarnDataStore* store, IConfigSource* config, IWarnWindows* windows) {
    m_store = store;
    m_config = config;
    m_windows = windows;
}

bool CWarner::Guest() const {
    return m_isGuest && m_isGuest();
}

void CWarner::ShowWarningListWnd(bool showList) {
    if (!m_store || !m_windows || !m_store->IsLogin(true)) return;
    if (showList)
        m_store->ReqWarningListDatas();
    else
        m_store->ReqWarningResultDatas();
    // Reached while RunListWindow is still in its modal loop: a second run would nest another
    // window, so the open one comes forward instead.
    if (m_listOpen) {
        m_windows->ShowListWindow();
        return;
    }
    m_listOpen = true;
    m_windows->RunListWindow(showList);
    m_listOpen = false;
}

void CWarner::ShowWarningSettingWnd(const std::string& code) {
    if (!m_store || !m_windows || !m_store->IsLogin(true) || m_settingOpen) return;
    // A switched-off warning (0) counts as stored and is modified too; -1 or an empty code means a
    // new one.
    bool modify = !code.empty() && m_store->WarningOf(code) >= 0;
    m_settingOpen = true;
    m_windows->RunSettingWindow(code, modify);
    m_settingOpen = false;
}

void CWarner::ShowWarningTipWnd() {
    if (!m_store || !m_windows) return;
    std::string json = m_store->GetCurrWarningTipJson();
    if (Guest()) return;
    m_tipWnd = m_windows->OpenTipWindow(WarnTipLine(json));
}

void CWarner::Add(const TWarningInfo& info) {
    if (m_store) m_store->WarningAdd(info);
}

void CWarner::Modify(const TWarningInfo& info) {
    if (m_store) m_store->WarningModify(info);
}

void CWarner::Disable(const std::string& code, const bool& off) {
    if (m_store) m_store->WarningDisable(code, off);
}

void CWarner::Delete(const std::string& code) {
    if (m_store) m_store->WarningDelete(code);
}

void CWarner::DeleteAll() {
    if (m_store) m_store->WarningDeleteAll();
}

void CWarner::ClearWaringHistory() {
    if (!m_store || !m_config || !m_store->IsLogin(true)) return;
    m_config->TradeReqWarningResultClearAll(m_store->CreateCfgTradeCallBack());
}

// With reminders 5 and 6 opened in turn, m_tipWnd is 6: closing 5 changes nothing, while closing 6
// or passing 0 clears it.
void CWarner::SetCloseTipWnd(int tipId) {
    // A closing older reminder leaves the newest one known.
    if (tipId == 0 || tipId == m_tipWnd) m_tipWnd = 0;
}

bool CWarner::IsLogin(bool prompt) {
    return m_store && m_store->IsLogin(prompt);
}

unsigned int CWarner::GetCurInstStateforWarn(const std::string& code) {
    if (Guest()) return 0;
    // Without a store the contract counts as having no warning. The store's -1, 1 and 0 become 1,
    // 2 and 3.
    int state = m_store ? m_store->WarningOf(code) : -1;
    if (state < 0) return 1;
    return state > 0 ? 2 : 3;
}

CString CWarner::WarnTipLine(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return CString();
    auto text = [&doc](const char* key) {
        // A member that is missing or not a string reads as empty text.
        auto it = doc.FindMember(key);
        return it != doc.MemberEnd() && it->value.IsString()
                   ? std::string(it->value.GetString(), it->value.GetStringLength())
                   : std::string();
    };
    std::string flag = text("directionFlag");
    std::string score = text("score");
    // Code X with flag 1 and score 500 gives "X 价格涨到500元". Kinds 5 and 6 ignore the score, and an
    // unlisted flag leaves just the code and the blank.
    std::string line = text("contractCode") + " ";
    if (flag == "1")
        line += "价格涨到" + score + "元";
    else if (flag == "2")
        line += "价格跌到" + score + "元";
    else if (flag == "3")
        line += "日涨幅达" + score + "%";
    else if (flag == "4")
        line += "日跌幅达" + score + "%";
    else if (flag == "5")
        line += "涨停";
    else if (flag == "6")
        line += "跌停";
    return CString(tzbase::Utf8ToWide(line));
}
