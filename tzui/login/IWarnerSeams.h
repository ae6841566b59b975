// What CWarner reaches of its neighbours, as interfaces the terminal fills with the UI data
// store and the warning windows, and tests with doubles. The configuration service is the data
// library's IConfigSource.
#pragma once

#include <string>

#include <tzbase/CString.h>

#include "trade/MsgCallback.h"

// The warning record of the UI data store.
namespace tzui_data {
struct TWarningInfo;
}
using tzui_data::TWarningInfo;

// The part of the UI data store (CDataStorage) the warnings use.
class IWarnDataStore {
public:
    virtual ~IWarnDataStore() = default;
    // True when a user is logged in; prompt offers the login first.
    virtual bool IsLogin(bool prompt) = 0;
    virtual void ReqWarningListDatas() = 0;
    virtual void ReqWarningResultDatas() = 0;
    virtual void WarningAdd(const TWarningInfo& info) = 0;
    virtual void WarningModify(const TWarningInfo& info) = 0;
    virtual void WarningDisable(const std::string& code, bool off) = 0;
    virtual void WarningDelete(const std::string& code) = 0;
    virtual void WarningDeleteAll() = 0;
    // The stored warning of a contract: -1 none, 0 switched off, 1 active.
    virtual int WarningOf(const std::string& code) = 0;
    // The JSON text of the last pushed warning tip.
    virtual std::string GetCurrWarningTipJson() = 0;
    // The store's callback for configuration answers: a request the warnings send themselves is
    // answered to the store, which keeps the warnings and their results.
    virtual MsgCallback CreateCfgTradeCallBack() = 0;
};

// The warning windows.
class IWarnWindows {
public:
    virtual ~IWarnWindows() = default;
    // Runs the warning window (template 2001, title "预警") modally on its list page or its
    // results page.
    virtual void RunListWindow(bool listPage) = 0;
    // Brings the open warning window forward.
    virtual void ShowListWindow() = 0;
    // Runs the condition dialog (template 2005, title "预警条件设置") modally: for a new
    // warning (code empty, or a contract without one) or for the stored warning of code
    // (modify).
    virtual void RunSettingWindow(const std::string& code, bool modify) = 0;
    // Opens a modeless topmost reminder (template 2017, title "金价提醒") showing line; the
    // window calls CWarner::SetCloseTipWnd with its id when it is destroyed.
    virtual int OpenTipWindow(const CString& line) = 0;
};
