// CTzBarButtons: the flat text buttons that the framework's bars draw in their own client area
// (no child window per button): hit testing, hover and pressed state, painting through CDC.
//
// Threads: the UI thread (the bar that owns it).
#pragma once

#include <vector>

#include <tzwin/Afx.h>

struct TzBarColors {
    COLORREF back = RGB(28, 31, 38);
    COLORREF text = RGB(190, 194, 201);
    COLORREF hotBack = RGB(52, 58, 70);
    COLORREF hotText = RGB(255, 255, 255);
    COLORREF selBack = RGB(26, 143, 245);
    COLORREF selText = RGB(255, 255, 255);
};

class CTzBarButtons {
public:
    struct Button {
        int index = 0;
        CString text;
        CRect rect;
        bool visible = true;
    };

    void Clear() { m_buttons.clear(); }
    void Add(int index, const CString& text) { m_buttons.push_back({index, text, CRect(), true}); }
    std::vector<Button>& Buttons() { return m_buttons; }
    Button* Find(int index);
    // The index of the button under the point, -1 for none.
    int HitTest(CPoint pt) const;

    // Mouse tracking; each answers whether the look changed (the owner repaints).
    bool OnMove(CPoint pt);
    bool OnLeave();
    bool OnDown(CPoint pt);
    // The index clicked (down and up on the same button), -1 otherwise.
    int OnUp(CPoint pt);

    void SetSelected(int index) { m_selected = index; }
    int GetSelected() const { return m_selected; }
    int GetHot() const { return m_hot; }

    void Paint(CDC& dc, CFont* font, const TzBarColors& colors) const;

private:
    std::vector<Button> m_buttons;
    int m_hot = -1;
    int m_pressed = -1;
    int m_selected = -1;
};
