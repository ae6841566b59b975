/*
 * Edits the proxy settings: on or off, one of four protocols, address, port, user and password.
 * OnCreate loads the stored settings into m_info and builds the controls from it. Clicks on the
 * boxes update m_info at once, while the four texts stay in their edits until OnButtonUp passes
 * everything to StoreProxySettings. Layout computes both the control positions and the label
 * rectangles that OnPaint later draws into, so it has to run before the first paint.
 */
#include "CProxySettingWnd.h"

#include "ProxySettingsForm.h"

#include <CTZMessageBox.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

IMPLEMENT_DYNAMIC(CProxySettingWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CProxySettingWnd, CPopupWindow)
ON_WM_PAINT()
ON_MESSAGE(SSWM_CHECKEX_CHANGE, &CProxySettingWnd::OnCheckChange)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CProxySettingWnd::OnButtonUp)
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";
constexpr COLORREF kText = RGB(47, 47, 47);
// The trade skin's spacing and button size, until its file is read here.
constexpr int kSpace = 15;
constexpr int kBtnW = 80, kBtnH = 30;
// The position in this array is the protocol number: entry i belongs to m_protocols[i], to the id
// kHttp + i and to m_info.protocol == i. The widths below follow the same order, so a change to
// one array needs the same change in the other.
const wchar_t* const kProtocolNames[4] = {L"HTTP协议", L"SOCK4协议", L"SOCKET4A协议", L"SOCK5协议"};
constexpr int kProtocolWidths[4] = {80, 90, 120, 90};

UINT RegisteredTemplate() {
    return tzwin::RegisterEmptyDialogTemplate(kModule, CProxySettingWnd::IDD, 341, 164,
                                              WS_POPUP | WS_BORDER);
}

}  // namespace

// The template is looked up in the module whose scope is active while the base is constructed.
CProxySettingWnd::CProxySettingWnd(UINT, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate()), pParent) {}

CProxySettingWnd::~CProxySettingWnd() = default;

// The four protocol ids follow one another, so kHttp + 2 gives m_protocols[2]. Any other id gives
// null, as does a known id before OnCreate or after OnDestroy.
CCheckEx* CProxySettingWnd::GetCheck(UINT id) {
    if (id == kUseProxy) return m_useProxy.get();
    if (id >= kHttp && id < kHttp + 4) return m_protocols[id - kHttp].get();
    return nullptr;
}

// Relies on the ids from kAddress to kPassword being consecutive and in the order of m_edits:
// address, port, user, password.
CEditEx* CProxySettingWnd::GetEdit(UINT id) {
    return id >= kAddress && id <= kPassword ? m_edits[id - kAddress].get() : nullptr;
}

CTZButton* CProxySettingWnd::GetButton(UINT id) {
    return id == kOk ? m_ok.get() : id == kCancel ? m_cancel.get() : nullptr;
}

int CProxySettingWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    // Reset first, so that nothing from an earlier showing of the window survives in fields the
    // load does not set.
    m_info = TProxyInfo();
    TzCfg().GetProxyInfo(m_info);
    const LOGFONTW font = CWidgetSkin::FontStyle(2);

    // m_ok is made first, yet Layout takes it as the sign that the controls exist. All the other
    // controls must therefore be made in this method without a size change in between.
    m_ok = std::make_unique<CTZButton>();
    m_ok->Create(L"确定", WS_CHILD | WS_VISIBLE, CRect(), this, kOk);
    m_ok->SetIndex(kOk);
    m_ok->SetPureButton(true, RGB(26, 143, 245), RGB(46, 163, 255), RGB(6, 123, 225),
                        RGB(204, 204, 204));
    m_ok->SetBackColor(CWidgetSkin::kWhite);
    m_ok->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1, CWidgetSkin::kWhite);
    m_cancel = std::make_unique<CTZButton>();
    m_cancel->Create(L"取消", WS_CHILD | WS_VISIBLE, CRect(), this, kCancel);
    m_cancel->SetIndex(kCancel);
    m_cancel->SetPureButton(true, CWidgetSkin::kWhite, 0xFFF6F2, 0xFFF6F2, RGB(204, 204, 204));
    m_cancel->SetBackColor(CWidgetSkin::kWhite);
    m_cancel->SetPureTextColor(0x333333, (COLORREF)-1, (COLORREF)-1, CWidgetSkin::kWhite);
    m_cancel->SetBorder(1, 0x9C9997);

    // Shared by the check box and the four radios, which differ only in id, label and pictures.
    // The index is set to the id, the value OnCheckChange compares with lParam.
    auto makeBox = [&](std::unique_ptr<CCheckEx>& box, UINT id, const wchar_t* label,
                       Gdiplus::Image* off, Gdiplus::Image* on) {
        box = std::make_unique<CCheckEx>();
        box->Create(this, id);
        box->SetIndex(static_cast<int>(id));
        box->SetBkColorEx(CWidgetSkin::kWhite);
        box->SetImageEx(off, on);
        box->SetFont(font);
        box->SetString(label);
        box->ShowWindow(SW_SHOW);
    };
    makeBox(m_useProxy, kUseProxy, L"使用代理",
            CWidgetSkin::SkinImage("img0/UserLogin/checkbox_unselected.png"),
            CWidgetSkin::SkinImage("img0/UserLogin/checkbox_selected.png"));
    m_useProxy->SetValue(m_info.bproxy ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        makeBox(m_protocols[i], kHttp + i, kProtocolNames[i],
                CWidgetSkin::SkinImage("img/radiobox_normalex.png"),
                CWidgetSkin::SkinImage("img/radiobox_selectedex.png"));
        // A stored protocol outside 0..3 matches no radio and leaves all four off.
        m_protocols[i]->SetValue(m_info.protocol == i ? 1 : 0);
    }

    for (int i = 0; i < 4; ++i) {
        m_edits[i] = std::make_unique<CEditEx>();
        m_edits[i]->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), this, kAddress + i);
        m_edits[i]->SetFont(font);
    }
    // Limits what can be typed into the address field, one character at a time; it does not judge
    // whether the finished text is an address.
    m_edits[0]->SetInputChecker(std::make_unique<CIpChecker>());
    // The stored address is UTF-8 and the edit takes wide text, hence the conversion.
    m_edits[0]->SetInputString(CString(tzbase::Utf8ToWide(m_info.ip).c_str()));
    m_edits[1]->SetExType(EDITEX_TYPE_DIGIT);
    m_edits[1]->SetInterger(true);
    CString port;
    port.Format(L"%d", m_info.port);
    m_edits[1]->SetInputString(port);
    // The proxy password is typed hidden, like every other password of the program.
    m_edits[3]->SetExType(EDITEX_TYPE_PASSWORD);
    m_edits[3]->SetCornorSize(2, 2);

    // Called here because a size message that came before the controls existed was ignored by
    // Layout.
    Layout();
    // Only the off state needs work, since the controls were created enabled.
    if (!m_info.bproxy) SetProxyCtrlsEnabled(false);
    return 0;
}

// Switches the four radios and the four edits together. The null checks allow a call while some of
// them do not exist.
void CProxySettingWnd::SetProxyCtrlsEnabled(bool on) {
    // OK and Cancel stay usable, so that switching the proxy off can be stored.
    for (auto& box : m_protocols)
        if (box) box->EnableWindow(on ? TRUE : FALSE);
    for (auto& edit : m_edits)
        if (edit) edit->EnableWindow(on ? TRUE : FALSE);
    Invalidate();
}

void CProxySettingWnd::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    Layout();
}

// Places everything row by row from the top, and the two buttons from the bottom right corner. The
// label rectangles are stored as members because the labels are not controls: OnPaint draws them.
void CProxySettingWnd::Layout() {
    // Covers size messages before OnCreate and during destruction, where OnDestroy clears m_ok
    // first.
    if (!m_ok) return;
    CRect rc;
    GetClientRect(&rc);
    const int left = kSpace;
    // With a title height of 30 the box covers y 50..66 and the radio row starts at 81. The radios
    // then begin at x 15, 110, 215 and 350, each one its own width plus kSpace after the last.
    CRect box(left, GetTitleHeight() + kSpace + 5, left + 110, GetTitleHeight() + kSpace + 21);
    m_useProxy->MoveWindow(&box);
    int top = box.bottom + kSpace, x = left;
    for (int i = 0; i < 4; ++i) {
        m_protocols[i]->MoveWindow(CRect(x, top, x + kProtocolWidths[i], top + 16));
        x += kProtocolWidths[i] + kSpace;
    }
    // Continuing that example, the address row starts at 112: label x 15..75, address 75..266,
    // colon 266..287, port 287..418.
    top += 16 + kSpace;
    m_rcAddrLabel = CRect(left, top, left + 60, top + 25);
    m_edits[0]->MoveWindow(CRect(m_rcAddrLabel.right, top, m_rcAddrLabel.right + 191, top + 25));
    m_rcColon = CRect(m_rcAddrLabel.right + 191, top, m_rcAddrLabel.right + 212, top + 25);
    m_edits[1]->MoveWindow(CRect(m_rcColon.right, top, m_rcColon.right + 131, top + 25));
    top += 25 + kSpace;
    // In the same example this row starts at 152: user label x 15..75, user 75..229, password
    // label 233..293, password 298..419, which nearly lines up with the port field above.
    m_rcUserLabel = CRect(left, top, left + 60, top + 25);
    m_edits[2]->MoveWindow(CRect(m_rcUserLabel.right, top, m_rcUserLabel.right + 154, top + 25));
    m_rcPwdLabel = CRect(m_rcUserLabel.right + 158, top, m_rcUserLabel.right + 218, top + 25);
    m_edits[3]->MoveWindow(CRect(m_rcPwdLabel.right + 5, top, m_rcPwdLabel.right + 126, top + 25));
    // In a client area of 500 x 260 Cancel covers x 405..485, y 215..245, and OK stands 10 to its
    // left at x 315..395.
    CRect cancel(rc.right - kSpace - kBtnW, rc.bottom - kSpace - kBtnH, rc.right - kSpace,
                 rc.bottom - kSpace);
    m_cancel->MoveWindow(&cancel);
    m_ok->MoveWindow(CRect(cancel.left - 10 - kBtnW, cancel.top, cancel.left - 10, cancel.bottom));
}

