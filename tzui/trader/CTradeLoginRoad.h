// CTradeLoginRoad: what the trade login dialog does when the user logs in: it fetches the trade
// key and vector from the key service with the market-data login token, checks the account and
// password typed, sends the trade login and handles its answer (trade-user record, remembered
// names, start of the trade session).
//
// Threads: every operation and every call into the view runs on the UI thread. The login answer
// arrives on the trade client's delivery thread; the callback only posts a copy to the road's
// own message window, so a late answer after the road is gone is dropped, never delivered.
//
// The trade password is held by the road while the login is under way and handed to the trade
// session when the login succeeds (the transfer form sends it with each transfer); a refused or
// failed login overwrites it. The caller's text is overwritten at once.
#pragma once

#include <cstdint>
#include <string>

#include <tzwin/Afx.h>

#include "base.pb.h"

// The dialog's side of the login road.
class ITradeLoginView {
public:
    virtual ~ITradeLoginView() = default;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void EnableInputs(bool enable) = 0;
    virtual bool RememberChecked() = 0;
    // The trade server accepted the login: the dialog ends with IDOK.
    virtual void OnLoginSucceeded() = 0;
};

class CTradeLoginRoad : public CWnd {
public:
    explicit CTradeLoginRoad(ITradeLoginView* view);
    ~CTradeLoginRoad() override;

    // The login road; password is overwritten before it returns. True when the login request
    // was sent, false when the road stopped before (the status line says why).
    bool DoLogin(const CString& account, CString& password);
    // The key fetch; true when the key and vector were handed to the trade client.
    bool FetchTradeKey();

    // The key service address for a token: KeyUrl + "?token=" + the token percent-encoded.
    static CString KeyServiceAddress(const std::string& keyUrl, const std::string& utf8Token);

    uint64_t LoginSerial() const { return m_loginSerial; }

    static const wchar_t* const kFetchingKey;
    static const wchar_t* const kLoggingIn;

protected:
    LRESULT OnLoginAnswer(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void HandleAnswer(const tzproto::BaseMsg& msg);

    ITradeLoginView* m_view;
    uint64_t m_loginSerial = ~0ULL;
    std::string m_account;   // UTF-8, of the login under way
    std::string m_password;  // UTF-8, of the login under way (the bytes the login sent)
};
