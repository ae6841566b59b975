/*
 * Draws the main window's caption bar and runs its nine buttons. A button's index is shared by the
 * texts, rectangles, child windows and EmButton values, so a click arrives as an index in
 * OnButtonUp and goes through Press to a menu, a callback in m_actions, a command or the main
 * window. Text commands to "titleWnd" and trade login notifications change the captions and the
 * followed price. Creation builds the buttons first, then images and user name, and lays out last,
 * since the layout needs the image sizes.
 */
#include "CTitleWnd.h"

#include <tzwin/UiThread.h>

#include <tzwin/CMenu.h>

#include <algorithm>
#include <vector>

#include "CCmdCenter.h"
#include "CStepManager.h"
#include "CImageOpt.h"
#include "CTZButton.h"
#include "CUrlParameter.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzUiMessages.h"
#include "WidgetMessages.h"

namespace {
const wchar_t* kTradeLogin = L"交易登录";
const wchar_t* kTrading = L"交易中";

void SendToMainDialog(const char* params) {
    std::string cmd = std::string("tztermDlg?") + params;
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTitleWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CTitleWnd::OnButtonUp)
ON_MESSAGE(WM_TITLE_CUSTOMERSERVICE, &CTitleWnd::OnCustomerService)
END_MESSAGE_MAP()

TZ_BEGIN_MSGMAP(CTitleWnd, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_login, 0, &CTitleWnd::OnTradeLoginChanged)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_logout, 0, &CTitleWnd::OnTradeLoginChanged)
TZ_END_MSGMAP()

CTitleWnd::CTitleWnd()
    : m_texts{L"◀", L"游客", kTradeLogin, L"预警", L"客服", L"≡", L"—", L"□", L"×"},
      m_rects(m_texts.size()) {}

// The window is destroyed here and not left to the base class, while OnDestroy and the members it
// cleans up still belong to a living object.
CTitleWnd::~CTitleWnd() {
    TzDetach();
    if (m_hWnd) DestroyWindow();
}

int CTitleWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_font.CreatePointFont(90, L"Microsoft Yahei");
    m_titleFont.CreatePointFont(110, L"Microsoft Yahei");
    // The order of m_texts decides each button's index and control id, so it has to match
    // EmButton. A button that can't be created makes the whole window creation fail through -1.
    for (size_t i = 0; i < m_texts.size(); ++i) {
        auto button = std::make_unique<CTZButton>();
        if (!button->Create(m_texts[i], WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                            static_cast<UINT>(kFirstButtonId + i)))
            return -1;
        button->SetIndex(static_cast<int>(i));
        button->SetFont(m_font);
        button->SetBackColor(m_colors.back);
        button->SetPureButton(true, m_colors.back, m_colors.hotBack, m_colors.hotBack,
                              m_colors.back);
        button->SetPureTextColor(m_colors.text, m_colors.hotText, m_colors.hotText, m_colors.text);
        m_buttons.push_back(std::move(button));
    }
    LoadWindowImages();
    ReadUser();
    m_registered =
        CCmdCenter::getInstance()->Register("titleWnd", [this](std::string, std::string params) {
            // Capturing done by reference works because the call blocks until OnCommand has
            // finished on the UI thread.
            bool done = false;
            // The command centre runs handlers on the sender's thread; the window lives on the
            // UI thread.
            tzwin::RunOnUiThreadBlocking([&] { done = OnCommand(params); });
            return done;
        });
    Layout();
    return 0;
}

void CTitleWnd::OnDestroy() {
    // Unregistered first, since the handler holds a bare this pointer and must not be reachable
    // once the buttons are going.
    if (m_registered) CCmdCenter::getInstance()->UnRegister("titleWnd");
    m_registered = false;
    for (auto& button : m_buttons)
        if (button->GetSafeHwnd()) button->DestroyWindow();
    m_buttons.clear();
    // The images are released only after the buttons, which were given the raw pointers, are gone.
    // Setting them to null keeps a later call from releasing or measuring them again.
    for (auto& states : m_winImages)
        for (Gdiplus::Image*& image : states) {
            if (image) CImageOpt::DelImage(image);
            image = nullptr;
        }
    CWnd::OnDestroy();
}

