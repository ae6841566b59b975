#include "CBrowserTitleWnd.h"

#include "TzCfg.h"

#include <tzwin/gdiplus/Bitmap.h>
#include <tzwin/gdiplus/Graphics.h>

#include <filesystem>

IMPLEMENT_DYNAMIC(CBrowserTitleWnd, CWnd)

BEGIN_MESSAGE_MAP(CBrowserTitleWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CBrowserTitleWnd::OnButtonUp)
END_MESSAGE_MAP()

namespace {

struct Look {
    COLORREF normal, hover, pressed;
};
const Look kLooks[CBrowserTitleWnd::kButtons] = {
    {RGB(232, 234, 237), RGB(209, 209, 209), RGB(184, 184, 184)},
    {RGB(232, 234, 237), RGB(209, 209, 209), RGB(184, 184, 184)},
    {RGB(232, 234, 237), RGB(232, 17, 35), RGB(241, 112, 122)},
};

// An image of the skin: a path of img0.json is relative to the program folder, or to its cfg/.
std::unique_ptr<Gdiplus::Bitmap> LoadSkinImage(const std::string& gbkPath) {
    if (gbkPath.empty()) return nullptr;
    std::wstring relative = TzCfg::GBKtoUNICODE(gbkPath);
    std::wstring base = TzCfg::GBKtoUNICODE(TzCfg::BaseDirectory());
    for (const std::wstring& candidate : {base + relative, base + L"cfg/" + relative}) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::path(candidate), ec)) continue;
        std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(candidate.c_str()));
        if (image && image->GetLastStatus() == Gdiplus::Ok) return image;
    }
    return nullptr;
}

}  // namespace

void CBrowserTitleWnd::DrawGlyph(CDC& dc, const CRect& cell, int index) const {
    // Without the skin's image: the usual line, box(es) or cross in dark grey.
    CPen pen(PS_SOLID, 1, RGB(51, 51, 51));
    CPen* old = dc.SelectObject(&pen);
    CPoint c = cell.CenterPoint();
    if (index == 0) {
        dc.MoveTo(c.x - 5, c.y);
        dc.LineTo(c.x + 6, c.y);
    } else if (index == 1) {
        int d = ParentMaximised() ? 2 : 0;
        dc.MoveTo(c.x - 5, c.y - 5 + d);
        dc.LineTo(c.x + 5 - d, c.y - 5 + d);
        dc.LineTo(c.x + 5 - d, c.y + 5);
        dc.LineTo(c.x - 5, c.y + 5);
        dc.LineTo(c.x - 5, c.y - 5 + d);
        if (d) {
            dc.MoveTo(c.x - 3, c.y - 5);
            dc.LineTo(c.x + 5, c.y - 5);
            dc.LineTo(c.x + 5, c.y + 3);
        }
    } else {
        dc.MoveTo(c.x - 5, c.y - 5);
        dc.LineTo(c.x + 6, c.y + 6);
        dc.MoveTo(c.x + 5, c.y - 5);
        dc.LineTo(c.x - 6, c.y + 6);
    }
    dc.SelectObject(old);
}

CBrowserTitleWnd::CBrowserTitleWnd() {
    LoadImages();
}

CBrowserTitleWnd::~CBrowserTitleWnd() {
    if (m_hWnd) DestroyWindow();
}

void CBrowserTitleWnd::LoadImages() {
    TzCfg cfg;
    TTzImgInfoNew images;
    cfg.GetTzNewImg(images);
    m_min = LoadSkinImage(images.window_miniwindow_nor);
    m_max = LoadSkinImage(images.window_bigwindows_nor);
    m_close = LoadSkinImage(images.window_closewindow_nor);
    m_restore = LoadSkinImage("img0/window/ui_kit_03.png");
    if (!m_restore) m_restore = LoadSkinImage(images.window_normal);
}

CRect CBrowserTitleWnd::ButtonRect(int index) const {
    CRect client;
    GetClientRect(&client);
    int left = client.right - kButtons * kButtonWidth + kButtonWidth * index;
    return CRect(left, client.top, left + kButtonWidth, client.top + kButtonHeight);
}

