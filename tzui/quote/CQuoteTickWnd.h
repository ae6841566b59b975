// The deal list of one contract: formatted tick rows (time, price, volume, the price coloured
// against the previous settlement or close) laid into several grids side by side, as pages that
// run down one grid and on into the next, or as the latest rows that fit.
//
// Each grid is a CGridCtrlEx child (ids from 1000) with a header row and alternating row colours;
// the window paints the one-pixel gaps between them. Threads: UI thread only.
#pragma once

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CGridCtrlEx;

class CQuoteTickWnd : public CWnd {
public:
    enum EmTickAlign { TICK_ALIGN_LATEST = 0, TICK_ALIGN_PAGES = 1 };
    static constexpr int kRowHeight = 25;

    struct tagGVStatic {
        std::string code, name, exchange;
        double preClose = 0;
        double preSettlement = 0;
    };
    struct tagGVTick {
        int64_t time = 0;
        double price = 0;
        int64_t volume = 0;
    };
    struct tagGVTickRow {
        CString time, price, volume;
        COLORREF priceColor = 0;
    };

    explicit CQuoteTickWnd(int count = 1, EmTickAlign align = TICK_ALIGN_LATEST);
    ~CQuoteTickWnd() override;

    void SetStatic(const tagGVStatic& st);
    void SetTicks(const std::vector<tagGVTick>& ticks);
    void SetDataAlignment(EmTickAlign align) { m_align = align; }
    void EnableKeyDown(bool on) { m_bKeys = on; }
    void SetFocus();
    void RedrawGrid();
    // Up, PageUp, Down, PageDown page; Enter is swallowed.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetPageCount() const { return m_nPages; }
    int GetCurrentPage() const { return m_nPage; }
    int GetColumnCount() const { return m_nColumns; }
    const std::vector<tagGVTickRow>& GetRows() const { return m_rows; }
    // The rows grid k shows below its header, oldest first.
    const std::vector<int>& GetShownRows(int grid) const { return m_shown.at(grid); }
    const std::string& GetContract() const { return m_strContract; }
    // Grid k, null before the window exists.
    CGridCtrlEx* GetGrid(int k) const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

private:
    // The column keys the contract shows: time and price, and the volume unless the quote
    // panel's layout says the contract has none.
    std::vector<std::string> ColumnKeys() const;
    void FillGrid(int k, int rowCount);
    // Widths and text margins of a grid's columns: equal columns as long as every text shown
    // fits with its margin, else room for each whole text first.
    struct ColumnLayout {
        std::vector<int> widths;
        std::vector<int> margins;
    };
    ColumnLayout LayOutColumns(CGridCtrlEx* grid, const std::vector<std::string>& keys,
                               const std::vector<int>& shown, int width,
                               const LOGFONTW& font) const;

    int m_nGrids;
    std::vector<std::unique_ptr<CGridCtrlEx>> m_grids;
    COLORREF m_bkColor, m_rowColor1, m_rowColor2, m_textColor;
    EmTickAlign m_align;
    std::vector<CRect> m_gridRects;
    std::vector<std::vector<int>> m_shown;
    int m_nPages = 0;
    int m_nPage = -1;
    bool m_bFollowLatest = true;
    bool m_bKeys = false;
    int m_nColumns = 3;
    std::string m_strContract, m_strCode, m_strName, m_strExchange;
    double m_preClose = 0, m_preSettlement = 0;
    std::vector<tagGVTickRow> m_rows;
};
