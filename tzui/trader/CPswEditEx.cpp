/*
 * Adds a strip with a keyboard picture to the right side of an edit. OnSize sets the strip's
 * rectangle, and the mouse handlers, the cursor choice and the drawing all work from it. A press
 * only posts a message, so showing a keypad is left to the parent.
 */
#include "CPswEditEx.h"

#include <tzwin/CDC.h>

#include "CImageOpt.h"
#include "CWidgetSkin.h"

#include "TraderMessages.h"

namespace {

Gdiplus::Image* Image(const char* relative) {
    std::string path = CWidgetSkin::ImagePath(relative);
    return path.empty() ? nullptr : CImageOpt::AddImage(path);
}

}  // namespace

CPswEditEx::CPswEditEx() = default;

CPswEditEx::~CPswEditEx() {
    ReleaseImages();
}

void CPswEditEx::ReleaseImages() {
    // Runs from OnDestroy and again from the destructor; the pointers are nulled below so that a
    // reference is not given back twice.
    CImageOpt::DelImage(m_normal);
    CImageOpt::DelImage(m_hot);
    m_normal = m_hot = nullptr;
}

int CPswEditEx::OnCreate(LPCREATESTRUCT cs) {
    if (CEditEx::OnCreate(cs) == -1) return -1;
    m_normal = Image("img0\\keyboard\\jianpan_01.png");
    m_hot = Image("img0\\keyboard\\jianpan_03.png");
    return 0;
}

void CPswEditEx::OnDestroy() {
    ReleaseImages();
    CEditEx::OnDestroy();
}

void CPswEditEx::OnSize(UINT type, int cx, int cy) {
    CEditEx::OnSize(type, cx, cy);
    // A width of 200 gives a strip from x 170 to 200.
    m_keyboard = CRect(cx - kKeyboardWidth, 0, cx, cy);
}

void CPswEditEx::OnLButtonDown(UINT flags, CPoint point) {
    m_hover = m_keyboard.PtInRect(point) != FALSE;
    if (m_hover)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_PSWEDIT_KEYBOARD, 0, (LPARAM)GetDlgCtrlID());
    CEditEx::OnLButtonDown(flags, point);
}

void CPswEditEx::OnMouseMove(UINT flags, CPoint point) {
    bool hover = m_keyboard.PtInRect(point) != FALSE;
    // Repaints only when the pointer crosses the strip's edge, not on each move.
    if (hover != m_hover) {
        m_hover = hover;
        InvalidateRect(&m_keyboard, FALSE);
    }
    CEditEx::OnMouseMove(flags, point);
}

BOOL CPswEditEx::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    if (!m_keyboard.IsRectEmpty() && p.x >= m_keyboard.left) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CEditEx::OnSetCursor(wnd, hitTest, message);
}

void CPswEditEx::DrawOver(CDC* dc) {
    CEditEx::DrawOver(dc);
    // Without a hot image the normal one serves both states; without either, nothing is drawn.
    Gdiplus::Image* image = m_hover && m_hot ? m_hot : m_normal;
    if (!image || m_keyboard.IsRectEmpty()) return;
    int w = (int)image->GetWidth(), h = (int)image->GetHeight();
    Gdiplus::Graphics g(dc->GetSafeHdc());
    g.DrawImage(image, m_keyboard.left + (m_keyboard.Width() - w) / 2,
                m_keyboard.top + (m_keyboard.Height() - h) / 2, w, h);
}