// Must run after the buttons exist. Each row holds the normal, highlighted and pressed image; a
// path left empty leaves its slot null. The restore row uses one image for both highlighted and
// pressed.
void CTitleWnd::LoadWindowImages() {
    TTzImgInfoNew img;
    TzCfg().GetTzNewImg(img);
    const std::string paths[IMG_COUNT][3] = {
        {img.window_miniwindow_nor, img.window_miniwindow_Highlight, img.window_miniwindow_down},
        {img.window_bigwindows_nor, img.window_bigwindows_highlight, img.window_bigwindows_down},
        {"img0/window/ui_kit_03.png", img.window_normalhight, img.window_normalhight},
        {img.window_closewindow_nor, img.window_closewindow_highlight,
         img.window_closewindow_down}};
    for (int i = 0; i < IMG_COUNT; ++i)
        for (int k = 0; k < 3; ++k)
            if (!paths[i][k].empty())
                m_winImages[i][k] = CImageOpt::AddImage(CWidgetSkin::ImagePath(paths[i][k]));
    for (EmButton b : {BTN_MIN, BTN_MAX, BTN_CLOSE}) {
        Gdiplus::Image** images = m_winImages[ImagesOf(b)];
        CTZButton* button = GetButton(b);
        if (!images[0] || !button) continue;  // the text glyph stays
        // All states get the same background, so hovering and pressing show only through the
        // picture.
        button->SetPureButton(true, m_colors.back, m_colors.back, m_colors.back, m_colors.back);
        button->SetImageList(images[0], images[1], images[2], images[0]);
        // Clearing the stored text as well keeps GetButtonText in step with the button, which now
        // shows a picture instead of its glyph.
        m_texts[b] = CString();
        button->SetButtonText(CString());
    }
    UpdateMaxButton();
}

int CTitleWnd::ImagesOf(EmButton button) {
    return button == BTN_MIN ? IMG_MIN : button == BTN_MAX ? IMG_MAX : IMG_CLOSE;
}

// Picks the restore picture while the main window is maximized. It also runs on every resize,
// because the window can be maximized without this bar's button, for example by the system.
void CTitleWnd::UpdateMaxButton() {
    CWnd* main = MainWindow();
    const bool zoomed = main && main->IsZoomed();
    Gdiplus::Image** images = m_winImages[zoomed ? IMG_RESTORE : IMG_MAX];
    CTZButton* button = GetButton(BTN_MAX);
    // Without a normal maximize image the button was left as a text glyph, so a restore image
    // alone must not turn it into a picture.
    if (!button || !images[0] || !m_winImages[IMG_MAX][0]) return;
    m_showsRestore = zoomed;
    button->SetImageList(images[0], images[1], images[2], images[0]);
}

// The first matching case wins: opening the trade login, then the followed price, then the login
// events. A command carrying both FollowPrice and login therefore changes only the price text.
// False tells the sender that nothing matched.
bool CTitleWnd::OnCommand(const std::string& params) {
    if (!m_hWnd) return false;
    CUrlParameter p(params, true);
    std::string wnd, status, price, variety, login;
    p.GetString("Wnd", wnd);
    p.GetString("Status", status);
    if (wnd == "tradeLoginWnd" && status == "Open") {
        if (m_actions.tradeLogin) m_actions.tradeLogin();
        return true;
    }
    bool hasPrice = p.GetString("FollowPrice", price);
    bool hasVariety = p.GetString("FollowVariety", variety);
    if (hasPrice || hasVariety) {
        // The text is replaced as a whole: variety "Au" with price "450" gives "Au  450", and a
        // later command with only the variety removes the price. If both values are empty, OnPaint
        // draws nothing.
        m_follow = CString(TzCfg::GBKtoUNICODE(variety));
        if (!price.empty()) m_follow += CString(L"  ") + CString(TzCfg::GBKtoUNICODE(price));
        Invalidate(FALSE);
        return true;
    }
    std::string event;
    if (p.GetString("login", login) ||
        (p.GetString("Event", event) && event == "QuoteLoginEvent")) {
        ReadUser();
        Invalidate(FALSE);
        return true;
    }
    return false;
}

void CTitleWnd::ReadUser() {
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    // The nickname comes first and vrsusername stands in when it is empty. A guest is shown as 游客
    // even if the record holds a name.
    std::string name = !user.nickName.empty() ? user.nickName : user.vrsusername;
    m_user =
        user.isTourist || name.empty() ? CString(L"游客") : CString(TzCfg::UTF8toUNICODE(name));
    m_texts[BTN_USER] = m_user;
    if (CTZButton* b = GetButton(BTN_USER)) {
        b->SetButtonText(m_user);
        b->Invalidate(FALSE);
    }
}

// Serves both the login and the logout notification, so any id other than the login one resets the
// caption.
bool CTitleWnd::OnTradeLoginChanged(int id) {
    m_texts[BTN_TRADE] = id == tzui_data::notify_proc_trade_login ? kTrading : kTradeLogin;
    if (CTZButton* b = GetButton(BTN_TRADE)) b->SetButtonText(m_texts[BTN_TRADE]);
    return true;
}

