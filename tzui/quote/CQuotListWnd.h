// The quote list: the list model of one market (or the favourites "ZXPZ"), its grid rebuilt once
// a second from the skin's quote-list columns, and the gold ratio strip above the grid while the
// "GOLD" list shows. Selecting a row makes its instrument the program's current one.
//
// Threads: static answers may arrive on a data-centre thread; they are copied into the window's
// mailbox (through a weak reference, so an answer after the window is gone is dropped), whose
// first answer of a batch posts WM_QUOTELIST_STATIC to the window. The model, the layout and the
// grid are touched only on the UI thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tzwin/Afx.h>
#include <tzwin/CMailbox.h>
#include <tzwin/Gdiplus.h>

#include "CExchange.h"
#include "CGridItemMgr.h"
#include "CGridLayout.h"
#include "IMarketDataSource.h"
#include "base.pb.h"
#include "TzCfg.h"

class CGridCtrlEx;
class CSSCustomTab;
class CTZButton;
class CUnivGoldIndiInfoWnd;

class CQuotListWnd : public CWnd {
public:
    enum {
        kTabHeight = 30,
        kTabWidth = 108,
        kRowHeight = 30,
        kTabId = 1001,
        kGridId = 1002,
        kLeftBtnId = 1003,
        kRightBtnId = 1004,
        kGoldId = 1005,
        kScrollBtnWidth = 30
    };
    // Posted to the window when static answers wait in the queue.
    static constexpr UINT WM_QUOTELIST_STATIC = WM_USER + 102;
    // Quotes wait in the exchange's store: they are shown at once, not at the next second.
    static constexpr UINT WM_QUOTELIST_QUOTES = WM_USER + 103;

    // market: nullptr talks to the data centre; markets: empty takes the shown markets.
    explicit CQuotListWnd(std::shared_ptr<IMarketDataSource> market = nullptr,
                          std::vector<TMarketsInfo> markets = {});
    ~CQuotListWnd() override;

    // Shows the list of a market id or "ZXPZ"; a step change of page type 1 or 2 calls it.
    void ShowList(const std::string& listId);

    static CGridItemMgr::EmCGridLayout GetLayoutType(const std::string& listId);
    CGridCtrlEx* GetGrid() const { return m_pGrid; }
    CSSCustomTab* GetTabs() const { return m_pTab; }
    CUnivGoldIndiInfoWnd* GetGoldStrip() const { return m_pGold; }
    CTZButton* GetLeftButton() const { return m_pLeftBtn; }
    CTZButton* GetRightButton() const { return m_pRightBtn; }
    // true while the leading tabs show (when not all of them fit).
    bool IsTabsFromLeft() const { return m_bTabsFromLeft; }
    CExchange* GetModel() const { return m_exchange.get(); }

    // Enter in the grid opens the focus row's contract, as a double click on it does.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnStaticAnswer(WPARAM wParam, LPARAM lParam);
    LRESULT OnQuotesWaiting(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotifyIndiTableMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmGridctrlClickoncell(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmGridctrlDblclkoncell(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmGridctrlKeydown(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmGridctrlClickupfixrow(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmGrdictrlOndrop(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmGridctrlResizecol(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmSsbuttonexButtonup(WPARAM wParam, LPARAM lParam);

    void ReqStatic(const std::string& listId);
    void DCCallback(const CMarketAnswer& answer);
    void SetCurObj(const std::string& objId);
    void ZXPZCallback(UINT, LPARAM);
    void RedrawGrid();
    void ReSize();
    // Shows as many tabs as fit in area: the leading or the trailing ones.
    void ReSizeTabLRBtn(const CRect& area);
    void SetGridFocusRow(int row);
    void NotifyWndsSwitchObj(const std::string& objId);
    DECLARE_MESSAGE_MAP()

private:
    using Inbox = tzwin::CMailbox<MarketAnswerPtr>;
    const TMarketsInfo* FindMarket(const std::string& id) const;
    // Row checks shared by click, key and double click: 0 with the id, else -1, -2 or -3.
    int ObjOfRow(int row, std::string& objId) const;
    // The detail page of the row's contract (the minute chart): the result of ObjOfRow.
    int OpenRow(int row);
    void SelectLoaded(const std::vector<std::string>& ids);
    // Selects the whole row of the current instrument where the rows now stand; false when the
    // list does not hold it.
    bool SelectCurrentRow();

    COLORREF m_borderColor;
    COLORREF m_bkColor;
    COLORREF m_tabRowColor;
    CSSCustomTab* m_pTab = nullptr;
    CGridCtrlEx* m_pGrid = nullptr;
    CTZButton* m_pLeftBtn = nullptr;
    CTZButton* m_pRightBtn = nullptr;
    CUnivGoldIndiInfoWnd* m_pGold = nullptr;
    bool m_bShowGold = false;
    // Icon 24 (normal, light, press, disabled), then icon 25.
    std::vector<Gdiplus::Image*> m_btnImages;
    bool m_bTabsFromLeft = true;
    CGridLayout m_layout;
    bool m_bLayoutDirty = true;  // the columns changed since the grid was built
    // The model row each grid row was built from (grid row i + 1).
    std::vector<const lua_calculator*> m_shownRows;
    // The columns that show or are coloured by each value, as of the last grid build.
    std::map<std::string, std::vector<int>> m_columnsOf;
    std::shared_ptr<CExchange> m_exchange;
    int m_staticReqId = -1;
    int m_zxpzRegId = -1;
    std::vector<TMarketsInfo> m_markets;
    std::shared_ptr<IMarketDataSource> m_market;
    std::shared_ptr<Inbox> m_inbox;
};
