/*
 * Draws the viewer's title band and turns mouse input on it into window commands for the parent.
 * The images are loaded with the object, handed to the buttons when the window is created and
 * given back when it is destroyed. Sizing lays the buttons out from the right edge and picks the
 * icon of the middle one. The bar keeps no maximised state of its own but asks the parent each
 * time, so the two can't disagree.
 */
#include "CBrowserTitleWnd.h"

#include "CImageOpt.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"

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

// The colours of one button, in the order in which SetPureButton takes them.
struct Look {
    COLORREF normal, hover, pressed, fourth;
};
// One row for each button index. The normal colour equals the bar's background, so an idle button
// blends in; the last row, for close, turns red under the mouse.
const Look kLooks[CBrowserTitleWnd::kButtons] = {
    {RGB(232, 234, 237), RGB(209, 209, 209), RGB(184, 184, 184), RGB(204, 204, 204)},
    {RGB(232, 234, 237), RGB(209, 209, 209), RGB(184, 184, 184), RGB(204, 204, 204)},
    {RGB(232, 234, 237), RGB(232, 17, 35), RGB(241, 112, 122), RGB(204, 204, 204)},
};

// An image of the skin from the shared cache; null when the skin has no such file.
Gdiplus::Image* AddSkinImage(const std::string& path) {
    const std::string file = CWidgetSkin::ImagePath(path);
    return file.empty() ? nullptr : CImageOpt::AddImage(file);
}

}  // namespace

CBrowserTitleWnd::CBrowserTitleWnd() {
    // Loaded before the window exists, because OnCreate passes these pointers to the buttons.
    LoadImages();
}

CBrowserTitleWnd::~CBrowserTitleWnd() {
    // Destroyed here while the object is still a CBrowserTitleWnd, so that its own OnDestroy runs;
    // in the base destructor it no longer would.
    if (m_hWnd) DestroyWindow();
    m_buttons.clear();
    ReleaseImages();
}

void CBrowserTitleWnd::LoadImages() {
    TzCfg cfg;
    TTzImgInfoNew images;
    cfg.GetTzNewImg(images);
    m_min = AddSkinImage(images.window_miniwindow_nor);
    m_max = AddSkinImage(images.window_bigwindows_nor);
    m_close = AddSkinImage(images.window_closewindow_nor);
    m_restore = AddSkinImage("img0/window/ui_kit_03.png");
    // The second image is only a fallback for a skin without the first file.
    if (!m_restore) m_restore = AddSkinImage(images.window_normal);
}

// Runs from both OnDestroy and the destructor. Clearing each pointer means that the second pass
// does not give the same image back twice.
void CBrowserTitleWnd::ReleaseImages() {
    for (Gdiplus::Image** image : {&m_min, &m_max, &m_close, &m_restore}) {
        CImageOpt::DelImage(*image);
        *image = nullptr;
    }
}

CRect CBrowserTitleWnd::ButtonRect(int index) const {
    CRect client;
    GetClientRect(&client);
    // In a client area 800 wide the three cells take 135, so index 0 starts at 665, index 1 at 710
    // and index 2 at 755, ending exactly at the right edge.
    int left = client.right - kButtons * kButtonWidth + kButtonWidth * index;
    return CRect(left, client.top, left + kButtonWidth, client.top + kButtonHeight);
}

CTZButton* CBrowserTitleWnd::Button(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) return nullptr;
    return m_buttons[index].get();
}

bool CBrowserTitleWnd::ParentMaximised() const {
    CWnd* parent = GetParent();
    return parent && parent->IsZoomed();
}

int CBrowserTitleWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    Gdiplus::Image* icons[kButtons] = {m_min, m_max, m_close};
    for (int i = 0; i < kButtons; ++i) {
        auto button = std::make_unique<CTZButton>();
        // Created with an empty rectangle, as OnSize gives the buttons their places. The ids count
        // up from kFirstButtonId.
        if (!button->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nextId++)) continue;
        button->SetBackColor(m_background);
        button->SetPureButton(true, kLooks[i].normal, kLooks[i].hover, kLooks[i].pressed,
                              kLooks[i].fourth);
        button->SetIconImg(icons[i], 1, 0, 0);
        // This index is what OnButtonUp switches on.
        button->SetIndex(i);
        // Not an owner: the pointer is valid only while m_buttons holds the button, so OnDestroy
        // clears both together.
        if (i == 1) m_maxButton = button.get();
        m_buttons.push_back(std::move(button));
    }
    return 0;
}

// The buttons go before the images, since they were given pointers to them.
void CBrowserTitleWnd::OnDestroy() {
    for (auto& button : m_buttons)
        if (button->GetSafeHwnd()) button->DestroyWindow();
    m_buttons.clear();
    m_maxButton = nullptr;
    ReleaseImages();
    CWnd::OnDestroy();
}

void CBrowserTitleWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Maximising or restoring the parent resizes the bar too, so this is where the icon follows
    // the parent's state.
    if (m_maxButton) m_maxButton->SetIconImg(ParentMaximised() ? m_restore : m_max, 1, 0, 0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i]->GetSafeHwnd()) continue;
        CRect r = ButtonRect(static_cast<int>(i));
        m_buttons[i]->MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    }
}

void CBrowserTitleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
}

void CBrowserTitleWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    // The parent's move loop needs the mouse, so no window may hold the capture when it starts.
    ReleaseCapture();
    if (CWnd* parent = GetParent()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // Posing as a press on the caption lets Windows do the dragging. The message expects
        // screen coordinates, hence the conversion, and posting it lets this handler finish first.
        parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CBrowserTitleWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_SYSCOMMAND, ParentMaximised() ? SC_RESTORE : SC_MAXIMIZE,
                            MAKELPARAM(point.x, point.y));
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CBrowserTitleWnd::OnRButtonUp(UINT nFlags, CPoint point) {
    // The system menu, with the about item, opens from the title bar.
    CWnd* parent = GetParent();
    CMenu* menu = parent ? parent->GetSystemMenu(FALSE) : nullptr;
    if (menu) {
        CPoint screen = point;
        ClientToScreen(&screen);
        UINT id = menu->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, this);
        if (id) parent->SendMessage(WM_SYSCOMMAND, id, 0);
        return;
    }
    CWnd::OnRButtonUp(nFlags, point);
}

// The lParam is the button's index; an unknown one is ignored. The parent gets the same commands
// as from a system caption, so its own handling of them applies.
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
