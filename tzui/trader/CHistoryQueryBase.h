// CHistoryQueryBase: the base of the history views of the trading window (orders, deals, bank
// transfers, fund changes): a start and an end date, the range check (at most 32 days, start not
// after end), the request of the view and the list of its answer (page 1 of 100 records).
// Answers are parsed and the list rebuilt on the UI thread only.
//
#pragma once

#include "CTraderPage.h"

class CComBoxEx;
class CMonthCalCtrl;
#include "TraderMessages.h"

class CHistoryQueryBase : public CTraderPage {
public:
    void RefreshView() override { OnQuery(); }
    // The query button: checks the range and sends the view's request. False when refused.
    bool OnQuery();

    // A filter combo box changed (0 the first, 1 the second): store the text and query again.
    void SelectFilter(int which, const CString& text);
    // The text chosen in a filter combo box (0 the first); "全部" until one is chosen.
    CString FilterText(size_t which) const;

    const TraderTable& Table() const { return m_table; }
    CGridCtrlEx* Grid() const { return m_grid; }
    CComBoxEx* Filter(size_t i) const { return i < m_filters.size() ? m_filters[i] : nullptr; }

protected:
    virtual int AnswerId() const = 0;
    virtual std::vector<CString> Titles() const = 0;
    // Sends the request for the eight-digit dates; returns its serial.
    virtual uint64_t Query(const std::string& start, const std::string& end) = 0;
    virtual void Parse(const tzproto::BaseMsg& answer) = 0;
    virtual int Records() const = 0;
    virtual std::vector<CString> Cells(int record) const = 0;
    virtual int ColumnWidth(int column) const = 0;
    // DT_ flags of a header cell and of a value cell of a column; left by default.
    virtual UINT HeaderFormat(int) const { return DT_LEFT | DT_VCENTER | DT_SINGLELINE; }
    virtual UINT ValueFormat(int) const { return DT_LEFT | DT_VCENTER | DT_SINGLELINE; }
    // Captions of the view's filter combo boxes, left to right; the date edits follow them.
    virtual std::vector<CString> FilterLabels() const = 0;
    // The items of each filter combo box; "全部" is chosen at creation.
    virtual std::vector<std::vector<CString>> FilterItems() const = 0;
    LRESULT OnFilterChange(WPARAM wParam, LPARAM lParam);
    // A press in a date edit drops the calendar under it; a day picked there fills that edit.
    LRESULT OnEditPress(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
    // The contract filter: the store's active contract codes without their exchange, then "全部".
    static std::vector<CString> ContractFilterItems();
    static std::vector<CString> TradeTypeFilterItems() {
        return {L"全部", L"延期开多仓", L"延期开空仓", L"延期平多仓", L"延期平空仓"};
    }
    int DateLeft() const { return 80 + 265 * (int)FilterLabels().size(); }
    void Draw(CDC* dc) override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    static constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

    // Price text with the contract's decimals when the store holds the contract, else "%.2f".
    static CString PriceText(const std::string& prodCode, double price);

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    // Places the controls of the view (the base: the grid from y 45 down).
    virtual void Layout(int cx, int cy);
    LRESULT OnTradeQueryReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void FillGrid(bool headerOnly);

    TraderTable m_table;
    // The date range: start edit 1005, end edit 1006, calendar 1004.
    CGridCtrlEx* m_grid = nullptr;       // owned; child 1000
    CTZButton* m_queryButton = nullptr;  // owned; child 1001
    std::vector<CComBoxEx*> m_filters;   // owned; children 1001 and 1002, indexes 0 and 1
    std::vector<CString> m_filterTexts;  // the chosen texts, indexed like m_filters
    static constexpr int kGridTop = 45;
};