void CProxySettingWnd::OnDestroy() {
    // The buttons go first: with m_ok null, a late size message makes Layout return at once
    // instead of using controls that are already gone.
    for (auto* button : {&m_ok, &m_cancel}) {
        if (*button && (*button)->m_hWnd) (*button)->DestroyWindow();
        button->reset();
    }
    if (m_useProxy && m_useProxy->m_hWnd) m_useProxy->DestroyWindow();
    m_useProxy.reset();
    for (auto& box : m_protocols) {
        if (box && box->m_hWnd) box->DestroyWindow();
        box.reset();
    }
    for (auto& edit : m_edits) {
        if (edit && edit->m_hWnd) edit->DestroyWindow();
        edit.reset();
    }
    // The base class comes last, after the children have been destroyed and their pointers
    // cleared.
    CPopupWindow::OnDestroy();
}

void CProxySettingWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    mem.FillSolidRect(&rc, CWidgetSkin::kWhite);
    LOGFONTW font = CWidgetSkin::FontStyle(2);
    const UINT middle = DT_VCENTER | DT_SINGLELINE;
    CWidgetSkin::DrawLabel(&mem, L"代理地址:", font, kText, m_rcAddrLabel, DT_LEFT | middle);
    CWidgetSkin::DrawLabel(&mem, L"验证用户:", font, kText, m_rcUserLabel, DT_LEFT | middle);
    CWidgetSkin::DrawLabel(&mem, L"验证密码:", font, kText, m_rcPwdLabel, DT_RIGHT | middle);
    // Only the colon between address and port is bold, so it is drawn last, after the weight is
    // changed.
    font.lfWeight = 700;
    CWidgetSkin::DrawLabel(&mem, L":", font, kText, m_rcColon, DT_CENTER | middle);
}

LRESULT CProxySettingWnd::OnCheckChange(WPARAM, LPARAM lParam) {
    const UINT id = static_cast<UINT>(lParam);
    if (id == kUseProxy) {
        // The box has already changed its own state by now, so its value is read back and not
        // inverted here.
        m_info.bproxy = m_useProxy->GetValue() == 1;
        SetProxyCtrlsEnabled(m_info.bproxy);
    } else if (id >= kHttp && id < kHttp + 4) {
        // Sets the clicked radio to 1 as well as clearing the others. A second click on the
        // selected radio, which may have switched it off, thus leaves exactly one on.
        for (int i = 0; i < 4; ++i) m_protocols[i]->SetValue(kHttp + i == id ? 1 : 0);
        // The number is derived from the radios just set, so m_info.protocol and the display
        // agree.
        m_info.protocol = ProxyProtocolFromChecks(
            m_protocols[0]->GetValue() == 1, m_protocols[1]->GetValue() == 1,
            m_protocols[2]->GetValue() == 1, m_protocols[3]->GetValue() == 1);
    }
    return 1;
}

LRESULT CProxySettingWnd::OnButtonUp(WPARAM, LPARAM lParam) {
    if (lParam == kOk) {
        // The switch and the protocol come from m_info, the texts straight from the edits. Any
        // temporary strings behind these pointers live until the call returns, so the callee may
        // read them but must not keep them.
        if (!StoreProxySettings(m_info.bproxy, m_info.protocol, m_edits[0]->GetText().GetString(),
                                m_edits[1]->GetText().GetString(),
                                m_edits[2]->GetText().GetString(),
                                m_edits[3]->GetOriginalPsw().GetString())) {
            CTZMessageBox(this, L"端口号应在0~65535之间", L"提示", 0);
            // Returns without closing, so the user can correct the port with all other input still
            // in place.
            return 0;
        }
        OnOK();
    } else if (lParam == kCancel) {
        // Closes without storing; changes made to m_info are dropped, since OnCreate loads it
        // afresh.
        SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }
    return 0;
}
