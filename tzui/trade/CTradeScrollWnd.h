// The rows list of the bracket editor: a header (the column titles the editor gives) and one row
// per bracket with its setting time, three fields (lots, stop-loss and take-profit price) and a
// delete button. The rows scroll under the header when they outgrow the list. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include <CScrollPanel.h>

class CEditEx;
class CTZButton;
class CTradeScrollWndTitle;

struct BracketOrderRow {
    int index = 0;
    CString time;
    CRect timeCell;  // where the time is painted, in the list's content coordinates
    CEditEx* lotsEdit = nullptr;
    CEditEx* stopEdit = nullptr;
    CEditEx* takeEdit = nullptr;
    CTZButton* deleteButton = nullptr;
};

class CTradeScrollWnd : public CScrollPanel {
public:
    static constexpr int kHeaderHeight = 25, kRowHeight = 35, kFieldHeight = 20;
    // A row's fields with their margins above and below.
    static constexpr int kRowStep = 2 * ((kRowHeight - kFieldHeight) / 2) + kFieldHeight;

    CTradeScrollWnd();
    ~CTradeScrollWnd() override;

    // Before Create, or at any time (the header repaints).
    void SetTitles(const std::vector<CString>& titles);
    void SetColumnWidths(const std::vector<int>& widths);

    void AddRow(const CString& lots, const CString& stop, const CString& take, const CString& time);
    void DeleteRow(int index);
    void DeleteAllRows();
    const std::vector<BracketOrderRow>& Rows() const { return m_rows; }
    CTradeScrollWndTitle* Title() const { return m_title; }
    // Called with the row index when a row's delete button is pressed.
    std::function<void(int)> onDelete;

    int OnCreate(LPCREATESTRUCT cs) override;

protected:
    void Resize(UINT sizeType, int clientW, int clientH, int dx, int dy) override;
    void DrawContent(CDC* dc, const CRect& view) override;
    void OnDestroy() override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CEditEx* MakeField(const CString& text);
    // The scroll size for the rows there are now.
    void UpdateFixedSize();

    std::vector<BracketOrderRow> m_rows;
    std::vector<CString> m_titles;
    std::vector<int> m_widths;
    CTradeScrollWndTitle* m_title = nullptr;
    UINT m_nextId = 1001;
};
