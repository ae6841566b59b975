#include "TraderSeams.h"

#include <ctime>

#include <tzwin/Clipboard.h>
#include <tzwin/MessageBox.h>

#include "CInformationDlg.h"
#include "CTZMessageBox.h"

#include "CHttpClient.h"
#include "trade/CTradeApiSource.h"

namespace {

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
    static RealKeyHttp http;
    static RealUi ui;
    return TraderSeams{CTradeApiSource::Instance(), &http, &ui};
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
