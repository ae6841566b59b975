// The proxy settings popup "代理设置": a proxy on or off, its protocol, address, port, user and
// password. OK stores them (ProxySettingsForm, the "proxy" section of config.json); Cancel or the
// close button stores nothing. The window refills its record from the configuration each time it
// is created; the user and password edits start empty.
//
// Threads: the UI thread only. Ownership: the popup owns its children.
#pragma once

#include "CIpChecker.h"

#include <CCheckEx.h>
#include <CEditEx.h>
#include <CPopupWindow.h>
#include <CTZButton.h>

#include <TzCfg.h>

#include <array>
#include <memory>

class CProxySettingWnd : public CPopupWindow {
    DECLARE_DYNAMIC(CProxySettingWnd)
public:
    using CIpChecker = ::CIpChecker;
    enum { IDD = 131 };
    enum : UINT {
        kOk = 1000,
        kCancel = 1001,
        kUseProxy = 1002,
        kHttp = 1003,  // 1003..1006: HTTP, SOCKS4, SOCKS4A, SOCKS5
        kAddress = 1007,
        kPort = 1008,
        kUser = 1009,
        kPassword = 1010,
    };

    // The id is ignored: the window always uses its own template.
    CProxySettingWnd(UINT nID, CWnd* pParent);
    ~CProxySettingWnd() override;

    CCheckEx* GetCheck(UINT id);
    CEditEx* GetEdit(UINT id);
    CTZButton* GetButton(UINT id);
    int GetProtocol() const { return m_info.protocol; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    void OnPaint() override;
    LRESULT OnCheckChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    void SetProxyCtrlsEnabled(bool on);
    void Layout();
    DECLARE_MESSAGE_MAP()

private:
    struct Rects;
    TProxyInfo m_info;
    std::unique_ptr<CTZButton> m_ok, m_cancel;
    std::unique_ptr<CCheckEx> m_useProxy;
    std::array<std::unique_ptr<CCheckEx>, 4> m_protocols;
    std::array<std::unique_ptr<CEditEx>, 4> m_edits;  // address, port, user, password
    CRect m_rcAddrLabel, m_rcColon, m_rcUserLabel, m_rcPwdLabel;
};
