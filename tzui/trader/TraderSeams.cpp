#include "TraderSeams.h"

#include <ctime>

#include <tzwin/Clipboard.h>
#include <tzwin/MessageBox.h>

#include "CInformationDlg.h"
#include "CTZMessageBox.h"

#include "CHttpClient.h"
#include "trade/CTradeApi.h"

namespace {

class RealTradeApi : public ITraderTradeApi {
public:
    void SetKeyAndIvparameter(const std::string& key, const std::string& iv) override {
        CTradeApi::GetTradeApi()->SetKeyAndIvparameter(key, iv);
    }
    bool DelCallback(uint64_t serial) override { return Api()->DelCallback(serial); }
    void DeleteTradeApi() override { CTradeApi::DeleteTradeApi(); }
    uint64_t Login(const std::string& a, const std::string& p, MsgCallback cb) override {
        return Api()->Login(a, p, std::move(cb));
    }
    uint64_t UpExchPwd(const std::string& o, const std::string& n, MsgCallback cb) override {
        return Api()->UpExchPwd(o, n, std::move(cb));
    }
    uint64_t UpFundPwd(const std::string& o, const std::string& n, MsgCallback cb) override {
        return Api()->UpFundPwd(o, n, std::move(cb));
    }
    uint64_t OrderQuery(int size, int page, MsgCallback cb) override {
        return Api()->OrderQuery(size, page, std::move(cb));
    }
    uint64_t MatchQuery(int size, int page, MsgCallback cb) override {
        return Api()->MatchQuery(size, page, std::move(cb));
    }
    uint64_t PositionQuery(MsgCallback cb) override { return Api()->PositionQuery(std::move(cb)); }
    uint64_t FundDetailQuery(int size, int page, const std::string& way, MsgCallback cb) override {
        return Api()->FundDetailQuery(size, page, way, std::move(cb));
    }
    uint64_t NoticeQuery(const std::string& s, const std::string& e, const std::string& id,
                         const std::string& title, MsgCallback cb) override {
        return Api()->NoticeQuery(s, e, id, title, std::move(cb));
    }
    uint64_t OrderHisQuery(const std::string& s, const std::string& e, int size, int page,
                           MsgCallback cb, const std::string& prod, const std::string& type,
                           const std::string& offset) override {
        return Api()->OrderHisQuery(s, e, size, page, std::move(cb), prod, type, offset);
    }
    uint64_t MatchHisQuery(const std::string& s, const std::string& e, int size, int page,
                           MsgCallback cb, const std::string& prod, const std::string& type,
                           const std::string& offset) override {
        return Api()->MatchHisQuery(s, e, size, page, std::move(cb), prod, type, offset);
    }
    uint64_t FundDetailHisQuery(const std::string& s, const std::string& e, int size, int page,
                                const std::string& way, MsgCallback cb) override {
        return Api()->FundDetailHisQuery(s, e, size, page, way, std::move(cb));
    }
    uint64_t FundHistoryQuery(const std::string& s, const std::string& e, int size, int page,
                              MsgCallback cb) override {
        return Api()->FundHistoryQuery(s, e, size, page, std::move(cb));
    }
    uint64_t FundTransfer(const std::string& way, double amount, const std::string& exchPwd,
                          const std::string& fundPwd, MsgCallback cb) override {
        return Api()->FundTransfer(way, amount, exchPwd, fundPwd, std::move(cb));
    }
    uint64_t FundQuery(MsgCallback cb) override { return Api()->FundQuery(std::move(cb)); }
    uint64_t RiskQuery(MsgCallback cb) override { return Api()->RiskQuery(std::move(cb)); }
    uint64_t ReqAccountInfoQuery(const std::string& no, const std::string& type,
                                 const std::string& num, MsgCallback cb) override {
        return Api()->ReqAccountInfoQuery(no, type, num, std::move(cb));
    }

private:
    static CTradeApi* Api() { return AfxGetTradeApi(); }
};

class RealKeyHttp : public ITraderKeyHttp {
public:
    int HttpPost(const CString& url, CString& reply) override {
        CHttpClient http;
        // The key and vector travel in the clear only to this machine, redirects included; the
        // answer is one small JSON object.
        http.SetSecureOrLoopbackOnly(64 << 10);
        return http.HttpPost(url, CString(), reply);
    }
};

class RealUi : public ITraderUi {
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        return CTZMessageBox(text, caption, type == 1 ? MB_OKCANCEL : MB_OK);
    }
    int MessageBoxFor(CWnd* page, const CString& text, const CString& caption, UINT type) override {
        // Modal to the main window alone, the box left the trading window (a window of its own)
        // taking input: a second transfer could be made under an open result box, whose box then
        // covered the first one and left it to be found later.
        CWnd* top = page && page->GetSafeHwnd() ? page->GetTopLevelParent() : nullptr;
        return CTZMessageBox(top, text, caption, type == 1 ? MB_OKCANCEL : MB_OK);
    }
    bool ClipboardText(std::string* ansi) override {
        if (!OpenClipboard(nullptr)) return false;
        bool ok = false;
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                *ansi = p;
                ok = true;
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
        return ok;
    }
    void ShowInformation(const CString& title, const CString& text) override {
        CInformationDlg popup;
        popup.SetText(text);
        popup.SetTitle(title);
        popup.DoModal();
    }
    tztrader::TradeDate Today() override {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tztrader::TradeDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    }
};

TraderSeams RealSeams() {
    static RealTradeApi api;
    static RealKeyHttp http;
    static RealUi ui;
    return TraderSeams{&api, &http, &ui};
}

TraderSeams& Current() {
    static TraderSeams seams = RealSeams();
    return seams;
}

}  // namespace

TraderSeams& GetTraderSeams() {
    return Current();
}

TraderSeams SetTraderSeams(const TraderSeams& seams) {
    TraderSeams old = Current();
    TraderSeams real = RealSeams();
    Current() = TraderSeams{seams.api ? seams.api : real.api, seams.http ? seams.http : real.http,
                            seams.ui ? seams.ui : real.ui};
    return old;
}
