// The rows list of the bracket editor: a header ("设置时间", "手数", "止损价", "止盈价", "操作")
// and one row per bracket with its setting time, three fields (lots, stop-loss and take-profit
// price) and a delete button. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include <tzwin/Afx.h>

class CEditEx;
class CTZButton;

struct BracketOrderRow {
    int index = 0;
    CString time;
    CEditEx* lotsEdit = nullptr;
    CEditEx* stopEdit = nullptr;
    CEditEx* takeEdit = nullptr;
    CTZButton* deleteButton = nullptr;
};

class CTradeScrollWnd : public CWnd {
public:
    static constexpr int kHeaderHeight = 25, kRowHeight = 35, kFieldHeight = 20;

    CTradeScrollWnd();
    ~CTradeScrollWnd() override;

    void AddRow(const CString& lots, const CString& stop, const CString& take, const CString& time);
    void DeleteRow(int index);
    void DeleteAllRows();
    const std::vector<BracketOrderRow>& Rows() const { return m_rows; }
    // Called with the row index when a row's delete button is pressed.
    std::function<void(int)> onDelete;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Resize();
    CEditEx* MakeField(const CString& text);

    std::vector<BracketOrderRow> m_rows;
    UINT m_nextId = 1001;
};
