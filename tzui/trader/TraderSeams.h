// The neighbours of the trade session and its pages, reached through interfaces so that tests can
// put fakes in their place: the trade client, the key service's HTTP call and the user-facing
// services (message box, clipboard, clock). The real ones are installed by default.
//
// Threads: the trade client's operations may be called from any thread; their callbacks run on
// the client's delivery thread. The key service's call blocks its caller. ITraderUi is used on
// the UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include <tzbase/CString.h>

#include "TraderTexts.h"
#include "trade/MsgCallback.h"

// What the trade pages use of CTradeApi. A serial of 0 or all bits set means nothing was sent.
class CWnd;

class ITraderTradeApi {
public:
    virtual ~ITraderTradeApi() = default;
    virtual void SetKeyAndIvparameter(const std::string& key, const std::string& iv) = 0;
    virtual bool DelCallback(uint64_t serial) = 0;
    // Destroys the client and its connection; the next call makes a new one.
    virtual void DeleteTradeApi() = 0;
    virtual uint64_t Login(const std::string& account, const std::string& password,
                           MsgCallback cb) = 0;
    virtual uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                               MsgCallback cb) = 0;
    virtual uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                               MsgCallback cb) = 0;
    virtual uint64_t OrderQuery(int pageSize, int page, MsgCallback cb) = 0;
    virtual uint64_t MatchQuery(int pageSize, int page, MsgCallback cb) = 0;
    virtual uint64_t PositionQuery(MsgCallback cb) = 0;
    virtual uint64_t FundDetailQuery(int pageSize, int page, const std::string& accessWay,
                                     MsgCallback cb) = 0;
    virtual uint64_t NoticeQuery(const std::string& start, const std::string& end,
                                 const std::string& bulletinId, const std::string& title,
                                 MsgCallback cb) = 0;
    virtual uint64_t OrderHisQuery(const std::string& start, const std::string& end, int pageSize,
                                   int page, MsgCallback cb, const std::string& prodCode,
                                   const std::string& exchType, const std::string& offsetFlag) = 0;
    virtual uint64_t MatchHisQuery(const std::string& start, const std::string& end, int pageSize,
                                   int page, MsgCallback cb, const std::string& prodCode,
                                   const std::string& exchType, const std::string& offsetFlag) = 0;
    virtual uint64_t FundDetailHisQuery(const std::string& start, const std::string& end,
                                        int pageSize, int page, const std::string& accessWay,
                                        MsgCallback cb) = 0;
    virtual uint64_t FundHistoryQuery(const std::string& start, const std::string& end,
                                      int pageSize, int page, MsgCallback cb) = 0;
    virtual uint64_t FundTransfer(const std::string& accessWay, double amount,
                                  const std::string& exchPwd, const std::string& fundPwd,
                                  MsgCallback cb) = 0;
    virtual uint64_t FundQuery(MsgCallback cb) = 0;
    virtual uint64_t RiskQuery(MsgCallback cb) = 0;
    virtual uint64_t ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                         const std::string& certNum, MsgCallback cb) = 0;
};

// The key service's HTTP POST (empty body); 0 when the whole reply was read.
class ITraderKeyHttp {
public:
    virtual ~ITraderKeyHttp() = default;
    virtual int HttpPost(const CString& url, CString& reply) = 0;
};

// Message box, clipboard and clock of the pages (UI thread).
class ITraderUi {
public:
    virtual ~ITraderUi() = default;
    // type 0: OK only; 1: OK and Cancel. Returns the id of the button pressed (1 for OK).
    virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // The same box for a page: modal to the page's own top-level window (the trading window),
    // which takes no input while it runs.
    virtual int MessageBoxFor(CWnd* page, const CString& text, const CString& caption, UINT type) {
        (void)page;
        return MessageBox(text, caption, type);
    }
    // The clipboard's text in CF_TEXT form; false when it cannot be opened or holds none.
    virtual bool ClipboardText(std::string* ansi) = 0;
    virtual tztrader::TradeDate Today() = 0;
    // The information popup with a title and a text (the member notice).
    virtual void ShowInformation(const CString& title, const CString& text) = 0;
};

struct TraderSeams {
    ITraderTradeApi* api = nullptr;
    ITraderKeyHttp* http = nullptr;
    ITraderUi* ui = nullptr;
};

// The seams in use (the real ones unless a test replaced them).
TraderSeams& GetTraderSeams();
// Replaces the seams; a null member puts the real one back. Returns the previous set.
TraderSeams SetTraderSeams(const TraderSeams& seams);

inline bool IsSentSerial(uint64_t serial) {
    return serial != 0 && serial != ~0ULL;
}
