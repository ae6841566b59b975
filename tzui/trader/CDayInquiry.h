// CDayInquiry: the base of the same-day views of the trading window (transfers, positions,
// orders, deals). A view sends one fixed request (page 1 of 10 records) each time it is chosen
// and shows the whole answer; the answer is parsed and the list rebuilt on the UI thread only.
#pragma once

#include <optional>

#include "CTraderPage.h"
#include "TraderMessages.h"

class CDayInquiry : public CTraderPage {
public:
    void RefreshView() override;
    const TraderTable& Table() const { return m_table; }
    CGridCtrlEx* Grid() const { return m_grid; }

protected:
    // The answer id the view accepts.
    virtual int AnswerId() const = 0;
    virtual std::vector<CString> Titles() const = 0;
    virtual uint64_t SendQuery(MsgCallback cb) = 0;
    // Replaces the view's reply by the answer's body (UI thread).
    virtual void Parse(const tzproto::BaseMsg& answer) = 0;
    virtual int Records() const = 0;
    // The cells of one record of the reply.
    virtual std::vector<CString> Cells(int record) const = 0;
    virtual int ColumnWidth(int) const { return 100; }
    // DT_ flags of a cell (row 0 the header).
    virtual UINT CellFormat(int, int) const { return DT_CENTER | DT_VCENTER | DT_SINGLELINE; }
    virtual int Margin() const { return 0; }
    // The text colour of a record's cell; none of its own (the table's colour) by default.
    virtual std::optional<COLORREF> CellColour(int, int) const { return std::nullopt; }

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnQueryReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void FillGrid();

    TraderTable m_table;
    CGridCtrlEx* m_grid = nullptr;  // owned; child 1000
};