LRESULT CTitleWnd::OnCustomerService(WPARAM, LPARAM) {
    if (m_actions.customerService) m_actions.customerService();
    return 0;
}

// Places the cells from the right edge leftwards. In a bar 1000 wide, close takes 960 to 1000,
// maximize 924 to 960 and minimize 888 to 924; after a gap of 8 come menu 844 to 880, service 796
// to 844 and warning 748 to 796; after another gap come trade 668 to 740 and user 548 to 668.
void CTitleWnd::Layout() {
    CRect rc;
    GetClientRect(&rc);
    struct Width {
        EmButton button;
        int width;
    } right[] = {{BTN_CLOSE, 40},   {BTN_MAX, 36},     {BTN_MIN, 36},   {BTN_MENU, 36},
                 {BTN_SERVICE, 48}, {BTN_WARNING, 48}, {BTN_TRADE, 72}, {BTN_USER, 120}};
    int x = rc.right;
    for (const Width& w : right) {
        m_rects[w.button] = CRect(x - w.width, 0, x, rc.bottom);
        x -= w.width;
        if (w.button == BTN_MIN || w.button == BTN_WARNING) x -= 8;  // gaps between groups
    }
    m_rects[BTN_BACK] = CRect(0, 0, 36, rc.bottom);
    // A window button with its image takes the image's size, centred in the bar's height, and
    // keeps the right edge of its cell.
    for (EmButton b : {BTN_MIN, BTN_MAX, BTN_CLOSE}) {
        Gdiplus::Image* image = m_winImages[ImagesOf(b)][0];
        if (!image) continue;
        const int iw = (int)image->GetWidth(), ih = (int)image->GetHeight();
        CRect& r = m_rects[b];
        // In a bar 40 high, a close image of 20 by 16 in the cell ending at 1000 gets x 980 to
        // 1000 and y 12 to 28. Maximize is always measured by its own image, even while the
        // restore picture shows.
        r = CRect(r.right - iw, (rc.Height() - ih) / 2, r.right, (rc.Height() - ih) / 2 + ih);
    }
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->GetSafeHwnd()) m_buttons[i]->MoveWindow(&m_rects[i], TRUE);
}

CRect CTitleWnd::GetButtonRect(EmButton button) {
    return button >= 0 && button < (int)m_rects.size() ? m_rects[button] : CRect();
}

// Null until OnCreate has added the button, so callers test the result. The texts and rectangles
// exist from construction on.
CTZButton* CTitleWnd::GetButton(EmButton button) const {
    return button >= 0 && button < (int)m_buttons.size() ? m_buttons[button].get() : nullptr;
}

CString CTitleWnd::GetButtonText(EmButton button) {
    return button >= 0 && button < (int)m_texts.size() ? m_texts[button] : CString();
}

void CTitleWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Comes before the layout and repaint so that the new size is drawn with the matching maximize
    // or restore picture.
    UpdateMaxButton();
    Layout();
    Invalidate(FALSE);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CTitleWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTitleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_colors.back);
    dc.SetBkMode(TRANSPARENT);

    CRect title(44, 0, 260, rc.bottom);
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetTextColor(RGB(245, 166, 35));
    dc.DrawText(CString(L"Varesto 贵金属"), &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(&m_font);

    if (!m_follow.IsEmpty()) {
        // The followed price gets the space between the title and the user button, 260 to 540 in a
        // bar 1000 wide, and is cut with an ellipsis if it is longer.
        CRect follow(title.right, 0, GetButtonRect(BTN_USER).left - 8, rc.bottom);
        dc.SetTextColor(RGB(230, 60, 60));
        dc.DrawText(m_follow, &follow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The old font goes back before the device context ends, so that no member font stays selected
    // in it.
    dc.SelectObject(old);
}

void CTitleWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    // The bar is the main window's caption: a drag moves the window.
    if (CWnd* main = MainWindow()) main->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    CWnd::OnLButtonDown(nFlags, point);
}

void CTitleWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click on the bar acts like the maximize button, as on a normal caption.
    Press(BTN_MAX);
    CWnd::OnLButtonDblClk(nFlags, point);
}

LRESULT CTitleWnd::OnButtonUp(WPARAM, LPARAM lParam) {
    int index = static_cast<int>(lParam);
    // The index comes from the message, so it is checked before the cast to EmButton.
    if (index >= 0 && index < static_cast<int>(m_buttons.size())) Press((EmButton)index);
    return 0;
}

