// The header of the bracket editor's rows list: the column titles side by side from the left
// edge, each in a cell of its width as tall as the header, the fifth moved 10 pixels right.
// It stays on top while the rows scroll under it. UI thread only.
#pragma once

#include <vector>

#include <tzwin/Afx.h>

class CTradeScrollWndTitle : public CWnd {
public:
    void SetTitles(const std::vector<CString>& titles) { m_titles = titles; }
    void SetColumnWidths(const std::vector<int>& widths) { m_widths = widths; }
    // The list's horizontal scroll offset (0 or negative).
    void SetOffset(int dx) { m_dx = dx; }
    // The cell of column i in the header's client coordinates (empty beyond the titles).
    CRect TitleRect(int i) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_titles;
    std::vector<int> m_widths;
    int m_dx = 0;
};
