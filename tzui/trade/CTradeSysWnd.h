// The trading window: a top-level popup with the funds and risk of the account in its title, a
// refresh button, the menu tree down the left and one trade view at a time on the right (first
// the trade panel). It reacts to the trade service's notices (a remote login, a missing key),
// keeps the stop-order store of the session, and ends the trading login when it closes.
//
// The main window creates it after the trade login (notify_proc_trade_login): `new CTradeSysWnd`,
// then `Create(CTradeSysWnd::IDD, desktop)`; it deletes itself after its last message, raising
// notify_proc_trade_logout. It closes on IDCANCEL (CloseTradeSysWnd of the main window posts it)
// and asks the main window to log in again with WM_TRADE_RELOGIN. Commands reach it as
// "TradeSysWnd?Wnd=trade&...".
//
// Threads: UI thread only. Service answers arrive on the clients' delivery threads and reach
// the window's state through the UI poster of TradeWndServices.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CPopupWindow.h"
#include "CStopOrders.h"
#include "CTradeSysModel.h"
#include "TradeRecords.h"
#include "TradeWndContext.h"
#include "TradeViewIds.h"
#include "TraderMessages.h"

class CTabTreeBar;
class CTraderPage;
class CTZButton;
class CTZPicture;

class CTradeSysWnd : public CPopupWindow {
    DECLARE_DYNAMIC(CTradeSysWnd)
public:
    enum { IDD = 2000 };

    // With the neighbours installed now (TradeWndContext::Installed).
    CTradeSysWnd();
    CTradeSysWnd(UINT nIDTemplate, CWnd* pParent);
    // With the neighbours given; its views get the same, with this window and its stop orders.
    explicit CTradeSysWnd(const TradeWndContext& context);
    ~CTradeSysWnd() override;

    // The window of the process, null when none.
    static CTradeSysWnd* Instance();
    // Where the window first opens: 1280 x 360, below the main window where it fits, else along
    // the bottom of the main window, just above its status bar (statusBar, screen coordinates,
    // when it shows one), or of the work area without a main window; never over the main
    // window's title bar, always inside the work area. mainClient is the main window's client
    // area in screen coordinates: the window is never wider than it nor reaches past its sides.
    static CRect FirstPlacement(const CRect& workArea, const CRect* mainClient,
                                const CRect* statusBar = nullptr);

    // Where the window sits while it keeps to the main window (FirstPlacement for the main
    // window as it is now): after the main window was resized, maximised, restored or moved,
    // the window follows it, unless the trader has placed it elsewhere. Runs on the window's
    // one-second timer.
    void FollowMainWindow();

    // The command handler of "TradeSysWnd" (always false).
    bool GetMessageFromCenter(std::string target, std::string parameters);
    void DrawTitle(CTitleBar* pBar, CDC* pDC) override;
    void ReqQueryAccount();
    void Resize();
    // Shows the view of a menu-tree id (WM_TRADE_SHOW_VIEW).
    void OnTabTreeChange(int id);

    // The window's parts (tests, the views).
    CTradeSysModel& Model() { return *m_model; }
    CStopOrders& StopOrders() { return *m_stops; }
    CTabTreeBar* Tree() const { return m_tree; }
    int CurrentId() const { return m_currentId; }
    CTraderPage* CurrentView() const { return m_view; }
    CTraderPage* View(int id) const;
    // The title's logo was loaded (a missing image leaves the title without it).
    bool HasLogo() const { return m_logo != nullptr; }
    // The title's value texts as last drawn: caption -> value.
    const std::map<std::wstring, std::wstring>& TitleValues() const { return m_titleValues; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT OnTreeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnChangeButtonStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotifyTradeSystemWnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshMoney(WPARAM wParam, LPARAM lParam);
    LRESULT OnReqQueryAutoStopOrder(WPARAM wParam, LPARAM lParam);
    LRESULT OnReqQueryStopOrder(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseOrderClearStopOrder(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Init();
    // Shows the view of id, making it on its first choice; true when it was just made.
    bool SetView(int id);
    std::unique_ptr<CTraderPage> MakeView(int id);
    // What the views are made with: the window's neighbours, the window and its stop orders.
    TradeWndContext ViewContext();
    // The main window's client area and status bar (screen coordinates) as FirstPlacement takes
    // them; the work area in any case. False without a visible main window.
    bool MainWindowArea(CRect& work, CRect& main, CRect& bar, bool& haveBar);

    TradeWndContext m_ctx;
    std::unique_ptr<CTradeSysModel> m_model;
    std::unique_ptr<CStopOrders> m_stops;
    uint64_t m_activeSerial = IConfigSource::kNoRequest;
    CTabTreeBar* m_tree = nullptr;
    std::map<int, std::unique_ptr<CTraderPage>> m_views;
    CTraderPage* m_view = nullptr;
    int m_currentId = kViewTrade;
    CTZButton* m_refresh = nullptr;
    CTZButton* m_help = nullptr;
    CTZPicture* m_logo = nullptr;
    int m_helpLeft = 0, m_helpWidth = 0, m_helpHeight = 0;
    std::map<std::wstring, std::wstring> m_titleValues;
    // Kept to the main window until the trader moves or sizes the window: where it was put and
    // the main window's client area it was put for.
    bool m_keepsToMain = false;
    CRect m_placed, m_placedFor;
};