CWnd* CTitleWnd::MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main : GetTopLevelParent();
}

void CTitleWnd::Press(EmButton button) {
    switch (button) {
        case BTN_BACK: {
            CWnd* parent = GetParent();
            // The parent is asked first. Only a result of 0, or having no parent, moves the step
            // history back, so a page can handle the press with its own navigation.
            LRESULT handled = parent ? parent->SendMessage(WM_TITLE_GOBACK, 0, 0) : 0;
            if (handled == 0) AfxGetStepManager()->GoBack();
            break;
        }
        case BTN_USER:
            SendToMainDialog("Wnd=userLoginWnd&Status=Open");
            break;
        case BTN_TRADE:
            if (m_actions.tradeLogin) m_actions.tradeLogin();
            break;
        case BTN_WARNING:
        case BTN_MENU:
            RunMenu(button);
            break;
        case BTN_SERVICE:
            SendMessage(WM_TITLE_CUSTOMERSERVICE, 0, 0);
            break;
        case BTN_MIN:
            if (CWnd* main = MainWindow()) main->ShowWindow(SW_MINIMIZE);
            break;
        case BTN_MAX:
            if (CWnd* main = MainWindow())
                main->ShowWindow(main->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
            UpdateMaxButton();
            break;
        case BTN_CLOSE:
            Close();
            break;
    }
}

// bExitNoAlert skips the exit settings, and cancelling them leaves the window as it was. Both
// flags start as false, so a missing entry means asking first and then really closing.
void CTitleWnd::Close() {
    bool noAlert = false;
    TzGlobal::GetInstance()->GetBool("bExitNoAlert", noAlert);
    if (!noAlert && m_actions.exitSettings && m_actions.exitSettings() == IDCANCEL) return;
    bool toMin = false;
    // Read after exitSettings has returned, so a choice it stores already applies to this close.
    TzGlobal::GetInstance()->GetBool("bExitToMin", toMin);
    CWnd* main = MainWindow();
    if (!main) return;
    if (toMin) {
        main->ShowWindow(SW_MINIMIZE);
    } else {
        main->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void CTitleWnd::RunMenu(EmButton button) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // The items the main window adds to its system menu (its about box), which desktops without
    // a system menu never show: their ids are below the system commands'.
    std::vector<UINT> systemItems;
    if (button == BTN_MENU) {
        menu.AppendMenu(MF_STRING, ID_CHECK_VERSION, L"检查版本");
        menu.AppendMenu(MF_STRING, ID_EXIT_SETTINGS, L"退出设置");
        CWnd* main = MainWindow();
        CMenu* system = main ? main->GetSystemMenu(FALSE) : nullptr;
        for (const tzwin::MenuItemModel& item :
             system ? system->GetModel() : std::vector<tzwin::MenuItemModel>()) {
            // Ids from 0xF000 up are the standard system commands such as SC_CLOSE. Those up to
            // ID_WARNING_SET are skipped because they could be mistaken for this menu's own items
            // in the switch below.
            if (item.separator || item.id == 0 || item.id >= 0xF000 || item.id <= ID_WARNING_SET)
                continue;
            menu.AppendMenu(MF_STRING, item.id, item.text.GetString());
            systemItems.push_back(item.id);
        }
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_EXIT, L"退出");
    } else {
        menu.AppendMenu(MF_STRING, ID_WARNING_LIST, L"预警列表");
        menu.AppendMenu(MF_STRING, ID_WARNING_SET, L"预警设置");
    }
    CRect rc = GetButtonRect(button);
    CPoint at(rc.left, rc.bottom);
    ClientToScreen(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND. Closing the
    // menu without a choice gives 0, which matches no system item and ends in the default case.
    UINT id = (UINT)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, this);
    if (std::find(systemItems.begin(), systemItems.end(), id) != systemItems.end()) {
        // Items copied from the system menu go back as WM_SYSCOMMAND, the message the main window
        // would get had they been chosen there.
        if (CWnd* main = MainWindow()) main->SendMessage(WM_SYSCOMMAND, id, 0);
        return;
    }
    switch (id) {
        case ID_CHECK_VERSION:
            if (m_actions.checkVersion) m_actions.checkVersion();
            break;
        case ID_EXIT_SETTINGS:
            if (m_actions.exitSettings) m_actions.exitSettings();
            break;
        case ID_EXIT:
            if (CWnd* main = MainWindow()) main->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case ID_WARNING_LIST:
            SendToMainDialog("Event=warninglistopen");
            break;
        case ID_WARNING_SET:
            SendToMainDialog("Event=warningsetopen");
            break;
        default:
            break;
    }
}
