#include "CNavigationWnd.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "CCmdCenter.h"
#include "CStepManager.h"
#include "CUrlParameter.h"
#include "CImageOpt.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"
#include "TzUiMessages.h"

#include <tzwin/UiThread.h>

namespace {
const wchar_t* const kTexts[CNavigationWnd::kButtons] = {L"自选",    L"行情", L"直播", L"资讯",
                                                         L"特色F10", L"特色", L"客服"};
}

BEGIN_MESSAGE_MAP(CNavigationWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_NAV_BUTTON, &CNavigationWnd::OnButtonDown)
ON_MESSAGE(WM_STEP_CHANGED, &CNavigationWnd::OnStepChanged)
END_MESSAGE_MAP()

CNavigationWnd::CNavigationWnd() {
    m_colors.back = RGB(36, 40, 48);
}

CNavigationWnd::~CNavigationWnd() {
    if (m_hWnd) DestroyWindow();
}

CString CNavigationWnd::GetModulePath() {
    Dl_info info;
    std::string path;
    if (dladdr(reinterpret_cast<void*>(&CNavigationWnd::GetModulePath), &info) && info.dli_fname)
        path = info.dli_fname;
    size_t slash = path.rfind('/');
    path = slash == std::string::npos ? TzCfg().GetCurDirectory() : path.substr(0, slash + 1);
    return CString(TzCfg::UTF8toUNICODE(path));
}

int CNavigationWnd::ButtonOfPage(int pageType) {
    switch (pageType) {
        case PAGE_OPTIONAL_LIST:
            return 0;
        case PAGE_CONTRACT_LIST:
            return 1;
        case PAGE_LIVE:
            return 2;
        case PAGE_NEWS:
            return 3;
        case PAGE_CONTRACT_INFO:
            return 4;
        case PAGE_FEATURE:
            return 5;
        default:
            return -1;
    }
}

int CNavigationWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_font.CreatePointFont(100, L"Microsoft Yahei");
    TTzImgInfoNew img;
    TzCfg().GetTzNewImg(img);
    // 自选, 行情, 直播, 资讯 take the images the skin's image list names; 特色F10, 特色 and 客服,
    // which it names none for, the skin's images of fixed names.
    const std::string f10[2] = {"img0/navigation_f10_nor.png", "img0/navigation_f10_down.png"};
    const std::string feature[2] = {"img0/navigation_feature_nor.png",
                                    "img0/navigation_feature_down.png"};
    const std::string service[2] = {"img0/navigation_service_nor.png",
                                    "img0/navigation_service_down.png"};
    const std::string* icons[kButtons][2] = {
        {&img.navigation_heart_nor, &img.navigation_heart_down},
        {&img.navigation_quot_nor, &img.navigation_quot_down},
        {&img.navigation_live_nor, &img.navigation_live_down},
        {&img.navigation_info_nor, &img.navigation_info_down},
        {&f10[0], &f10[1]},
        {&feature[0], &feature[1]},
        {&service[0], &service[1]}};
    auto load = [](const std::string* path) -> Gdiplus::Image* {
        return path && !path->empty() ? CImageOpt::AddImage(CWidgetSkin::ImagePath(*path))
                                      : nullptr;
    };
    for (int i = 0; i < kButtons; ++i) {
        Icons icon;
        icon.normal = load(icons[i][0]);
        icon.marked = load(icons[i][1]);
        if (!icon.marked) icon.marked = icon.normal ? load(icons[i][0]) : nullptr;
        m_icons.push_back(icon);
    }
    for (int i = 0; i < kButtons; ++i) {
        auto button = std::make_unique<CTZButton>();
        if (!button->Create(kTexts[i], WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 100 + i))
            return -1;
        button->SetIndex(i);
        button->SetFont(m_font);
        m_buttons.push_back(std::move(button));
    }
    AfxGetStepManager()->AddHwnd(m_hWnd);
    m_registered = CCmdCenter::getInstance()->Register(
        "navigationWnd", [this](std::string, std::string params) {
            CUrlParameter p(params, true);
            std::string event;
            if (!p.GetString("Event", event) || event != "QuoteLoginEvent") return false;
            // The command centre runs handlers on the sender's thread.
            tzwin::RunOnUiThreadBlocking([this] { OnStepChanged(0, 0); });
            return true;
        });
    m_selected = ButtonOfPage(AfxGetStepManager()->GetCurrentStep().m_PageType);
    Restyle();
    Layout();
    return 0;
}

