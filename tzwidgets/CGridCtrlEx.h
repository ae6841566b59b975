// The program's grid: CGridCtrl with the program's defaults, the grid's index and its messages
// to the parent (WidgetMessages.h): 2377 on every left press (after the press was recorded, the
// header is row 0, outside every cell row and column are -1), 2378 on a double click, 2380 after
// a column drag moved a column, 2384 after the user resized a column, 2385 when a key moved the
// focus cell, 2394 on button up over a header cell. All are sent, with the index as lParam
// unless the message says otherwise.
#pragma once

#include "CGridCtrl.h"

class CGridCtrlEx : public CGridCtrl {
    DECLARE_DYNCREATE(CGridCtrlEx)
public:
    CGridCtrlEx();
    ~CGridCtrlEx() override = default;

    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    // The cell of the last left press (-1 outside every cell), until the next press.
    int GetLastClickRow() const { return m_lastClick.row; }
    int GetLastClickCol() const { return m_lastClick.col; }

protected:
    void OnGridClick(CCellID cell) override;
    void OnGridDblClick(CCellID cell) override;
    void OnGridColumnMoved(int from, int to) override;
    void OnGridColumnResized(int col, int width) override;
    void OnGridKeyMoved(int row, UINT key) override;
    void OnGridFixedRowUp(int col) override;

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
    int m_nIndex = 0;
};
