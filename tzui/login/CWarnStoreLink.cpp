/*
 * Passes CWarner's requests on to the CDataStorage singleton, fetched anew in each call, so the
 * link holds no state of its own. Install hands the link to CWarner together with its two other
 * partners.
 */
#include "CWarnStoreLink.h"

#include "CWarnWindows.h"
#include "CWarner.h"

#include <CDataStorage.h>
#include <trade/CTradeCfgApiSource.h>

bool CWarnStoreLink::IsLogin(bool prompt) {
    return CDataStorage::GetInstance()->IsLogin(prompt);
}

void CWarnStoreLink::ReqWarningListDatas() {
    CDataStorage::GetInstance()->ReqWarningListDatas();
}

void CWarnStoreLink::ReqWarningResultDatas() {
    CDataStorage::GetInstance()->ReqWarningResultDatas();
}

void CWarnStoreLink::WarningAdd(const TWarningInfo& info) {
    CDataStorage::GetInstance()->WarningAdd(info);
}

void CWarnStoreLink::WarningModify(const TWarningInfo& info) {
    CDataStorage::GetInstance()->WarningModify(info);
}

void CWarnStoreLink::WarningDisable(const std::string& code, bool off) {
    CDataStorage::GetInstance()->WarningDisable(code, off);
}

void CWarnStoreLink::WarningDelete(const std::string& code) {
    CDataStorage::GetInstance()->WarningDelete(code);
}

void CWarnStoreLink::WarningDeleteAll() {
    CDataStorage::GetInstance()->WarningDeleteAll();
}

int CWarnStoreLink::WarningOf(const std::string& code) {
    auto map = CDataStorage::GetInstance()->GetWarnInfosMap();
    auto it = map.find(code);
    // The result has three states: -1 for no warning on this contract, 0 for one that is switched
    // off, 1 for an active one.
    if (it == map.end() || !it->second) return -1;
    return it->second->IsActive ? 1 : 0;
}

std::string CWarnStoreLink::GetCurrWarningTipJson() {
    return CDataStorage::GetInstance()->GetCurrWarningTipJson();
}

MsgCallback CWarnStoreLink::CreateCfgTradeCallBack() {
    return CDataStorage::GetInstance()->CreateCfgTradeCallBack();
}

void CWarnStoreLink::Install() {
    // SetSeams receives plain addresses, so the objects are static and outlive this call; a second
    // call passes the same three again.
    static CWarnStoreLink store;
    static CTradeCfgApiSource cfg;
    static CWarnWindows windows;
    CWarner::AfxGetWarnManager().SetSeams(&store, &cfg, &windows);
}