void CNavigationWnd::OnDestroy() {
    AfxGetStepManager()->RemoveHwnd(m_hWnd);
    if (m_registered) CCmdCenter::getInstance()->UnRegister("navigationWnd");
    m_registered = false;
    for (auto& button : m_buttons)
        if (button->GetSafeHwnd()) button->DestroyWindow();
    m_buttons.clear();
    for (Icons& icon : m_icons) {
        CImageOpt::DelImage(icon.normal);
        CImageOpt::DelImage(icon.marked);
    }
    m_icons.clear();
    CWnd::OnDestroy();
}

void CNavigationWnd::Restyle() {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        bool selected = static_cast<int>(i) == m_selected;
        COLORREF back = selected ? m_colors.selBack : m_colors.back;
        COLORREF text = selected ? m_colors.selText : m_colors.text;
        m_buttons[i]->SetBackColor(back);
        m_buttons[i]->SetPureButton(true, back, selected ? m_colors.selBack : m_colors.hotBack,
                                    selected ? m_colors.selBack : m_colors.hotBack, back);
        m_buttons[i]->SetPureTextColor(text, m_colors.hotText, m_colors.hotText, text);
        Gdiplus::Image* icon = GetIcon(static_cast<int>(i));
        if (icon) {
            // The icon above, the caption below the middle.
            m_buttons[i]->SetIconImg(icon, 1, 0, -9, m_icons[i].marked);
            m_buttons[i]->SetDefAlign(1, 0, 13);
        }
        m_buttons[i]->Invalidate(FALSE);
    }
}

Gdiplus::Image* CNavigationWnd::GetIcon(int index) const {
    if (index < 0 || index >= static_cast<int>(m_icons.size())) return nullptr;
    return index == m_selected ? m_icons[index].marked : m_icons[index].normal;
}

void CNavigationWnd::Layout() {
    CRect rc;
    GetClientRect(&rc);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CRect r = GetButtonRect(static_cast<int>(i));
        if (m_buttons[i]->GetSafeHwnd()) m_buttons[i]->MoveWindow(&r, TRUE);
    }
}

CRect CNavigationWnd::GetButtonRect(int index) {
    if (index < 0 || index >= kButtons) return CRect();
    CRect rc;
    GetClientRect(&rc);
    // The bar keeps its right edge for the separator line.
    int top = index * kButtonHeight;
    return CRect(0, top, std::max(0, static_cast<int>(rc.right) - 1), top + kButtonHeight);
}

CTZButton* CNavigationWnd::GetButton(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) return nullptr;
    return m_buttons[index].get();
}

void CNavigationWnd::SetSelected(int index) {
    if (index == m_selected) return;
    m_selected = index;
    Restyle();
}

void CNavigationWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Layout();
    Invalidate(FALSE);
}

BOOL CNavigationWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CNavigationWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_colors.back);
    // A separator line on the right edge.
    dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), RGB(20, 22, 27));
}

LRESULT CNavigationWnd::OnButtonDown(WPARAM, LPARAM lParam) {
    int index = static_cast<int>(lParam);
    if (index < 0 || index >= kButtons) return 0;
    // 特色F10 and 客服 open no page of their own: the mark stays on the page shown.
    if (index != 4 && index != 6) SetSelected(index);
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_NAV_BUTTON, 0, lParam);
    return 0;
}

LRESULT CNavigationWnd::OnStepChanged(WPARAM, LPARAM) {
    // A page no button opens (a contract's chart) leaves none marked: a mark kept from the page
    // before would name a page no longer shown.
    SetSelected(ButtonOfPage(AfxGetStepManager()->GetCurrentStep().m_PageType));
    return 0;
}
