// The header of the automatic bracket settings list: three groups of the column titles
// ("合约代码", "止损", "止盈"), one per contract cell, moved with the list's horizontal scroll.
// It stays on top while the rows scroll under it. UI thread only.
#pragma once

#include <tzwin/Afx.h>

class CScrollWndTitle : public CWnd {
public:
    // The list's horizontal scroll offset (0 or negative).
    void SetOffset(int dx) { m_dx = dx; }
    int Offset() const { return m_dx; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    int m_dx = 0;
};
