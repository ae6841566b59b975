// CWarner's link to the UI data store (CDataStorage). Install connects CWarner to it, to the
// configuration client (through CTradeCfgApiSource) and to the warning windows (CWarnWindows);
// the main program calls it once on the UI thread at start-up.
//
// Threads: the UI thread.
// Ownership: Install keeps the link, the configuration source and the windows for the process.
#pragma once

#include "IWarnerSeams.h"

class CWarnStoreLink : public IWarnDataStore {
public:
    bool IsLogin(bool prompt) override;
    void ReqWarningListDatas() override;
    void ReqWarningResultDatas() override;
    void WarningAdd(const TWarningInfo& info) override;
    void WarningModify(const TWarningInfo& info) override;
    void WarningDisable(const std::string& code, bool off) override;
    void WarningDelete(const std::string& code) override;
    void WarningDeleteAll() override;
    int WarningOf(const std::string& code) override;
    std::string GetCurrWarningTipJson() override;
    MsgCallback CreateCfgTradeCallBack() override;

    // CWarner on the data store, the configuration client and the warning windows.
    static void Install();
};
