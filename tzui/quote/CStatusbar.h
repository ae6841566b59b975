// The main dialog's bottom strip: a ticker of Au(T+D), Ag(T+D) and the dollar index (name, last
// price, arrow, change, change in percent), the rolling news, a read-only search box that opens
// the keyboard wizard, the clock with the connection icon and the connection state.
//
// The ticker subscribes the static codes of "SGE" and "FOREX" once, and the dynamic quote of each
// of the three instruments once, when its static data first arrives.
//
// Threads: answers arrive on data-centre threads (or at once inside ReqQuote on the UI thread).
// They reach the ticker map and the list of open requests only under the map lock, through a weak
// reference to the shared state, so an answer after the bar is gone is dropped; the callback
// posts WM_STATUSBAR_UPDATE to the bar and never touches a window. Painting, the timer and
// destroy run on the UI thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <tzwin/Afx.h>
#include <tzwin/Gdiplus.h>

#include "IMarketDataSource.h"

class CEditEx;
class CRollNews;
class CTZButton;

class CStatusbar : public CWnd {
public:
    struct tagMarketInfo {
        std::string code;
        float last = 0;
        float preClose = 0;
        float preSettlement = 0;
        std::string name;  // the static data's InstrumentName (UTF-8), empty until it comes
        std::string obj;   // code, '.', exchange, as the static answer gives them
    };
    struct tagStatusBarInfo {
        CString name;
        std::string obj;  // the contract whose format the figures take
        float last = 0;
        float change = 0;
        float changePercent = 0;
        float trend = 0;
    };
    enum { kSearchId = 1000, kClockId = 1001, kConnectId = 1002, kNewsId = 1003 };
    // Posted to the bar after every ticker update (wParam 0), and by its paint when the ticker
    // ends elsewhere than before (wParam 1: the news strip moves).
    static constexpr UINT WM_STATUSBAR_UPDATE = 2024;
    // 0 while the data centre is connected.
    using ConStatusFn = std::function<int()>;

    // owner: the browser popup manager that opens the news strip's own links. market and
    // conStatus: nullptr talks to the data centre.
    explicit CStatusbar(CWnd* owner, std::shared_ptr<IMarketDataSource> market = nullptr,
                        ConStatusFn conStatus = nullptr);
    ~CStatusbar() override;

    tagStatusBarInfo GetStatusBarInfo(const std::string& code);
    // The three texts the ticker shows for a code: price, change, percent; price and change with
    // the decimals of the contract's format (the skin's, else the server's).
    static std::vector<std::wstring> FormatInfo(const std::string& code,
                                                const tagStatusBarInfo& info);
    void NotifyWizard();
    // connected: 1 when the data centre is connected.
    void ChgConnectStatus(int connected);
    // Every request made so far: (request id, service).
    std::vector<std::pair<int, int>> GetOpenRequests() const;

    CEditEx* GetSearchBox() const { return m_pSearch; }
    CRollNews* GetRollNews() const { return m_pNews; }
    CTZButton* GetClockButton() const { return m_pClock; }
    CTZButton* GetConnectButton() const { return m_pConnect; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    LRESULT OnStatusUpdate(WPARAM wParam, LPARAM lParam);
    int ReqStaticStatus(const std::string& exchange);
    void InsertMarketInfo(tagMarketInfo& info);
    void ReSize();
    void DrawStatusBarInfo(CDC* pDC, const CRect& rc);
    void LoadImageW();
    DECLARE_MESSAGE_MAP()

private:
    // The search box: it only opens the wizard, so the keys stay with the window that had them
    // (the focus a click gives it goes straight back there).
    class SearchBox;
    // What the data callbacks reach; outlives the window while a callback runs.
    struct State {
        std::shared_ptr<IMarketDataSource> market;
        mutable std::recursive_mutex lock;  // guards everything below
        std::map<std::string, tagMarketInfo> infos;
        std::vector<std::pair<int, int>> requests;
        std::set<std::string> dynaObjs;  // the dynamic quotes subscribed, once each
        HWND hwnd = nullptr;
    };
    static int Request(const std::shared_ptr<State>& state, tzproto::ServiceType service,
                       const std::string& obj);
    static void UpdateStatus(const std::shared_ptr<State>& state, const CMarketAnswer& answer);
    static void Insert(State& state, const tagMarketInfo& info);

    int m_nextCtrlId = 1000;
    // Where the ticker's last paint ended: the news strip starts after it.
    int m_tickerRight = 0;
    COLORREF m_bkColor;
    CEditEx* m_pSearch = nullptr;
    CRollNews* m_pNews = nullptr;
    CTZButton* m_pClock = nullptr;
    CTZButton* m_pConnect = nullptr;
    Gdiplus::Image* m_pImgConnected = nullptr;
    Gdiplus::Image* m_pImgDisconnected = nullptr;
    Gdiplus::Image* m_pImgSearch = nullptr;
    Gdiplus::Image* m_pImgUp = nullptr;
    Gdiplus::Image* m_pImgDown = nullptr;
    Gdiplus::Image* m_pImgBack = nullptr;
    CWnd* m_pOwner;
    ConStatusFn m_conStatus;
    LOGFONTW m_font{};
    std::shared_ptr<State> m_state;
};