int CBrowserTitleWnd::HitButton(CPoint point) const {
    for (int i = 0; i < kButtons; ++i)
        if (ButtonRect(i).PtInRect(point)) return i;
    return -1;
}

bool CBrowserTitleWnd::ParentMaximised() const {
    CWnd* parent = GetParent();
    return parent && parent->IsZoomed();
}

int CBrowserTitleWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CBrowserTitleWnd::OnDestroy() {
    CWnd::OnDestroy();
    m_min.reset();
    m_max.reset();
    m_close.reset();
    m_restore.reset();
}

void CBrowserTitleWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Invalidate(FALSE);  // the maximise button shows restore while the parent is maximised
}

BOOL CBrowserTitleWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CBrowserTitleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    for (int i = 0; i < kButtons; ++i) {
        CRect r = ButtonRect(i);
        COLORREF fill = i == m_pressed ? kLooks[i].pressed
                        : i == m_hover ? kLooks[i].hover
                                       : kLooks[i].normal;
        dc.FillSolidRect(&r, fill);
        Gdiplus::Bitmap* icon = i == 0   ? m_min.get()
                                : i == 2 ? m_close.get()
                                         : (ParentMaximised() ? m_restore.get() : m_max.get());
        if (!icon) {
            DrawGlyph(dc, r, i);
            continue;
        }
        int w = static_cast<int>(icon->GetWidth()), h = static_cast<int>(icon->GetHeight());
        g.DrawImage(icon, r.left + (r.Width() - w) / 2, r.top + (r.Height() - h) / 2);
    }
}

void CBrowserTitleWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    int hit = HitButton(point);
    if (hit >= 0) {
        m_pressed = hit;
        SetCapture();
        Invalidate(FALSE);
        return;
    }
    ReleaseCapture();
    if (CWnd* parent = GetParent()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CBrowserTitleWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    int pressed = m_pressed;
    m_pressed = -1;
    if (pressed >= 0) {
        ReleaseCapture();
        Invalidate(FALSE);
        // A button reports its release over itself, as the skinned buttons do.
        if (HitButton(point) == pressed) SendMessage(SSWM_SSBUTTONEX_BUTTONUP, 0, pressed);
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CBrowserTitleWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (HitButton(point) < 0)
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_SYSCOMMAND, ParentMaximised() ? SC_RESTORE : SC_MAXIMIZE,
                                MAKELPARAM(point.x, point.y));
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CBrowserTitleWnd::OnRButtonUp(UINT nFlags, CPoint point) {
    // The system menu, with the about item, opens from the title bar.
    CWnd* parent = GetParent();
    CMenu* menu = parent ? parent->GetSystemMenu(FALSE) : nullptr;
    if (menu && HitButton(point) < 0) {
        CPoint screen = point;
        ClientToScreen(&screen);
        UINT id = menu->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, this);
        if (id) parent->SendMessage(WM_SYSCOMMAND, id, 0);
        return;
    }
    CWnd::OnRButtonUp(nFlags, point);
}

void CBrowserTitleWnd::OnMouseMove(UINT nFlags, CPoint point) {
    int hit = HitButton(point);
    if (hit != m_hover) {
        m_hover = hit;
        Invalidate(FALSE);
    }
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_tracking = TrackMouseEvent(&tme) != FALSE;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CBrowserTitleWnd::OnMouseLeave() {
    m_tracking = false;
    if (m_hover != -1) {
        m_hover = -1;
        Invalidate(FALSE);
    }
    CWnd::OnMouseLeave();
}

LRESULT CBrowserTitleWnd::OnButtonUp(WPARAM, LPARAM lParam) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    switch (static_cast<int>(lParam)) {
        case 0:
            parent->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case 1:
            parent->SendMessage(WM_SYSCOMMAND, ParentMaximised() ? SC_RESTORE : SC_MAXIMIZE, 0);
            break;
        case 2:
            parent->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
    }
    return 0;
}
